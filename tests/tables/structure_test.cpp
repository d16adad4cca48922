/*
 * Checks that creating a table writes the structure it was given, in the form the program reads
 * back, and refuses structures it cannot store. It also refuses to create over a memo file that
 * belongs to a moved table. The header's date of last change follows the host's clock. Appending
 * from another table copies fields by name, within the target's widths and the deleted setting.
 */
#include <cmath>
#include <fstream>
#include <iterator>

#include "host/host.h"
#include "support/manual_clock.h"
#include "tables_fixture.h"

using namespace tables;

TEST_F(TablesTest, CreateLeavesTheTableClosedAndStructureReadsItBack) {
  // Lower-case names and types are given on purpose: the expected rows below are in capitals.
  rt::Value wanted = structure({field("Code", "c", 6), field("AMOUNT", "N", 12, 2), field("DAY", "D", 8), field("OK", "L", 1),
                                field("NOTES", "M", 10)});
  DBCREATE("made", wanted);
  EXPECT_FALSE(USED());
  EXPECT_TRUE(std::filesystem::exists("made.dbf"));
  EXPECT_TRUE(std::filesystem::exists("made.dbt"));
  ASSERT_TRUE(DBUSEAREA(true, "made", "", true));
  rt::Value got = DBSTRUCT();
  ASSERT_EQ(got.arr().size(), 5u);
  const char* expected[][4] = {{"CODE", "C", "6", "0"}, {"AMOUNT", "N", "12", "2"}, {"DAY", "D", "8", "0"},
                               {"OK", "L", "1", "0"},   {"NOTES", "M", "10", "0"}};
  for (size_t i = 0; i < 5; ++i) {
    const rt::Array& row = got.arr()[i].arr();
    EXPECT_EQ(row[0].text(), expected[i][0]);
    EXPECT_EQ(row[1].text(), expected[i][1]);
    EXPECT_EQ(row[2].num(), std::stoi(expected[i][2]));
    EXPECT_EQ(row[3].num(), std::stoi(expected[i][3]));
  }
}

// A memo file without its table file holds another table's memos (that
// table's file was moved away): creating a table of that name would empty
// it, so the creation is refused and the memos stay.
TEST_F(TablesTest, CreateNeverEmptiesAMemoFileWhoseTableFileIsGone) {
  const rt::Value withMemo = structure({field("NOTES", "M", 10)});
  DBCREATE("notes", withMemo);
  ASSERT_TRUE(DBUSEAREA(true, "notes", "", false));
  ASSERT_TRUE(DBAPPEND());
  fieldPut("NOTES", rt::Value("kept"));
  DBCLOSEAREA();
  std::filesystem::rename("notes.dbf", "moved.dbf");
  const auto memoSize = std::filesystem::file_size("notes.dbt");
  // The refusal comes before any file is written, so neither the missing table file nor a new memo
  // file appears.
  expectError([&] { DBCREATE("notes", withMemo); }, "memo file holds another table's memos", rt::GenCode::Create);
  EXPECT_FALSE(std::filesystem::exists("notes.dbf"));
  EXPECT_EQ(std::filesystem::file_size("notes.dbt"), memoSize);
  // Same name, but with no memo field: the memo file is untouched, so creation goes ahead.
  DBCREATE("notes", structure({field("CODE", "N", 5)}));
  EXPECT_TRUE(std::filesystem::exists("notes.dbf")) << "a table without memo fields leaves the memo file alone";
}

