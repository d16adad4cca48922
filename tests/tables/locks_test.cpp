// Two work areas of one process on one table conflict as two users would;
// the tests between processes are in shared_use_test.cpp.
#include <functional>
#include <vector>

#include "host/host.h"
#include "tables_fixture.h"

using namespace tables;

// Each test starts with a closed three-record table people, so it opens its own areas under the
// aliases it needs.
class LocksTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    makePeople("people", {"Ana", "Bea", "Cid"});
    // Closing the area makePeople left open keeps that area from holding the table against the
    // tests' opens.
    DBCLOSEAREA();
  }
  // Opens the table in a new area under `alias`; returns the open's result.
  static bool open(const std::string& alias, bool shared) { return DBUSEAREA(true, "people", alias, shared); }
};

TEST_F(LocksTest, ExclusiveAndSharedOpensRefuseEachOther) {
  struct Case {
    bool firstShared, secondShared, granted;
  };
  // Only two shared opens can stand together; an exclusive open, whether first or second, refuses
  // the other.
  for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}, Case{false, false, false}}) {
    ASSERT_TRUE(open("one", c.firstShared));
    // The network-error flag is cleared before each second open, so only that open can set it.
    rt::setNetErr(false);
    EXPECT_EQ(open("two", c.secondShared), c.granted);
    EXPECT_EQ(rt::netErr(), !c.granted);
    if (!c.granted) {
      // A refused open still moves to the new area, number 2, and leaves it empty.
      EXPECT_FALSE(USED()) << "a refused open leaves a free work area current";
      EXPECT_EQ(SELECT(), 2);
    }
    // Closing both areas and then clearing the flag gives the next case a fresh start.
    DBCLOSEALL();
    rt::setNetErr(false);
  }
  // An exclusive open succeeds only if the last case left no area holding the table.
  EXPECT_TRUE(open("one", false)) << "closing released the table";
}

TEST_F(LocksTest, RecordAndTableLocksRefuseOtherUsers) {
  ASSERT_TRUE(open("one", true));
  ASSERT_TRUE(open("two", true));
  DBSELECTAREA("one");
  DBGOTO(2);
  // Area one holds record 2; from here on, areas one and two act as two users.
  ASSERT_TRUE(RLOCK());
  DBSELECTAREA("two");
  DBGOTO(2);
  EXPECT_FALSE(RLOCK());
  // A table lock is refused while another area holds any record.
  EXPECT_FALSE(FLOCK());
  DBGOTO(1);
  EXPECT_TRUE(RLOCK()) << "another record is free";
  DBSELECTAREA("one");
  // The refusal runs both ways: two's lock on record 1 now keeps one from the table lock.
  EXPECT_FALSE(FLOCK()) << "two holds record 1";
  DBUNLOCK();
  DBSELECTAREA("two");
  DBUNLOCK();
  // With both areas unlocked, two gets the whole table.
  EXPECT_TRUE(FLOCK());
  DBSELECTAREA("one");
  DBGOTO(3);
  // Under two's table lock, one can lock no record.
  EXPECT_FALSE(RLOCK());
  rt::setNetErr(false);
  // A refused append leaves the table at three records and the area on record 3.
  EXPECT_FALSE(DBAPPEND()) << "the table lock of another user refuses an append";
  EXPECT_TRUE(rt::netErr());
  EXPECT_EQ(LASTREC(), 3);
  EXPECT_EQ(RECNO(), 3) << "the record stays where it was";
  DBSELECTAREA("two");
  // This append adds record 4.
  EXPECT_TRUE(DBAPPEND()) << "the holder of the table lock appends";
  EXPECT_FALSE(rt::netErr());
  // DBUNLOCKALL drops two's table lock so that one can append next.
  DBUNLOCKALL();
  DBSELECTAREA("one");
  EXPECT_TRUE(DBAPPEND());
  // Record 5 follows the record 4 that two appended.
  EXPECT_EQ(RECNO(), 5);
}

