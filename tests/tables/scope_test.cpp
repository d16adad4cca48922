// Scopes: an order narrowed to a range of its keys, reached through the
// index by every move and seek, under the filter and the deleted setting,
// while another process appends inside and outside the range.
#include "child_process.h"
#include "tables_fixture.h"

using namespace tables;

namespace {

// Gives the list in reverse, for checking backward walks against forward ones.
std::vector<long> reversed(std::vector<long> records) { return {records.rbegin(), records.rend()}; }

// Sets the top limit before the bottom; a nil value leaves that side of the range open.
void setScope(const rt::Value& top, const rt::Value& bottom) {
  ORDSCOPE(ScopeLimit::Top, top);
  ORDSCOPE(ScopeLimit::Bottom, bottom);
}

}  // namespace

class ScopeTest : public TablesTest {
 protected:
  // By name: ANA 3, BEA 5, BOB 2, CID 7, COL 4, DAN 1, EVA 6. By amount
  // (1.5 times the record number): DAN, BOB, ANA, COL, BEA, EVA, CID.
  void SetUp() override {
    TablesTest::SetUp();
    makePeople("people", {"Dan", "Bob", "Ana", "Col", "Bea", "Eva", "Cid"});
    // Both tags go into the index named people; the name keys are upper case, so the scope strings
    // below are upper case too.
    ORDCREATE("people", "name", "UPPER(NAME)");
    ORDCREATE("people", "amount", "AMOUNT");
    // Tests start on the name order.
    ORDSETFOCUS(rt::Value("name"));
  }
};

TEST_F(ScopeTest, MovesStayWithinTheRange) {
  struct Case {
    const char* order;
    rt::Value top;
    rt::Value bottom;
    std::vector<long> rows;
  };
  // Limits compare as prefixes: "B" to "C" takes every key starting with B or C, and "BO" to "CI"
  // takes BOB and CID but not COL. A top above the bottom, or a range between two keys, is empty.
  // On amount, 3 to 7.5 keeps records 2 to 5, with amounts 3, 4.5, 6 and 7.5.
  const Case cases[] = {
      {"name", "B", "C", {5, 2, 7, 4}},
      {"name", "B", "B", {5, 2}},
      {"name", "C", {}, {7, 4, 1, 6}},
      {"name", {}, "B", {3, 5, 2}},
      {"name", "BO", "CI", {2, 7}},
      {"name", "ANA", "ANA", {3}},
      {"name", "EVA", "EVA", {6}},
      {"name", "", {}, {3, 5, 2, 7, 4, 1, 6}},
      {"name", "X", "Z", {}},
      {"name", "D", "B", {}},
      {"name", "BZ", "CA", {}},
      {"amount", 3, 7.5, {2, 3, 4, 5}},
      {"amount", 3.1, 7.4, {3, 4}},
      {"amount", 11, {}, {}},
  };
  for (const Case& c : cases) {
    // The case's index in the array labels each failure.
    const std::string what = std::string(c.order) + " case " + std::to_string(&c - cases);
    ORDSETFOCUS(rt::Value(c.order));
    setScope(c.top, c.bottom);
    EXPECT_EQ(visitForward(), c.rows) << what;
    EXPECT_EQ(visitBackward(), reversed(c.rows)) << what;
    DBGOTOP();
    // An empty range puts the table at both ends, from the top and from the bottom alike.
    if (c.rows.empty()) {
      EXPECT_TRUE(EOF_() && BOF_()) << what;
      DBGOBOTTOM();
      EXPECT_TRUE(EOF_() && BOF_()) << what;
      continue;
    }
    // Skipping back from the range's first row sets BOF and stays on that row, even when the order
    // has rows before it.
    DBSKIP(-1);
    EXPECT_TRUE(BOF_()) << what;
    EXPECT_EQ(RECNO(), c.rows.front()) << what;
    DBGOBOTTOM();
    DBSKIP(1);
    EXPECT_TRUE(EOF_()) << what;
    DBSKIP(-1);
    EXPECT_EQ(RECNO(), c.rows.back()) << what;
    DBGOTOP();
    // Skipping as many rows as the range holds, starting from its top, goes exactly one past its
    // last row.
    DBSKIP(long(c.rows.size()));
    EXPECT_TRUE(EOF_()) << what;
  }
}

