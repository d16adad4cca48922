/*
 * Checks SAVESETDB and RESTSETDB. SAVESETDB saves the current work area as an array of alias,
 * order number and record number; RESTSETDB selects that alias again with the same order and
 * record. The fixture writes param.dbf with three records and other.dbf with one. openParam opens
 * param.dbf through NUSE, and wanderOff moves to OTHER, so each restore must first change the work
 * area. Failures are caught through runtimeError and checked by their codes.
 */
#include "QZVLIBOO/tables.h"

#include <cmath>

#include "table_fixture.h"

namespace {

class WorkAreaStateTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The codes 30, 10, 20 and names B, C, A put the records in a different sequence under each
    // index, so a restore must reach the record by its number.
    makeTable("param.dbf", {{30, "B"}, {10, "C"}, {20, "A"}});
    makeTable("other.dbf", {{1, "X"}});
  }

  static rt::Value state(const std::string& alias, int order, long recno) {
    return rt::Value::array({rt::Value(alias), rt::Value(order), rt::Value(recno)});
  }

  // A failed size check returns from this helper only, and the test goes on.
  static void expectState(const rt::Value& saved, const std::string& alias, int order, long recno) {
    const rt::Array& elements = saved.arr();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].text(), alias);
    EXPECT_EQ(elements[1].num(), order);
    EXPECT_EQ(elements[2].num(), recno);
  }

  // Opens param.dbf exclusive under PARAM, the current work area.
  static void openParam() { ASSERT_TRUE(qzv::NUSE({"param", rt::Value(), true}).logical()); }

  // Makes OTHER current, so that a restore has something to undo.
  static void wanderOff() {
    // OTHER is opened on the first call only and reused afterwards.
    if (tables::SELECT("OTHER") == 0) hold("other.dbf", "OTHER", true);
    tables::DBSELECTAREA("OTHER");
  }
};

TEST_F(WorkAreaStateTest, FreeWorkAreaSavesAsEmptyAliasOrderAndRecord) {
  // With no table open, the state is an empty alias, order 0 and record 0.
  expectState(qzv::SAVESETDB({}), "", 0, 0);
}

TEST_F(WorkAreaStateTest, RestoreSelectsTheAliasOrderAndRecordSaved) {
  makeIndex("param.dbf", "param.cdx", "BYCODE", "CODE");
  makeIndex("param.dbf", "param.cdx", "BYNAME", "NAME");
  struct RoundTrip {
    int order;
    long recno;
  };
  for (const RoundTrip& saved : {RoundTrip{2, 3}, RoundTrip{0, 2}, RoundTrip{1, 1}}) {
    SCOPED_TRACE("order " + std::to_string(saved.order) + ", record " + std::to_string(saved.recno));
    openParam();
    tables::DBSETORDER(saved.order);
    tables::DBGOTO(saved.recno);
    const rt::Value kept = qzv::SAVESETDB({});
    expectState(kept, "PARAM", saved.order, saved.recno);

    // Order, record and work area are all moved away from what was saved, so each restored value
    // can be seen.
    tables::DBSETORDER(saved.order == 1 ? 2 : 1);
    tables::DBGOBOTTOM();
    wanderOff();
    EXPECT_TRUE(qzv::RESTSETDB({kept}).isNil());
    EXPECT_EQ(tables::ALIAS(), "PARAM");
    EXPECT_EQ(tables::INDEXORD(), saved.order);
    EXPECT_EQ(tables::RECNO(), saved.recno);
  }
}

TEST_F(WorkAreaStateTest, RestoreReachesARecordDeletedSinceTheSave) {
  // With SET DELETED on, the restore still lands on record 2 after it is deleted, instead of
  // skipping past it.
  rt::settings().deleted = true;
  openParam();
  tables::DBGOTO(2);
  const rt::Value kept = qzv::SAVESETDB({});
  tables::DBDELETE();
  tables::DBGOTOP();
  wanderOff();

  qzv::RESTSETDB({kept});
  EXPECT_EQ(tables::RECNO(), 2);
  EXPECT_TRUE(tables::DELETED());
}