// What creation makes of a structure, without creating anything: the
// widths and decimals it fixes.
// The table file's header carries the day of its last change, by the
// program's clock: the day it was made, then the day of the last append.
TEST_F(TablesTest, TheHeaderDatesTheLastChangeByTheProgramsClock) {
  ManualClock clock(ManualClock::localTime(2024, 2, 29, 23, 59, 59));
  // The override puts the manual clock in force for the rest of this test only.
  host::Override inForce({.clock = &clock});
  // The whole file is read again on each call, so the second read sees the header as it is after
  // the close.
  const auto headerDate = [] {
    std::ifstream file("dated.dbf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return std::vector<int>{bytes.at(1), bytes.at(2), bytes.at(3)};
  };
  tables::DBCREATE("dated", structure({field("CODE", "C", 6)}));
  // The header keeps the year less 1900, then month and day: 2024-02-29 gives 124, 2, 29.
  EXPECT_EQ(headerDate(), (std::vector<int>{124, 2, 29}));
  ASSERT_TRUE(tables::DBUSEAREA(true, "dated", "", false));
  // One second after 23:59:59 on a leap day is 2024-03-01, so the second date checks that the leap
  // day rolls into March.
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(tables::DBAPPEND());
  tables::DBCLOSEALL();
  EXPECT_EQ(headerDate(), (std::vector<int>{124, 3, 1}));
}

// No widths are given here: the test only requires createdStructure to agree with what DBSTRUCT
// reads from the created table, whatever widths and decimals creation fixes.
TEST_F(TablesTest, CreatedStructureIsWhatCreationMakes) {
  const rt::Value wanted = structure({field("day", "d", 10), field("NAME", "C", 10, 2), field("OK", "L", 3)});
  const rt::Value made = createdStructure(wanted);
  DBCREATE("made", wanted);
  ASSERT_TRUE(DBUSEAREA(true, "made", "", true));
  const rt::Value read = DBSTRUCT();
  ASSERT_EQ(made.arr().size(), read.arr().size());
  for (size_t i = 0; i < read.arr().size(); ++i) {
    const rt::Array& m = made.arr()[i].arr();
    const rt::Array& r = read.arr()[i].arr();
    // Name and type are compared together, so a case change in either shows up.
    EXPECT_EQ(m[0].text() + m[1].text(), r[0].text() + r[1].text());
    EXPECT_EQ(m[2].num(), r[2].num()) << r[0].text();
    EXPECT_EQ(m[3].num(), r[3].num()) << r[0].text();
  }
}

TEST_F(TablesTest, BadStructuresAreErrorsAndCreateNothing) {
  struct Case {
    rt::Value row;
    std::string error;
  };
  // A NaN length and a huge negative decimals count are both reported as a length out of range.
  const std::vector<Case> cases = {
      {field("1ABC", "C", 5), "Invalid field name"},   {field("A", "X", 5), "unknown field type X"},
      {field("A", "C", 300), "length out of range"},   {field("A", "C", 0), "text field length"},
      {field("A", "N", 5, 4), "decimals do not fit"},  {field("ELEVENCHARS", "C", 5), "Invalid field name"},
      {rt::Value::array({rt::Value("A"), rt::Value("C"), rt::Value(std::nan("")), rt::Value(0)}), "length out of range"},
      {rt::Value::array({rt::Value("A"), rt::Value("N"), rt::Value(5), rt::Value(-1e30)}), "length out of range"},
  };
  for (const Case& c : cases) {
    expectError([&] { DBCREATE("bad", structure({c.row})); }, c.error, rt::GenCode::Argument);
    EXPECT_FALSE(std::filesystem::exists("bad.dbf")) << c.error;
  }
  // "A" and "a" clash because field names are compared after conversion to capitals.
  expectError([] { DBCREATE("bad", structure({field("A", "C", 5), field("a", "N", 5)})); }, "Duplicate field name A",
              rt::GenCode::Argument);
}

TEST_F(TablesTest, AppendFromAnotherTableMatchesFieldsByName) {
  DBCREATE("old", structure({field("NAME", "C", 20), field("GONE", "C", 3), field("AMOUNT", "N", 8, 2), field("NOTES", "M", 10)}));
  ASSERT_TRUE(DBUSEAREA(true, "old", "", false));
  const std::vector<std::tuple<std::string, double, std::string, bool>> rows = {
      {"A rather long name", 1.25, "first memo", false}, {"Deleted one", 2, "", true}, {"Kept", 3, "third memo", false}};
  for (const auto& [name, amount, notes, deleted] : rows) {
    ASSERT_TRUE(DBAPPEND());
    fieldPut("NAME", rt::Value(name));
    fieldPut("GONE", rt::Value("xyz"));
    fieldPut("AMOUNT", rt::Value(amount));
    fieldPut("NOTES", rt::Value(notes));
    if (deleted) DBDELETE();
  }
  DBCLOSEAREA();
  // The target lacks GONE, adds EXTRA, narrows NAME to 8 and widens AMOUNT to N(10,3), so the
  // append has to match fields by name.
  DBCREATE("new", structure({field("NOTES", "M", 10), field("NAME", "C", 8), field("AMOUNT", "N", 10, 3), field("EXTRA", "L", 1)}));
  ASSERT_TRUE(DBUSEAREA(true, "new", "", false));

  DBAPP("old");
  EXPECT_EQ(LASTREC(), 3);
  DBGOTO(1);
  // Copying "A rather long name" into C(8) keeps its first 8 characters.
  EXPECT_EQ(fieldGet("NAME").text(), "A rather");
  EXPECT_DOUBLE_EQ(fieldGet("AMOUNT").num(), 1.25);
  EXPECT_EQ(fieldGet("NOTES").text(), "first memo");
  EXPECT_FALSE(fieldGet("EXTRA").logical());
  DBGOTO(2);
  EXPECT_TRUE(DELETED()) << "copied still deleted while deleted records are shown";

  // With deleted records hidden, record 2 (amount 2) meets the condition but is skipped, so only
  // "Kept" is added.
  rt::settings().deleted = true;
  DBAPP("old", Condition("AMOUNT > 1.5"));
  EXPECT_EQ(LASTREC(), 4) << "the deleted record is skipped while hidden";
  DBGOTO(4);
  EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), "Kept");
  EXPECT_EQ(fieldGet("NOTES").text(), "third memo");
  EXPECT_EQ(ALIAS(), "NEW");
  // The source is opened under its own alias and closed again, and the target area stays current.
  EXPECT_EQ(SELECT("__DBAPP_SOURCE"), 0);
}

TEST_F(TablesTest, AppendFromAValueThatDoesNotFitIsAnError) {
  DBCREATE("old", structure({field("AMOUNT", "N", 8, 2)}));
  ASSERT_TRUE(DBUSEAREA(true, "old", "", false));
  ASSERT_TRUE(DBAPPEND());
  fieldPut("AMOUNT", rt::Value(12345.5));
  DBCLOSEAREA();
  DBCREATE("new", structure({field("AMOUNT", "N", 4, 0)}));
  ASSERT_TRUE(DBUSEAREA(true, "new", "", false));
  // 12345.5 needs five digits before the point, so it does not fit N(4,0).
  expectError([] { DBAPP("old"); }, "does not fit field AMOUNT", rt::GenCode::Argument);
}