TEST_F(ScopeTest, SeekFindsOnlyWithinTheRange) {
  setScope("B", "C");
  struct Case {
    const char* key;
    bool soft;
    bool found;
    long landsOn;  // 0 for end of file
  };
  // Within B to C, a hard seek outside the range fails and leaves EOF; a soft seek for "A" lands
  // on the range's first row, 5, not on ANA; "BOX" soft lands on the next key, CID (7); past the
  // range, "DAN" and "CZ" soft give EOF. An empty key matches the first row.
  const Case cases[] = {
      {"BOB", false, true, 2},  {"B", false, true, 5},   {"CO", false, true, 4},   {"", false, true, 5},
      {"A", false, false, 0},   {"A", true, false, 5},   {"ANA", false, false, 0}, {"DAN", false, false, 0},
      {"DAN", true, false, 0},  {"CZ", true, false, 0},  {"BOX", true, false, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DBSEEK(rt::Value(c.key), c.soft), c.found) << c.key << " soft " << c.soft;
    if (c.landsOn == 0) EXPECT_TRUE(EOF_()) << c.key << " soft " << c.soft;
    else EXPECT_EQ(RECNO(), c.landsOn) << c.key << " soft " << c.soft;
  }
}

TEST_F(ScopeTest, TheFilterAndTheDeletedSettingStillHideRowsInside) {
  setScope("B", "C");
  // Record 4, COL, is deleted and hidden; the filter then removes BEA, leaving BOB and CID.
  DBGOTO(4);
  DBDELETE();
  rt::settings().deleted = true;
  DBSETFILTER("UPPER(NAME) <> 'BEA'");
  EXPECT_EQ(visitForward(), (std::vector<long>{2, 7}));
  EXPECT_EQ(visitBackward(), (std::vector<long>{7, 2}));
  // DAN passes the filter but lies outside the range, so nothing is visible.
  DBSETFILTER("UPPER(NAME) = 'DAN'");
  DBGOTOP();
  EXPECT_TRUE(EOF_() && BOF_()) << "the only row the filter shows is outside";
  DBCLEARFILTER();
  // In name order within the range, BEA has 7.5 and BOB 3, so record 2 matches; CID's 10.5 fails
  // and COL is hidden as deleted, so CONTINUE finds nothing.
  EXPECT_TRUE(LOCATE("AMOUNT < 5"));
  EXPECT_EQ(RECNO(), 2) << "LOCATE searches the range only";
  EXPECT_FALSE(CONTINUE());
}

// The rows outside the range are never read: a filter sees only the rows
// inside it.
TEST_F(ScopeTest, OnlyTheRowsOfTheRangeAreRead) {
  // The range C to C holds CID (7) and COL (4).
  setScope("C", "C");
  std::vector<long> tested;
  // The block records each record it is asked about and keeps it, so the list shows exactly which
  // records were read.
  DBSETFILTER(Condition(rt::Value::block([&tested](const rt::Args&) {
    tested.push_back(RECNO());
    return rt::Value(true);
  })));
  EXPECT_EQ(visitForward(), (std::vector<long>{7, 4}));
  EXPECT_EQ(tested, (std::vector<long>{7, 4}));
  tested.clear();
  EXPECT_EQ(visitBackward(), (std::vector<long>{4, 7}));
  EXPECT_EQ(tested, (std::vector<long>{4, 7}));
  tested.clear();
  // A seek inside the range tests only the record it lands on.
  EXPECT_TRUE(DBSEEK(rt::Value("COL")));
  EXPECT_EQ(tested, (std::vector<long>{4}));
}

TEST_F(ScopeTest, AMoveFromARecordOutsideTheRangeComesBackIntoIt) {
  setScope("B", "C");
  struct Case {
    long from;
    long skip;
    long landsOn;  // 0 for end of file
    bool bof;
  };
  const Case cases[] = {
      {3, 1, 5, false},   // ANA, before the range
      {6, -1, 4, false},  // EVA, after it
      {6, 1, 0, false},   // on past its end
      {3, -1, 3, true},   // back before its start
  };
  // From ANA, a skip back finds no row of the range before it and stays on record 3 with BOF set.
  for (const Case& c : cases) {
    DBGOTO(c.from);
    EXPECT_EQ(RECNO(), c.from) << "DBGOTO reaches any record";
    DBSKIP(c.skip);
    if (c.landsOn == 0) EXPECT_TRUE(EOF_()) << c.from << " " << c.skip;
    else EXPECT_EQ(RECNO(), c.landsOn) << c.from << " " << c.skip;
    EXPECT_EQ(BOF_(), c.bof) << c.from << " " << c.skip;
  }
}

