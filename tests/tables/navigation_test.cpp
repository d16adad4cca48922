#include "tables_fixture.h"

using namespace tables;

namespace {

std::vector<long> visitForward() {
  std::vector<long> seen;
  for (DBGOTOP(); !EOF_(); DBSKIP()) seen.push_back(RECNO());
  return seen;
}

std::vector<long> visitBackward() {
  std::vector<long> seen;
  for (DBGOBOTTOM(); !BOF_(); DBSKIP(-1)) seen.push_back(RECNO());
  return seen;
}

}  // namespace

TEST_F(TablesTest, NavigationInNaturalOrder) {
  makePeople("people", {"Ana", "Bea", "Cid"});
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(visitBackward(), (std::vector<long>{3, 2, 1}));
  DBGOTOP();
  DBSKIP(-1);
  EXPECT_TRUE(BOF_());
  EXPECT_EQ(RECNO(), 1);
  DBGOBOTTOM();
  DBSKIP();
  EXPECT_TRUE(EOF_());
  EXPECT_EQ(RECNO(), 4);
  EXPECT_EQ(fieldGet("NAME").text(), std::string(20, ' ')) << "at the end the record reads blank";
  EXPECT_EQ(fieldGet("AMOUNT").num(), 0);
  DBSKIP(-1);
  EXPECT_EQ(RECNO(), 3);
}

TEST_F(TablesTest, DeletedRecordsAreHiddenWhileTheSettingIsOn) {
  makePeople("people", {"Ana", "Bea", "Cid", "Dan"});
  for (long r : {1L, 3L}) {
    DBGOTO(r);
    DBDELETE();
  }
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 2, 3, 4}));
  rt::settings().deleted = true;
  EXPECT_EQ(visitForward(), (std::vector<long>{2, 4}));
  EXPECT_EQ(visitBackward(), (std::vector<long>{4, 2}));
  DBGOTO(3);
  EXPECT_EQ(RECNO(), 3) << "DBGOTO reaches a hidden record";
  EXPECT_TRUE(DELETED());
  DBRECALL();
  EXPECT_EQ(visitForward(), (std::vector<long>{2, 3, 4}));
}

TEST_F(TablesTest, GotoZeroOrPastTheEndLeavesTheTableAtItsEnd) {
  makePeople("people", {"Ana", "Bea"});
  for (long r : {0L, 3L, 99L, -1L}) {
    DBGOTO(r);
    EXPECT_TRUE(EOF_()) << r;
    EXPECT_EQ(RECNO(), 3) << r;
  }
}

TEST_F(TablesTest, AnEmptyTableIsAtBothEnds) {
  makePeople("people", {});
  DBGOTOP();
  EXPECT_TRUE(EOF_());
  EXPECT_TRUE(BOF_());
  EXPECT_EQ(RECNO(), 1);
  EXPECT_EQ(LASTREC(), 0);
}

TEST_F(TablesTest, FilterAndLocate) {
  makePeople("people", {"Ana", "Bea", "Ana Maria", "Cid"});
  DBSETFILTER(Condition("LEFT(NAME, 3) = 'Ana'"));
  EXPECT_EQ(DBFILTER(), "LEFT(NAME, 3) = 'Ana'");
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 3}));
  DBCLEARFILTER();
  EXPECT_EQ(visitForward().size(), 4u);

  EXPECT_TRUE(LOCATE(Condition("AMOUNT > 2")));
  EXPECT_EQ(RECNO(), 2);
  EXPECT_TRUE(CONTINUE());
  EXPECT_EQ(RECNO(), 3);
  EXPECT_TRUE(CONTINUE());
  EXPECT_EQ(RECNO(), 4);
  EXPECT_FALSE(CONTINUE());
  EXPECT_TRUE(EOF_());
  EXPECT_FALSE(LOCATE(Condition("NAME = 'Zoe'")));
  EXPECT_TRUE(EOF_());
}

TEST_F(TablesTest, BlocksOfTheHostServeAsConditions) {
  makePeople("people", {"Ana", "Bea", "Cid"});
  int calls = 0;
  rt::Value block = rt::Value::block([&](const rt::Args&) {
    ++calls;
    return rt::Value(rt::read("CODE").text() != "000002");
  });
  DBSETFILTER(Condition(block));
  EXPECT_EQ(visitForward(), (std::vector<long>{1, 3}));
  EXPECT_GT(calls, 0);
  DBCLEARFILTER();
  EXPECT_TRUE(LOCATE(Condition(rt::Value::block([](const rt::Args&) { return rt::Value(fieldGet("NAME").text()[0] == 'C'); }))));
  EXPECT_EQ(RECNO(), 3);
}