TEST_F(LocksTest, AnAppendLocksTheNewRecordAndReleasesTheOthers) {
  ASSERT_TRUE(open("one", true));
  ASSERT_TRUE(open("two", true));
  DBSELECTAREA("one");
  DBGOTO(1);
  // The lock on record 1 is taken before the append.
  ASSERT_TRUE(RLOCK());
  ASSERT_TRUE(DBAPPEND());
  EXPECT_EQ(RECNO(), 4);
  // The append locked the new record 4, so this shared-mode write needs no RLOCK.
  fieldPut("NAME", rt::Value("Dan"));  // locked: no error
  // The commit lets area two, reading the same file, see the written name.
  DBCOMMIT();
  DBSELECTAREA("two");
  DBGOTO(1);
  EXPECT_TRUE(RLOCK()) << "record 1 was released by the append";
  DBGOTO(4);
  EXPECT_EQ(rt::RTRIM(fieldGet("NAME").text()), "Dan") << "the other area reads what was written";
  EXPECT_FALSE(RLOCK()) << "the new record is locked by its appender";
}

// The addition lock refuses only another user's addition lock: record and
// table locks and appends stand beside it either way. Unlocking and
// closing release it.
TEST_F(LocksTest, TheAdditionLockRefusesOnlyAnotherAddition) {
  ASSERT_TRUE(open("one", true));
  ASSERT_TRUE(open("two", true));
  DBSELECTAREA("one");
  ASSERT_TRUE(lockAdditions());
  // Asking again for a lock the area already holds is granted.
  EXPECT_TRUE(lockAdditions()) << "held already";
  DBSELECTAREA("two");
  EXPECT_FALSE(lockAdditions());
  DBGOTO(1);
  // While one holds the addition lock, two may still lock a record, append and lock the table.
  EXPECT_TRUE(RLOCK());
  EXPECT_TRUE(DBAPPEND());
  DBUNLOCK();
  // The append released two's lock on record 1 and DBUNLOCK released the lock on the new record,
  // so the table lock is granted beside one's addition lock.
  EXPECT_TRUE(FLOCK());
  DBSELECTAREA("one");
  DBUNLOCK();
  DBSELECTAREA("two");
  DBUNLOCK();
  // After DBUNLOCK in both areas, two gets the addition lock that one held.
  ASSERT_TRUE(lockAdditions()) << "DBUNLOCK released it";
  DBSELECTAREA("one");
  EXPECT_FALSE(lockAdditions());
  DBSELECTAREA("two");
  unlockAdditions();
  DBSELECTAREA("one");
  ASSERT_TRUE(lockAdditions()) << "unlockAdditions released it";
  // Closing one's area drops its addition lock too.
  DBCLOSEAREA();
  DBSELECTAREA("two");
  EXPECT_TRUE(lockAdditions()) << "closing released it";
}

TEST_F(LocksTest, AnExclusiveTableGrantsEveryLock) {
  ASSERT_TRUE(open("one", false));
  EXPECT_TRUE(FLOCK());
  EXPECT_TRUE(RLOCK());
  // DBGOTO(0) moves to the end-of-file position, and the exclusive open grants even that
  // position's lock.
  DBGOTO(0);
  EXPECT_TRUE(RLOCK()) << "even at the end";
  EXPECT_TRUE(lockAdditions());
  EXPECT_TRUE(DBAPPEND());
  EXPECT_FALSE(rt::netErr());
}

TEST_F(LocksTest, ATableInUseIsNotReplaced) {
  ASSERT_TRUE(open("one", true));
  // DBCREATE over a table another area has open fails with a Create error and leaves its three
  // records as they were.
  expectError([] { DBCREATE("people", structure({field("OTHER", "C", 3)})); }, "in use by another user", rt::GenCode::Create);
  EXPECT_EQ(LASTREC(), 3);
  DBCLOSEAREA();
  // Once the area is closed, the same DBCREATE replaces the table: no records and the single field
  // OTHER.
  DBCREATE("people", structure({field("OTHER", "C", 3)}));
  ASSERT_TRUE(open("one", true));
  EXPECT_EQ(LASTREC(), 0);
  EXPECT_EQ(FIELDNAME(1), "OTHER");
}