TEST_F(WorkAreaStateTest, RestorePastTheLastRecordStandsAtTheEnd) {
  openParam();
  tables::DBGOTO(3);
  const rt::Value kept = qzv::SAVESETDB({});
  tables::DBCLOSEAREA();
  // The table now has one record, so the saved record 3 lies past its end, as does record 0. Both
  // leave the area at LASTREC() + 1 with EOF true.
  makeTable("param.dbf", {{30, "B"}});  // the table has shrunk meanwhile
  openParam();
  tables::DBGOTOP();

  for (const rt::Value& saved : {kept, state("PARAM", 0, 0)}) {
    wanderOff();
    qzv::RESTSETDB({saved});
    EXPECT_EQ(tables::ALIAS(), "PARAM");
    EXPECT_TRUE(tables::EOF_());
    EXPECT_EQ(tables::RECNO(), tables::LASTREC() + 1);
  }
}

TEST_F(WorkAreaStateTest, OrderThatNoLongerExistsLeavesNaturalOrder) {
  openParam();
  wanderOff();
  // Order 5 does not exist, so the area stays in natural order while record 2 is still reached.
  EXPECT_TRUE(qzv::RESTSETDB({state("PARAM", 5, 2)}).isNil());
  EXPECT_EQ(tables::ALIAS(), "PARAM");
  EXPECT_EQ(tables::INDEXORD(), 0);
  EXPECT_EQ(tables::RECNO(), 2);
}

// An order or record number that no int or long holds counts as the nearest
// one it holds, which no table reaches; not a number counts as 0.
TEST_F(WorkAreaStateTest, NumbersBeyondAnyOrderOrRecordStandAtTheEndInNaturalOrder) {
  openParam();
  for (double beyond : {1e300, -1e300, std::nan("")}) {
    SCOPED_TRACE(beyond);
    // Each round starts on record 2, so standing at the end shows that the restore moved the
    // record.
    tables::DBGOTO(2);
    wanderOff();
    EXPECT_TRUE(qzv::RESTSETDB({rt::Value::array({rt::Value("PARAM"), rt::Value(beyond), rt::Value(beyond)})}).isNil());
    EXPECT_EQ(tables::ALIAS(), "PARAM");
    EXPECT_EQ(tables::INDEXORD(), 0);
    EXPECT_TRUE(tables::EOF_());
  }
}

TEST_F(WorkAreaStateTest, AliasNotOpenIsARunTimeError) {
  // A state saved with no table open has an empty alias. Like an alias not in use, it raises a
  // missing-alias error and leaves OTHER selected.
  const rt::Value savedFromFreeArea = qzv::SAVESETDB({});
  openParam();
  wanderOff();
  for (const rt::Value& saved : {savedFromFreeArea, state("GONE", 0, 1)}) {
    SCOPED_TRACE(saved.arr()[0].text());
    const rt::Error error = runtimeError([&] { qzv::RESTSETDB({saved}); });
    EXPECT_EQ(error.genCode, rt::GenCode::NoAlias) << error.message();
    EXPECT_EQ(tables::ALIAS(), "OTHER");
  }
}

TEST_F(WorkAreaStateTest, StateOfTheWrongShapeIsAnArgumentError) {
  openParam();
  // RESTSETDB wants one array of three elements: a text alias, then two numbers. Anything else is
  // an argument error naming RESTSETDB.
  const rt::Args calls[] = {
      {},
      {"PARAM"},
      {rt::Value::array({rt::Value("PARAM"), rt::Value(0)})},
      {rt::Value::array({rt::Value("PARAM"), rt::Value("1"), rt::Value(1)})},
      {rt::Value::array({rt::Value(1), rt::Value(0), rt::Value(1)})},
  };
  for (const rt::Args& args : calls) {
    const rt::Error error = runtimeError([&] { qzv::RESTSETDB(args); });
    EXPECT_EQ(error.genCode, rt::GenCode::Argument) << error.message();
    EXPECT_EQ(error.operation, "RESTSETDB");
  }
}

}  // namespace
