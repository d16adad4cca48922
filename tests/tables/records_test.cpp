/*
 * Checks reading and writing the fields of one record in the table all, which SetUp creates with a
 * character, numeric, date, logical and memo field, opens exclusive and gives one blank appended
 * record. The tests cover lookup by name and position, cutting and rounding to a field's size, the
 * bytes stored for tiny numbers, blank values, refused writes, writes at the end of file and the
 * record lock that a shared open needs.
 */
#include <fstream>
#include <iterator>

#include "tables_fixture.h"

using namespace tables;

class RecordsTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    DBCREATE("all", structure({field("TEXT", "C", 5), field("COUNT", "N", 6, 2), field("DAY", "D", 8), field("FLAG", "L", 1),
                               field("NOTES", "M", 10)}));
    ASSERT_TRUE(DBUSEAREA(true, "all", "", false));
    ASSERT_TRUE(DBAPPEND());
  }
};

TEST_F(RecordsTest, FieldsAreReadAndWrittenByNameAndPosition) {
  EXPECT_EQ(FCOUNT(), 5);
  EXPECT_EQ(FIELDNAME(3), "DAY");
  // Positions past the five fields give an empty name, and unknown names give position 0; name
  // lookup ignores case.
  EXPECT_EQ(FIELDNAME(9), "");
  EXPECT_EQ(FIELDPOS("flag"), 4);
  EXPECT_EQ(FIELDPOS("none"), 0);
  fieldPut("text", rt::Value("abcdefgh"));
  // -12.345 in N(6,2) is rounded to two decimals, "-12.35", which just fills the six places.
  FIELDPUT(2, rt::Value(-12.345));
  fieldPut("DAY", rt::Value(rt::makeDate(2024, 2, 29)));
  fieldPut("FLAG", rt::Value(true));
  // 1501 bytes ending in a non-ASCII byte, which must come back byte for byte.
  fieldPut("NOTES", rt::Value(std::string(1500, 'x') + "\xF1"));
  DBCOMMIT();
  DBCLOSEAREA();
  // Reopened shared, by file name with extension, so the values come from the file.
  ASSERT_TRUE(DBUSEAREA(true, "ALL.DBF", "", true));
  EXPECT_EQ(FIELDGET(1).text(), "abcde") << "texts are cut to the field";
  rt::Value count = fieldGet("COUNT");
  EXPECT_DOUBLE_EQ(count.num(), -12.35);
  // The value keeps the field's width and decimals.
  EXPECT_EQ(count.width(), 6);
  EXPECT_EQ(count.decimals(), 2);
  EXPECT_EQ(rt::DTOS(fieldGet("DAY").date()), "20240229");
  EXPECT_TRUE(fieldGet("FLAG").logical());
  EXPECT_EQ(fieldGet("NOTES").text(), std::string(1500, 'x') + "\xF1");
}

// Such numbers once wrote "nan" into the file, which other tools misread.
TEST_F(RecordsTest, NumbersFarBelowTheFieldsLastPlaceAreStoredAsZero) {
  for (double tiny : {1e-300, -1e-300, 4.9e-324}) {
    fieldPut("COUNT", rt::Value(tiny));
    DBCOMMIT();
    std::ifstream file("all.dbf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 10u);
    // Bytes 8 and 9 of a DBF header hold its length, low byte first: for example 0xC1, 0x00 gives
    // 193.
    const size_t header = size_t(uint8_t(bytes[8])) | size_t(uint8_t(bytes[9])) << 8;
    // Each record starts with a one-byte deletion flag followed by TEXT's five bytes, so COUNT's
    // six bytes start at header+6.
    EXPECT_EQ(bytes.substr(header + 1 + 5, 6), "  0.00") << tiny;  // after the flag and TEXT
    EXPECT_EQ(fieldGet("COUNT").num(), 0) << tiny;
  }
}

TEST_F(RecordsTest, BlankFieldsReadAsEmptyValues) {
  // The appended record reads blank: TEXT is five spaces, COUNT 0, DAY an empty date, FLAG false
  // and NOTES an empty memo.
  EXPECT_EQ(fieldGet("TEXT").text(), "     ");
  EXPECT_EQ(fieldGet("COUNT").num(), 0);
  EXPECT_TRUE(fieldGet("DAY").date().empty());
  EXPECT_FALSE(fieldGet("FLAG").logical());
  EXPECT_EQ(fieldGet("NOTES").text(), "");
}

TEST_F(RecordsTest, WrongValuesAreErrorsNamingTheField) {
  // 1234.5 needs "1234.50", seven characters, one more than the six of COUNT.
  expectError([] { fieldPut("COUNT", rt::Value(1234.5)); }, "does not fit field COUNT", rt::GenCode::Argument);
  expectError([] { fieldPut("COUNT", rt::Value("1")); }, "field COUNT takes a number", rt::GenCode::Argument);
  expectError([] { fieldPut("DAY", rt::Value(1)); }, "field DAY takes a date", rt::GenCode::Argument);
  expectError([] { fieldPut("FLAG", rt::Value("T")); }, "field FLAG takes a logical", rt::GenCode::Argument);
  expectError([] { fieldPut("NOPE", rt::Value("T")); }, "No field NOPE", rt::GenCode::Argument);
  expectError([] { FIELDGET(0); }, "No field number 0", rt::GenCode::Argument);
  // COUNT is still 0 after all the refused writes above.
  EXPECT_EQ(fieldGet("COUNT").num(), 0) << "a refused write changes nothing";
}

TEST_F(RecordsTest, NothingIsWrittenAtTheEnd) {
  DBGOTO(0);
  // At the end position the write does nothing and raises no error; record 1 keeps its blank TEXT.
  fieldPut("TEXT", rt::Value("x"));
  DBGOTO(1);
  EXPECT_EQ(fieldGet("TEXT").text(), "     ");
}

TEST_F(RecordsTest, ChangingASharedRecordNeedsALock) {
  DBCLOSEAREA();
  // Reopened shared: any change to the record now needs its lock.
  ASSERT_TRUE(DBUSEAREA(true, "all", "", true));
  expectError([] { fieldPut("TEXT", rt::Value("x")); }, "Lock required", rt::GenCode::Lock);
  expectError([] { DBDELETE(); }, "Lock required", rt::GenCode::Lock);
  ASSERT_TRUE(RLOCK());
  fieldPut("TEXT", rt::Value("x"));
  // Under the lock both the write and the delete go through.
  DBDELETE();
  DBUNLOCK();
  // The delete stayed after the unlock; recalling it now needs the lock again.
  EXPECT_TRUE(DELETED());
  expectError([] { DBRECALL(); }, "Lock required", rt::GenCode::Lock);
}