TEST_F(ScopeTest, EachOrderKeepsItsOwnScopeWhileItsIndexIsOpen) {
  DBGOTO(1);
  setScope("B", "C");
  // A scope changes only where later moves may go.
  EXPECT_EQ(RECNO(), 1) << "setting a scope moves nothing";
  EXPECT_EQ(ORDSCOPE(ScopeLimit::Top).text(), "B");
  EXPECT_EQ(ORDSCOPE(ScopeLimit::Bottom).text(), "C");
  ORDSETFOCUS(rt::Value("amount"));
  // Each order has its own scope: amount has none while name keeps B to C.
  EXPECT_TRUE(ORDSCOPE(ScopeLimit::Top).isNil());
  EXPECT_EQ(visitForward().size(), 7u);
  // On amount, a top of 9 keeps EVA (9) and CID (10.5), records 6 and 7.
  setScope(9, {});
  // Focus 0 selects natural order.
  ORDSETFOCUS(0);
  EXPECT_TRUE(ORDSCOPE(ScopeLimit::Bottom).isNil());
  EXPECT_EQ(visitForward().size(), 7u) << "natural order has no scope";
  ORDSETFOCUS(rt::Value("name"));
  // Returning to name brings back its scope, B to C.
  EXPECT_EQ(visitForward(), (std::vector<long>{5, 2, 7, 4}));
  ORDSETFOCUS(rt::Value("amount"));
  EXPECT_EQ(visitForward(), (std::vector<long>{6, 7}));
  setScope({}, {});
  EXPECT_EQ(visitForward().size(), 7u);
  setScope(9, {});
  ORDCREATE("people", "amount", "STR(AMOUNT, 10, 2)");
  EXPECT_TRUE(ORDSCOPE(ScopeLimit::Top).isNil()) << "a tag made anew starts unscoped";
  EXPECT_EQ(visitForward().size(), 7u);
  ORDSETFOCUS(rt::Value("name"));
  // Closing and reopening the index drops the name order's scope.
  DBCLEARINDEX();
  DBSETINDEX("people");
  ORDSETFOCUS(rt::Value("name"));
  EXPECT_TRUE(ORDSCOPE(ScopeLimit::Top).isNil()) << "closing the index ends its scopes";
  EXPECT_EQ(visitForward().size(), 7u);
}

TEST_F(ScopeTest, AScopeWithoutAnOrderOrOfAnotherTypeIsAnErrorThatChangesNothing) {
  setScope("B", "C");
  // A number top on a character order is refused, and the scope already set stays in force.
  expectError([] { ORDSCOPE(ScopeLimit::Top, rt::Value(5)); }, "Key type mismatch", rt::GenCode::Argument);
  EXPECT_EQ(ORDSCOPE(ScopeLimit::Top).text(), "B");
  EXPECT_EQ(visitForward(), (std::vector<long>{5, 2, 7, 4}));
  ORDSETFOCUS(0);
  // Natural order has no order to scope, so this is a NoTable error and the table still shows all
  // seven records.
  expectError([] { ORDSCOPE(ScopeLimit::Top, rt::Value("B")); }, "No controlling order", rt::GenCode::NoTable);
  EXPECT_EQ(visitForward().size(), 7u);
}

TEST_F(ScopeTest, RowsAnotherProcessAppendsShowWhereTheyFallInTheRange) {
  // Reopened shared, so another process can append to the same table, with the name tag's scope
  // set again.
  DBCLOSEALL();
  ASSERT_TRUE(DBUSEAREA(true, "people", "", true));
  DBSETINDEX("people");
  ORDSETFOCUS(rt::Value("name"));
  setScope("B", "C");
  // The parent waits on COL, the last row of the range before the appends.
  ASSERT_TRUE(DBSEEK(rt::Value("COL")));
  ChildProcess appender([](ChildProcess& self) {
    if (!DBUSEAREA(true, "people", "appender", true)) throw 1;
    // These become records 8 to 11; BAX and COX fall inside B to C, ABE before it and DEE after
    // it.
    for (const char* name : {"Abe", "Bax", "Cox", "Dee"}) {
      retryUntilGranted("an append", [] { return DBAPPEND(); });
      fieldPut("NAME", rt::Value(name));
    }
    DBCLOSEAREA();
    self.tellParent();
  });
  appender.awaitChild();
  EXPECT_EQ(appender.join(), 0) << appender.report();
  DBSKIP(1);
  // The skip sees COX, which the child appended, right after COL.
  EXPECT_EQ(RECNO(), 10) << "COX, appended after the last row of the range";
  DBSKIP(1);
  EXPECT_TRUE(EOF_()) << "DEE is beyond it";
  // BAX (9) now heads the range.
  EXPECT_EQ(visitForward(), (std::vector<long>{9, 5, 2, 7, 4, 10}));
  EXPECT_EQ(visitBackward(), (std::vector<long>{10, 4, 7, 2, 5, 9}));
  EXPECT_TRUE(DBSEEK(rt::Value("BAX")));
  // ABE and DEE exist but lie outside the range, so seeks for them fail.
  EXPECT_FALSE(DBSEEK(rt::Value("ABE")));
  EXPECT_FALSE(DBSEEK(rt::Value("DEE")));
}
