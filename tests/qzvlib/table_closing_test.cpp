/*
 * Tests the library's procedures that close tables or release their locks: CIERRA, ALVOLVER,
 * ALSALIR and MYUNLOCK. Each test starts with a.dbf and b.dbf open shared under A and B, with
 * record 1 of each locked by this program. Other users are simulated by asAnotherUser, which opens
 * a file in a separate work area. That view shows whether a lock was released and whether a
 * pending field change reached the file.
 */
#include "QZVLIBOO/tables.h"
#include "table_fixture.h"

namespace {

// Two tables, each opened shared by "this program" under A and B with their
// first record locked; other users are other work areas on the same files.
class ClosingTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    makeTable("a.dbf", {{1, "A1"}, {2, "A2"}});
    makeTable("b.dbf", {{1, "B1"}, {2, "B2"}});
    // Holding comes after both makeTable calls because makeTable opens its file exclusive and
    // would fail if A or B already had the file open.
    hold("a.dbf", "A", true);
    hold("b.dbf", "B", true);
    lockFirstRecord("A");
    lockFirstRecord("B");
  }

  // Leaves `alias` as the current work area, which the MYUNLOCK test relies on to make A current
  // after writing in B. An ASSERT here aborts only this helper, not the calling test.
  static void lockFirstRecord(const std::string& alias) {
    tables::DBSELECTAREA(alias);
    tables::DBGOTO(1);
    ASSERT_TRUE(tables::RLOCK());
  }

  // Whether another user could lock record `recno` of `file` now.
  static bool othersCanLock(const std::string& file, long recno) {
    // Stays false when the shared open is refused, so a refused open reads as "cannot lock" and is
    // also flagged by the EXPECT.
    bool locked = false;
    EXPECT_TRUE(asAnotherUser(file, [&] {
      tables::DBGOTO(recno);
      locked = tables::RLOCK();
    }));
    return locked;
  }

  // The NAME of record `recno` of `file` as another user reads it from the
  // file.
  static std::string nameOnDisk(const std::string& file, long recno) {
    std::string name;
    EXPECT_TRUE(asAnotherUser(file, [&] {
      tables::DBGOTO(recno);
      // NAME is C 10, so the stored value is space-padded and must be trimmed before comparing.
      name = rt::ALLTRIM(tables::fieldGet("NAME").text());
    }));
    return name;
  }
};

TEST_F(ClosingTest, CierraWritesAndClosesEveryTableAndTurnsIndexOpeningOn) {
  // Starts off so the test can see that CIERRA turns automatic index opening back on.
  rt::settings().autoOpen = false;
  tables::DBSELECTAREA("B");
  // The change to B's locked record 1 is still pending; nameOnDisk later proves that closing wrote
  // it to the file.
  tables::fieldPut("NAME", rt::Value("CHANGED"));
  // The current work area number survives the close even though no table is left in it (USED is
  // false).
  const int current = tables::SELECT();

  EXPECT_TRUE(qzv::CIERRA({}).isNil());
  EXPECT_EQ(tables::SELECT("A"), 0);
  EXPECT_EQ(tables::SELECT("B"), 0);
  EXPECT_EQ(tables::SELECT(), current);
  EXPECT_FALSE(tables::USED());
  EXPECT_TRUE(rt::settings().autoOpen);
  EXPECT_EQ(nameOnDisk("b.dbf", 1), "CHANGED");
  EXPECT_TRUE(othersCanLock("b.dbf", 1));
}

TEST_F(ClosingTest, AlvolverReleasesEveryLockAndKeepsTheTablesOpen) {
  rt::settings().autoOpen = false;
  tables::DBSELECTAREA("B");
  // A table lock on B on top of the record lock; record 2 is then checked so that only the table
  // lock could block the other user.
  ASSERT_TRUE(tables::FLOCK());
  tables::DBSELECTAREA("A");

  EXPECT_TRUE(qzv::ALVOLVER({}).isNil());
  EXPECT_TRUE(othersCanLock("a.dbf", 1));
  EXPECT_TRUE(othersCanLock("b.dbf", 2));
  EXPECT_EQ(tables::ALIAS(), "A");
  EXPECT_NE(tables::SELECT("B"), 0);
  EXPECT_TRUE(rt::settings().autoOpen);
}

TEST_F(ClosingTest, AlsalirHidesDeletedRecordsTurnsSoftSeekOffAndIndexOpeningOn) {
  rt::settings().deleted = false;
  rt::settings().softSeek = true;
  rt::settings().autoOpen = false;
  EXPECT_TRUE(qzv::ALSALIR({}).isNil());
  EXPECT_TRUE(rt::settings().deleted);
  EXPECT_FALSE(rt::settings().softSeek);
  EXPECT_TRUE(rt::settings().autoOpen);
}

TEST_F(ClosingTest, MyunlockWithAnyArgumentReleasesEveryWorkArea) {
  struct UnlockCase {
    const char* call;
    rt::Args args;
    bool othersReleased;
  };
  // Without an argument, or with NIL, only the current area (A) is released and B keeps its record
  // lock. Any other value, .F. included, releases every area.
  const UnlockCase cases[] = {
      {"MYUNLOCK()", {}, false},        {"MYUNLOCK(NIL)", {rt::Value()}, false},
      {"MYUNLOCK(.F.)", {false}, true}, {"MYUNLOCK(.T.)", {true}, true},
      {"MYUNLOCK('x')", {"x"}, true},
  };
  int written = 0;
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(c.call);
    // A distinct value each round, so the disk check cannot pass on a value left by an earlier
    // case.
    const std::string name = "WRITTEN" + std::to_string(++written);
    // B is relocked every round because an earlier case may have released it; the fieldPut then
    // goes to B, and A is made current last.
    lockFirstRecord("B");
    tables::fieldPut("NAME", rt::Value(name));
    lockFirstRecord("A");

    EXPECT_TRUE(qzv::MYUNLOCK(c.args).isNil());
    EXPECT_TRUE(othersCanLock("a.dbf", 1));
    EXPECT_EQ(othersCanLock("b.dbf", 1), c.othersReleased);
    // Committed whether unlocked or not.
    EXPECT_EQ(nameOnDisk("b.dbf", 1), name);
    EXPECT_EQ(tables::ALIAS(), "A");
  }
}

TEST_F(ClosingTest, MyunlockOfTheCurrentWorkAreaNeedsATable) {
  // Leaves the current work area without a table, so MYUNLOCK with no argument has no area to
  // release and must raise NoTable.
  tables::DBSELECTAREA(0);
  const rt::Error error = runtimeError([] { qzv::MYUNLOCK({}); });
  EXPECT_EQ(error.genCode, rt::GenCode::NoTable) << error.message();

  // With an argument it releases all areas and raises nothing, even though the current area is
  // empty.
  EXPECT_TRUE(qzv::MYUNLOCK({false}).isNil());
  EXPECT_TRUE(othersCanLock("a.dbf", 1));
  EXPECT_TRUE(othersCanLock("b.dbf", 1));
}

}  // namespace