// Every refusal travels one road: a refused open or append is handed to the
// handler once, as an error it may settle, and gives false with the
// network-error flag set; a refused lock is the lock's own result and never
// reaches the handler; DBAPP, which has no result to tell a refusal by, makes
// a source kept from it an error that cannot be settled.
TEST_F(LocksTest, EachRefusalTakesItsOneRoad) {
  // LockResult: the operation gives false and nothing reaches the handler. Settled: one settleable
  // error, a false result and the flag set. Unsettled: one error that cannot be settled, thrown
  // out of the operation.
  enum class Road { LockResult, Settled, Unsettled };
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<bool()> operation;
    Road road;
    rt::GenCode code;
  };
  // Leaves area two current on record 2 while area one holds that record.
  const auto holdRecord2 = [] {
    ASSERT_TRUE(open("one", true));
    DBGOTO(2);
    ASSERT_TRUE(RLOCK());
    ASSERT_TRUE(open("two", true));
    DBGOTO(2);
  };
  // Leaves area two current on record 2 while area one holds the whole table.
  const auto holdTable = [] {
    ASSERT_TRUE(open("one", true));
    ASSERT_TRUE(FLOCK());
    ASSERT_TRUE(open("two", true));
    DBGOTO(2);
  };
  const Case cases[] = {
      {"a shared open of a table held exclusive", [] { ASSERT_TRUE(open("one", false)); },
       [] { return open("two", true); }, Road::Settled, rt::GenCode::Open},
      {"an exclusive open of a table in shared use", [] { ASSERT_TRUE(open("one", true)); },
       [] { return open("two", false); }, Road::Settled, rt::GenCode::Open},
      {"an append under another area's table lock", holdTable, [] { return DBAPPEND(); }, Road::Settled,
       rt::GenCode::AppendLock},
      {"a table lock while another area holds a record", holdRecord2, [] { return FLOCK(); }, Road::LockResult,
       rt::GenCode::None},
      {"a record lock of a record another area holds", holdRecord2, [] { return RLOCK(); }, Road::LockResult,
       rt::GenCode::None},
      {"a record lock under another area's table lock", holdTable, [] { return RLOCK(); }, Road::LockResult,
       rt::GenCode::None},
      {"appending from a table held exclusive",
       [] {
         // Area one holds people exclusive; then an empty copy with one NAME field is opened and
         // made current, to append into.
         ASSERT_TRUE(open("one", false));
         DBCREATE("copy", structure({field("NAME", "C", 20)}));
         ASSERT_TRUE(DBUSEAREA(true, "copy", "", false));
       },
       [] {
         DBAPP("people");
         // DBAPP gives no result, so this case reports true; only the handler and the throw show
         // the refusal.
         return true;
       },
       Road::Unsettled, rt::GenCode::Open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Closes the previous case's areas and their locks before this case is prepared.
    DBCLOSEALL();
    c.prepare();
    rt::setNetErr(false);
    std::vector<rt::Error> handed;
    bool result = true;
    bool thrown = false;
    {
      // The handler records every error; an error that cannot be settled is rethrown so the catch
      // below sees it, and the others are passed on to the standard handler.
      host::Override counting({.errorHandler = [&handed](const rt::Error& error) {
        handed.push_back(error);
        if (!error.canDefault) throw error;
        rt::standardErrorHandler(error);
      }});
      try {
        result = c.operation();
      } catch (const rt::Error&) {
        thrown = true;
      }
    }
    // Lock refusals end here: false, no error handed over and no network-error flag.
    if (c.road == Road::LockResult) {
      EXPECT_FALSE(result);
      EXPECT_TRUE(handed.empty());
      EXPECT_FALSE(rt::netErr());
      continue;
    }
    // Exactly one error per refusal; a second one would mean the refusal was reported twice.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].genCode, c.code);
    // canDefault is what separates a settleable refusal from the DBAPP one.
    EXPECT_EQ(handed[0].canDefault, c.road == Road::Settled);
    EXPECT_EQ(thrown, c.road == Road::Unsettled);
    EXPECT_EQ(rt::netErr(), c.road == Road::Settled);
    if (c.road == Road::Settled) {
      EXPECT_FALSE(result);
      // Refused opens also carry the sharing-violation OS code.
      if (c.code == rt::GenCode::Open) {
        EXPECT_EQ(handed[0].osCode, rt::kSharingViolation);
      }
    }
  }
  DBCLOSEALL();
  // An exclusive open after closing everything succeeds only if no case left a lock or an open
  // area behind.
  EXPECT_TRUE(open("one", false)) << "no refusal left a lock behind";
}
