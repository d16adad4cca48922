/*
 * Checks how work areas are numbered, selected and named, and what happens when no table is open
 * in them. New tables take the lowest free area and aliases become capitals. It also checks that
 * unqualified names find the current area's fields before memory variables. Commit, close-all and
 * a fatal error must all leave changes on disk.
 */
#include "tables_fixture.h"

using namespace tables;

TEST_F(TablesTest, NewTablesTakeTheLowestFreeAreaAndAliasesAreCapitals) {
  makePeople("people", {"Ana"}, "first");
  DBCLOSEAREA();
  // Area 1 was freed by the close above, so the new table takes it again.
  makePeople("others", {"Bea"});
  EXPECT_EQ(SELECT(), 1);
  EXPECT_EQ(ALIAS(), "OTHERS");
  // Opening in a new area puts "par" in area 2, the lowest free one.
  ASSERT_TRUE(DBUSEAREA(true, "people", "par", true));
  EXPECT_EQ(SELECT(), 2);
  EXPECT_EQ(ALIAS(), "PAR");
  EXPECT_EQ(SELECT("Par"), 2);
  EXPECT_EQ(SELECT("nothing"), 0);
  DBSELECTAREA(1);
  EXPECT_EQ(ALIAS(2), "PAR");
  DBCLOSEAREA();
  EXPECT_FALSE(USED());
  EXPECT_EQ(SELECT(), 1);
  ASSERT_TRUE(DBUSEAREA(true, "others", "", true));
  EXPECT_EQ(SELECT(), 1) << "the freed area is the lowest free one again";
  DBSELECTAREA("par");
  EXPECT_EQ(SELECT(), 2);
  // Area 0 means the lowest free area; 1 and 2 are in use, so 3 is chosen.
  DBSELECTAREA(0);
  EXPECT_EQ(SELECT(), 3);
  EXPECT_FALSE(USED());
}

TEST_F(TablesTest, AliasesMustBeNamesAndOpenOnce) {
  makePeople("people", {"Ana"});
  DBCLOSEAREA();
  for (std::string bad : {"1abc", "a.b", "dir\\x", "a b"})
    expectError([&] { DBUSEAREA(true, "people", bad, true); }, "Invalid alias", rt::GenCode::Argument);
  ASSERT_TRUE(DBUSEAREA(true, "people", "p_1", true));
  expectError([] { DBUSEAREA(true, "people", "P_1", true); }, "Alias already in use", rt::GenCode::Argument);
}

TEST_F(TablesTest, SelectingAnAliasThatIsNotOpenIsAnErrorAndKeepsTheArea) {
  makePeople("people", {"Ana"});
  expectError([] { DBSELECTAREA("missing"); }, "Alias does not exist: MISSING", rt::GenCode::NoAlias);
  EXPECT_EQ(ALIAS(), "PEOPLE");
}

TEST_F(TablesTest, OperationsOnAFreeAreaAreErrors) {
  DBSELECTAREA(5);
  // Queries on a free area return neutral values; moving, appending and locking raise NoTable
  // errors.
  EXPECT_EQ(RECNO(), 0);
  EXPECT_EQ(ALIAS(), "");
  EXPECT_EQ(INDEXORD(), 0);
  EXPECT_TRUE(EOF_());
  expectError([] { DBGOTOP(); }, "Work area not in use", rt::GenCode::NoTable);
  expectError([] { DBAPPEND(); }, "Work area not in use", rt::GenCode::NoTable);
  expectError([] { FLOCK(); }, "Work area not in use", rt::GenCode::NoTable);
}

TEST_F(TablesTest, OpeningInTheCurrentAreaClosesItsTable) {
  makePeople("people", {"Ana"});
  DBCLOSEAREA();
  makePeople("others", {"Bea", "Cid"});
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  DBSELECTAREA("others");
  // The first argument false opens in the current area: OTHERS closes and PEOPLE, with one record,
  // takes area 1.
  ASSERT_TRUE(DBUSEAREA(false, "people", "again", true));
  EXPECT_EQ(SELECT(), 1);
  EXPECT_EQ(SELECT("others"), 0);
  EXPECT_EQ(LASTREC(), 1);
}

TEST_F(TablesTest, AMissingTableIsAnErrorNamingTheFile) {
  expectError([] { DBUSEAREA(true, "nowhere", "", true); }, "nowhere.dbf", rt::GenCode::Open);
}

TEST_F(TablesTest, FieldNamesReadWithoutDeclarationComeFromTheCurrentArea) {
  makePeople("people", {"Ana"});
  DBGOTOP();
  rt::declarePrivate("NAME", rt::Value("variable"));
  // The open table's NAME field, padded to 20, hides the private variable of the same name until
  // the area closes.
  EXPECT_EQ(rt::read("name").text(), rt::PADR("Ana", 20));
  EXPECT_EQ(rt::read("amount").num(), 1.5);
  DBCLOSEAREA();
  EXPECT_EQ(rt::read("name").text(), "variable");
}

TEST_F(TablesTest, CommitAndCloseAllLeaveEverythingOnDisk) {
  makePeople("people", {"Ana", "Bea"});
  makePeople("others", {"Cid"});
  DBGOTOP();
  fieldPut("NAME", rt::Value("Changed"));
  DBCOMMITALL();
  DBCLOSEALL();
  // Closing all tables keeps the selected area number, which was 2 after the second makePeople.
  EXPECT_EQ(SELECT(), 2) << "the current area number stays";
  ASSERT_TRUE(DBUSEAREA(true, "others", "", true));
  EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), "Changed");
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  EXPECT_EQ(LASTREC(), 2);
}

TEST_F(TablesTest, AFatalErrorClosesEveryTableWithItsChanges) {
  makePeople("people", {"Ana"});
  DBGOTOP();
  fieldPut("NAME", rt::Value("Written at the end"));
  // In tests the fatal error ends in a ProcessEnded exception, and every table is closed with its
  // unsaved change written first.
  EXPECT_THROW(rt::fatalError(rt::Error("something failed", "TEST")), rt::ProcessEnded);
  EXPECT_FALSE(USED());
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), "Written at the end");
}
