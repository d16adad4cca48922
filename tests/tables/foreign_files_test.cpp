// Tables written by other tools in forms the engine itself never writes:
// numbers with an exponent, F fields, tables without fields and field names
// that are not identifiers. Each is a sound table and reads as its bytes say.
#include <fstream>

#include "tables_fixture.h"

using namespace tables;

namespace {

// One field descriptor as dbfBytes lays it out.
struct Descriptor {
  std::string name;  // the bytes of the name, at most 11
  char type;
  int length;
  int decimals;
};

// A dBase III table file with `fields` and `records` (each the fields' text
// without the deletion flag), as another tool would write it.
std::string dbfBytes(const std::vector<Descriptor>& fields, const std::vector<std::string>& records) {
  // 32 bytes of header, 32 per field and one terminator byte. With one field that is 65.
  size_t headerLength = 32 + 32 * fields.size() + 1;
  // One byte per record for the deletion flag.
  size_t recordLength = 1;
  for (const Descriptor& f : fields) recordLength += size_t(f.length);
  std::string b(32, '\0');
  b[0] = '\x03';
  b[1] = char(124);
  b[2] = 1;
  b[3] = 1;
  // The record count, little-endian in four bytes.
  for (int i = 0; i < 4; ++i) b[4 + i] = char(records.size() >> (8 * i) & 0xFF);
  b[8] = char(headerLength & 0xFF);
  b[9] = char(headerLength >> 8);
  b[10] = char(recordLength & 0xFF);
  b[11] = char(recordLength >> 8);
  for (const Descriptor& f : fields) {
    std::string d(32, '\0');
    // The rest of the name stays zero bytes. A name over 11 bytes would overwrite the type byte.
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    d[16] = char(f.length);
    d[17] = char(f.decimals);
    b += d;
  }
  b += '\x0D';
  // A leading space marks each record as not deleted.
  for (const std::string& r : records) b += " " + r;
  return b + '\x1A';
}

void writeAll(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

}  // namespace

using ForeignFilesTest = TablesTest;

TEST_F(ForeignFilesTest, NumbersWithAnExponentReadWholeAndCopyRight) {
  struct Case {
    std::string text;  // as written, 14 wide
    double value;
  };
  // Each text is 14 wide. Signs, either case of exponent and trailing blanks are accepted, and an
  // all-blank field reads 0.
  const std::vector<Case> cases = {
      {"  1.111049E-01", 0.1111049}, {"     -2.5E+03 ", -2500}, {"         1.5e2", 150},
      {"        +7E-07", 0.0000007}, {"       12.5000", 12.5},  {"              ", 0},
  };
  std::vector<std::string> records;
  for (const Case& c : cases) records.push_back(c.text);
  writeAll("stats.dbf", dbfBytes({{"VALUE", 'N', 14, 7}}, records));

  ASSERT_TRUE(DBUSEAREA(true, "stats", "", true));
  for (size_t i = 0; i < cases.size(); ++i) {
    DBGOTO(long(i) + 1);
    EXPECT_DOUBLE_EQ(fieldGet("VALUE").num(), cases[i].value) << cases[i].text;
  }
  // A copy through the structure and an append keeps the values.
  DBCREATE("copy", DBSTRUCT());
  ASSERT_TRUE(DBUSEAREA(true, "copy", "", false));
  DBAPP("stats");
  DBCLOSEALL();
  ASSERT_TRUE(DBUSEAREA(true, "copy", "", false));
  ASSERT_EQ(LASTREC(), long(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    DBGOTO(long(i) + 1);
    EXPECT_DOUBLE_EQ(fieldGet("VALUE").num(), cases[i].value) << "copied " << cases[i].text;
  }
}

TEST_F(ForeignFilesTest, FloatingFieldsReadAndWriteAsNumbers) {
  // Each record is 12 characters of RATE followed by 5 of NAME.
  writeAll("rates.dbf", dbfBytes({{"RATE", 'F', 12, 4}, {"NAME", 'C', 5, 0}}, {"      3.2500ab   ", "  1.2345E+02cd   "}));
  ASSERT_TRUE(DBUSEAREA(true, "rates", "", false));
  rt::Value rate = fieldGet("RATE");
  EXPECT_DOUBLE_EQ(rate.num(), 3.25);
  // An F field keeps its declared width and decimals on the value read.
  EXPECT_EQ(rate.width(), 12);
  EXPECT_EQ(rate.decimals(), 4);
  DBSKIP();
  EXPECT_DOUBLE_EQ(FIELDGET(1).num(), 123.45);
  FIELDPUT(1, rt::Value(-1.5));
  // A text value is refused for an F field just as for N.
  expectError([] { fieldPut("RATE", rt::Value("1")); }, "field RATE takes a number", rt::GenCode::Argument);
  DBCLOSEAREA();
  ASSERT_TRUE(DBUSEAREA(true, "rates", "", true));
  rt::Value rows = DBSTRUCT();
  // DBSTRUCT rows hold name, type, length and decimals in that order.
  EXPECT_EQ(rows.arr()[0].arr()[1].text(), "F");
  EXPECT_EQ(rows.arr()[0].arr()[3].num(), 4);

  // A copy keeps the type and the values.
  DBCREATE("copy", rows);
  ASSERT_TRUE(DBUSEAREA(true, "copy", "", false));
  DBAPP("rates");
  DBCLOSEALL();
  ASSERT_TRUE(DBUSEAREA(true, "copy", "", false));
  EXPECT_EQ(DBSTRUCT().arr()[0].arr()[1].text(), "F");
  EXPECT_DOUBLE_EQ(fieldGet("RATE").num(), 3.25);
  DBSKIP();
  EXPECT_DOUBLE_EQ(fieldGet("RATE").num(), -1.5);
}

TEST_F(ForeignFilesTest, ATableWithoutFieldsOpens) {
  // Each of the three records is only its deletion flag byte.
  writeAll("bare.dbf", dbfBytes({}, {"", "", ""}));
  ASSERT_TRUE(DBUSEAREA(true, "bare", "", false));
  EXPECT_EQ(FCOUNT(), 0);
  EXPECT_EQ(LASTREC(), 3);
  EXPECT_TRUE(DBSTRUCT().arr().empty());
  long visited = 0;
  for (DBGOTOP(); !EOF_(); DBSKIP()) ++visited;
  EXPECT_EQ(visited, 3);
  // Appending and deleting work on a table without fields, and the flag is written to disk.
  ASSERT_TRUE(DBAPPEND());
  DBDELETE();
  DBCLOSEAREA();
  ASSERT_TRUE(DBUSEAREA(true, "bare", "", true));
  EXPECT_EQ(LASTREC(), 4);
  DBGOTO(4);
  EXPECT_TRUE(DELETED());
}

TEST_F(ForeignFilesTest, FieldNamesThatAreNotIdentifiersKeepTheirBytes) {
  writeAll("names.dbf", dbfBytes({{"a\xF1o", 'C', 3, 0}, {"my field", 'C', 4, 0}, {"1st", 'N', 3, 0}, {"name", 'C', 4, 0}},
                                 {"unodos   3four"}));
  ASSERT_TRUE(DBUSEAREA(true, "names", "", false));
  ASSERT_EQ(FCOUNT(), 4);
  // Only "name", a valid identifier, comes back upper-cased; the other names keep their bytes.
  const std::vector<std::string> names = {"a\xF1o", "my field", "1st", "NAME"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(FIELDNAME(i + 1), names[size_t(i)]);
    EXPECT_EQ(DBSTRUCT().arr()[size_t(i)].arr()[0].text(), names[size_t(i)]);
  }
  EXPECT_EQ(FIELDGET(1).text(), "uno");
  EXPECT_EQ(FIELDGET(2).text(), "dos ");
  EXPECT_EQ(FIELDGET(3).num(), 3);
  EXPECT_EQ(fieldGet("name").text(), "four") << "a valid name is found in any case";
  // Names that are not identifiers cannot be found by name; such fields are reached only by
  // position.
  for (const char* invalid : {"my field", "1st", "1ST"}) EXPECT_EQ(FIELDPOS(invalid), 0) << invalid;
  // The error reports the name upper-cased.
  expectError([] { fieldGet("1st"); }, "No field 1ST", rt::GenCode::Argument);
  FIELDPUT(3, rt::Value(7));
  DBCLOSEAREA();
  ASSERT_TRUE(DBUSEAREA(true, "names", "", false));
  EXPECT_EQ(FIELDGET(3).num(), 7);
  EXPECT_EQ(FIELDGET(4).text(), "four");
}
