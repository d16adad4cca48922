// Document counters: which row a code counts on, read and write modes, the
// "@@" start number, and what another user's locks do to a write.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "QZVLIBOO/counter.h"
#include "os/files.h"
#include "support/manual_clock.h"
#include "table_fixture.h"
#include "tables/child_process.h"

namespace {

// One row of tab_comp with its text fields trimmed. The defaulted == lets whole row lists be
// compared in EXPECT_EQ.
struct CounterRow {
  std::string code;
  std::string branch;
  double number;
  std::string description;
  bool operator==(const CounterRow&) const = default;
};

// Lets gtest print CounterRow values in failure messages.
void PrintTo(const CounterRow& row, std::ostream* out) {
  *out << "{" << row.code << ", " << row.branch << ", " << row.number << ", " << row.description << "}";
}

// A field descriptor of name, type and length, with a fourth element of 0.
rt::Value field(const char* name, const char* type, int length) {
  return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(0)});
}

class CounterTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // DP13 starts false, the mode in which codes share the counter of their letter.
    // WithOwnCountersSwitchedOn sets it true, and the last test releases it.
    rt::declarePublic("DP13", rt::Value(false));
    makeCounterTable("C");
  }

  // An empty counter table whose branches are of type `branchType`.
  static void makeCounterTable(const char* branchType) {
    // DBCREATE is called again by tests that loop, giving each case an empty table with COD_SUCUR
    // of the chosen type.
    tables::DBCREATE("tab_comp", rt::Value::array({field("COD_COMP", "C", 4), field("COD_SUCUR", branchType, 4),
                                                   field("NRO_COMP", "N", 10), field("DESCRIP", "C", 20)}));
  }

  static void addRow(const std::string& code, const std::string& branch, double number) {
    // The row is appended inside asAnotherUser, and the test fails if that run does not succeed.
    ASSERT_TRUE(asAnotherUser("tab_comp", [&] {
      ASSERT_TRUE(tables::DBAPPEND());
      tables::fieldPut("COD_COMP", rt::Value(code));
      tables::fieldPut("COD_SUCUR", rt::Value(branch));
      tables::fieldPut("NRO_COMP", rt::Value(number));
    }));
  }

  // Reads every row in record order through asAnotherUser, so the check does not use the work
  // areas the code under test opens.
  static std::vector<CounterRow> rows() {
    std::vector<CounterRow> found;
    EXPECT_TRUE(asAnotherUser("tab_comp", [&] {
      for (tables::DBGOTOP(); !tables::EOF_(); tables::DBSKIP(1))
        found.push_back({rt::RTRIM(tables::fieldGet("COD_COMP").text()), rt::RTRIM(tables::fieldGet("COD_SUCUR").text()),
                         tables::fieldGet("NRO_COMP").num(), rt::RTRIM(tables::fieldGet("DESCRIP").text())});
    }));
    return found;
  }

  // Two arguments read a counter; a third argument, the number, makes the call a write.
  static double read(const std::string& code, const rt::Value& branch) {
    return qzv::TRATO_FORMUL({rt::Value(code), branch}).num();
  }
  static double write(const std::string& code, const rt::Value& branch, double number) {
    return qzv::TRATO_FORMUL({rt::Value(code), branch, rt::Value(number)}).num();
  }

  // Opens the counter table as another user in a work area of its own under
  // OTHER, on its first row; the current work area stays as it was.
  static void openAsOtherUser() { hold("tab_comp", "OTHER", true); }
  // Runs `work` in the other user's work area.
  static void inOtherUserArea(const std::function<void()>& work) {
    const int current = tables::SELECT();
    tables::DBSELECTAREA("OTHER");
    work();
    tables::DBSELECTAREA(current);
  }
};

TEST_F(CounterTest, SharedCounterIsReadUnderEveryCodeOfItsLetter) {
  EXPECT_EQ(read("FB", rt::Value("1")), 1);
  EXPECT_TRUE(rows().empty()) << "a read never adds a shared counter";

  EXPECT_EQ(write("DB", rt::Value("1"), 120), 120);
  // FB, DB and CB all read the one row stored under UB.
  for (const char* code : {"FB", "DB", "CB"}) EXPECT_EQ(read(code, rt::Value("1")), 120) << code;
  EXPECT_EQ(rows(), (std::vector<CounterRow>{{"UB", "1", 120, ""}}));
}

TEST_F(CounterTest, SharedCounterNeverGoesDown) {
  addRow("UB", "1", 120);
  // The stored 120 is kept because 100 is lower, yet the write still returns 100.
  EXPECT_EQ(write("CB", rt::Value("1"), 100), 100) << "the number passed comes back even when not stored";
  EXPECT_EQ(rows()[0].number, 120);
  EXPECT_EQ(write("CB", rt::Value("1"), 130), 130);
  EXPECT_EQ(rows()[0].number, 130);
}

TEST_F(CounterTest, WithOwnCountersSwitchedOnEveryCodeKeepsItsOwnRow) {
  rt::assign("DP13", rt::Value(true));
  write("FB", rt::Value("1"), 50);
  // With own counters the second write lowers the row from 50 to 10, unlike a shared counter.
  write("FB", rt::Value("1"), 10);
  EXPECT_EQ(rows(), (std::vector<CounterRow>{{"FB", "1", 10, "SIN DESCRIPCION"}}));
  EXPECT_EQ(read("FB", rt::Value("1")), 10);
}

TEST_F(CounterTest, FirstWriteAddsTheRowOfItsCounter) {
  struct Case {
    const char* code;
    double number;
    rt::Value description;
    CounterRow expected;
  };
  // FA and the single letters A and F go to U plus the letter with an empty description. "B|" goes
  // to U|. RE, AB and the lower-case fa keep their own code with SIN DESCRIPCION. A number of -5
  // is stored as 0 but returned as -5.
  const Case cases[] = {
      {"RE", 15, rt::Value(), {"RE", "7", 15, "SIN DESCRIPCION"}},
      {"RE", 15, rt::Value("Recibos"), {"RE", "7", 15, "Recibos"}},
      {"FA", 15, rt::Value(), {"UA", "7", 15, ""}},
      {"FA", 0, rt::Value(), {"UA", "7", 0, ""}},
      {"FA", -5, rt::Value(), {"UA", "7", 0, ""}},
      {"A", 3, rt::Value(), {"UA", "7", 3, ""}},
      {"F", 3, rt::Value(), {"UF", "7", 3, ""}},
      {"B|", 3, rt::Value(), {"U|", "7", 3, ""}},
      {"AB", 3, rt::Value(), {"AB", "7", 3, "SIN DESCRIPCION"}},
      {"fa", 3, rt::Value(), {"fa", "7", 3, "SIN DESCRIPCION"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.number));
    makeCounterTable("C");
    rt::Args args{rt::Value(c.code), rt::Value("7"), rt::Value(c.number)};
    if (!c.description.isNil()) args.push_back(c.description);
    // The return value is the number passed in every case, including the negative one.
    EXPECT_EQ(qzv::TRATO_FORMUL(args).num(), c.number);
    EXPECT_EQ(rows(), (std::vector<CounterRow>{c.expected}));
  }
}

TEST_F(CounterTest, StoredZeroOrNoRowReadsAsOne) {
  addRow("RE", "1", 0);
  EXPECT_EQ(read("RE", rt::Value("1")), 1);
  EXPECT_EQ(read("RE", rt::Value("2")), 1);
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(CounterTest, FirstReadOfTheSpecialTypeStartsItsRow) {
  // The first read of "@@" stores the start number the test expects and returns it.
  EXPECT_EQ(read("@@", rt::Value("1")), 98765432);
  EXPECT_EQ(rows(), (std::vector<CounterRow>{{"@@", "1", 98765432, ""}}));
  EXPECT_EQ(read("@@", rt::Value("1")), 98765432);
  EXPECT_EQ(rows().size(), 1u) << "the second read finds the row";
}

TEST_F(CounterTest, SpecialTypeWithALongerCodeKeepsOneRow) {
  read("@@X", rt::Value("1"));
  read("@@X", rt::Value("1"));
  EXPECT_EQ(rows(), (std::vector<CounterRow>{{"@@X", "1", 98765432, ""}}));
}

TEST_F(CounterTest, SpecialTypeRowHoldingZeroReadsItsStartNumberAndStaysOneRow) {
  addRow("@@", "1", 0);
  EXPECT_EQ(read("@@", rt::Value("1")), 98765432);
  // A row holding 0 reads as the start number, but the stored 0 is not rewritten.
  EXPECT_EQ(rows(), (std::vector<CounterRow>{{"@@", "1", 0, ""}}));
}

TEST_F(CounterTest, BranchesAreKeptApart) {
  addRow("RE", "10", 40);
  addRow("RE", "", 70);
  // The lookup for branch 1 finds the row stored with branch 10.
  EXPECT_EQ(read("RE", rt::Value("1")), 40) << "a stored text matches when it begins with the branch";
  EXPECT_EQ(read("RE", rt::Value("2")), 1);
  EXPECT_EQ(read("RE", rt::Value("")), 70) << "an empty branch is the blank branch, not any branch";
}

TEST_F(CounterTest, NumericBranchMatchesOnlyAnEqualNumber) {
  makeCounterTable("N");
  write("RE", rt::Value(10), 40);
  EXPECT_EQ(read("RE", rt::Value(10)), 40);
  EXPECT_EQ(read("RE", rt::Value(1)), 1);
}

TEST_F(CounterTest, CallersWorkAreaIsCurrentAgainOnEveryRoad) {
  makeTable("mine", {{1, "a"}});
  ASSERT_TRUE(tables::DBUSEAREA(true, "mine", "MINE", true));
  write("RE", rt::Value("1"), 5);
  EXPECT_EQ(tables::ALIAS(), "MINE");
  read("RE", rt::Value("1"));
  EXPECT_EQ(tables::ALIAS(), "MINE");
  // The counter table, opened under the alias CO, is closed after each call.
  EXPECT_EQ(tables::SELECT("CO"), 0) << "the counter table is closed again";

  tables::DBSELECTAREA(0);
  read("RE", rt::Value("1"));
  // When the caller was on a free area, that area is still free afterwards.
  EXPECT_FALSE(tables::USED());
}

TEST_F(CounterTest, TableThatCannotBeOpenedGivesOneInBothModes) {
  makeTable("mine", {{1, "a"}});
  ASSERT_TRUE(tables::DBUSEAREA(true, "mine", "MINE", true));

  // The table is held with a last argument of false, and every question is answered No. Each call
  // then gives up after one YesNo question and returns 1, including the write.
  hold("tab_comp", "OTHER", false);
  answer = [](const gui::MessageBoxRecord&) { return gui::Answer::No; };
  EXPECT_EQ(read("RE", rt::Value("1")), 1);
  EXPECT_EQ(write("RE", rt::Value("1"), 50), 1);
  EXPECT_EQ(tables::ALIAS(), "MINE");
  EXPECT_EQ(shown(gui::MessageBoxKind::YesNo).size(), 2u);
  closeAlias("OTHER");

  tables::DBSELECTAREA("MINE");
  boxes.clear();
  // With the file erased, each call shows one "not found" Info box and still returns 1.
  ASSERT_EQ(os::fileErase("tab_comp.dbf"), 0);
  EXPECT_EQ(read("RE", rt::Value("1")), 1);
  EXPECT_EQ(write("RE", rt::Value("1"), 50), 1);
  EXPECT_EQ(tables::ALIAS(), "MINE");
  ASSERT_EQ(shown(gui::MessageBoxKind::Info).size(), 2u);
  EXPECT_EQ(boxes[0].text, "Archivo TAB_COMP.dbf no encontrado... no puede seguir el programa.");
}

TEST_F(CounterTest, RecordLockedByAnotherUserStoresNothing) {
  addRow("RE", "1", 40);
  openAsOtherUser();
  // The other user locks the row the write must change, so it stays at 40.
  inOtherUserArea([] { ASSERT_TRUE(tables::RLOCK()); });

  EXPECT_EQ(write("RE", rt::Value("1"), 50), 50);
  // Three boxes come from three tries on the record lock, with the question asked after each one.
  ASSERT_EQ(boxes.size(), 3u) << "three tries, a question after each";
  EXPECT_EQ(boxes[2].text, "Registro en CO bloqueado por otro usuario, Reintenta (S/N)?");
  closeAlias("OTHER");
  EXPECT_EQ(rows()[0].number, 40);
}

TEST_F(CounterTest, SharedCounterRaisedByAnotherUserWhileWaitingForTheLockStaysUp) {
  addRow("UB", "1", 120);
  openAsOtherUser();
  inOtherUserArea([] { ASSERT_TRUE(tables::RLOCK()); });
  // While the question is open, the other user raises the counter to 200 and unlocks it. The Yes
  // answer lets the write lock the row and find 200, which is above 150.
  answer = [](const gui::MessageBoxRecord&) {
    inOtherUserArea([] {
      tables::fieldPut("NRO_COMP", rt::Value(200));
      tables::DBUNLOCK();
    });
    return gui::Answer::Yes;
  };
  EXPECT_EQ(write("FB", rt::Value("1"), 150), 150);
  closeAlias("OTHER");
  EXPECT_EQ(rows()[0].number, 200);
}

// Programs on several workstations write and read counters that do not
// exist yet, all at the same moment: each counter gets exactly one row,
// run after run, for own counters, shared counters and "@@" alike. A
// program that finds another one adding a row waits through NAPPEND's
// tries and, asked, tries again, so every program gets through.
TEST_F(CounterTest, ProgramsAddingOneCounterAtOnceMakeOneRow) {
  constexpr int kRuns = 12;
  constexpr int kPrograms = 8;
  const std::vector<std::string> counters = {"XY/1", "UA/1", "@@/1"};
  for (int run = 1; run <= kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    makeCounterTable("C");
    std::vector<std::unique_ptr<ChildProcess>> programs;
    for (int program = 1; program <= kPrograms; ++program)
      programs.push_back(std::make_unique<ChildProcess>([&, program](ChildProcess& self) {
        const std::vector<std::function<void()>> calls = {
            [&] { write("XY", rt::Value("1"), program); },
            [&] { write("FA", rt::Value("1"), program); },
            [&] { read("@@", rt::Value("1")); },
        };
        self.awaitParent();
        // Each program begins with another counter, so every one is raced.
        for (size_t step = 0; step < calls.size(); ++step) calls[(step + size_t(program)) % calls.size()]();
      }));
    for (auto& program : programs) program->tellChild();
    // A non-zero exit fails the run, and report() adds the child's output to the failure.
    for (auto& program : programs) EXPECT_EQ(program->join(), 0) << program->report();

    std::map<std::string, int> rowsPerCounter;
    for (const CounterRow& row : rows()) ++rowsPerCounter[row.code + "/" + row.branch];
    for (const std::string& counter : counters) EXPECT_EQ(rowsPerCounter[counter], 1) << counter;
    // Besides one row for each of XY, UA and @@ on branch 1, no other row may appear.
    EXPECT_EQ(rowsPerCounter.size(), counters.size()) << "no row of another counter";
  }
}

// A new row is added through NAPPEND: another user's table lock, or another
// user adding a row at that moment, keeps it out, and the user is asked as
// NAPPEND asks; declining writes nothing.
TEST_F(CounterTest, NewRowKeptOutByAnotherUsersTableLockOrAdditionWritesNothing) {
  for (const auto& [what, lock] : appendObstacles()) {
    SCOPED_TRACE(what);
    boxes.clear();
    makeCounterTable("C");
    openAsOtherUser();
    inOtherUserArea([&] { ASSERT_TRUE(lock()); });
    ManualClock clock;
    // The manual clock makes the pauses between tries take no real time while their total is still
    // measured.
    host::Override paused({.clock = &clock});
    answer = [](const gui::MessageBoxRecord&) { return gui::Answer::No; };
    EXPECT_EQ(write("XY", rt::Value("1"), 5), 5);
    EXPECT_EQ(read("@@", rt::Value("1")), 98765432);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
      EXPECT_EQ(box.kind, gui::MessageBoxKind::YesNo);
      EXPECT_EQ(box.text, "ARCHIVO CO OCUPADO EN APPEND;REINTENTA ?");
    }
    // Two calls, each with three tries and two pauses, give four pauses in 2 seconds.
    EXPECT_EQ(clock.elapsed(), std::chrono::seconds(2)) << "three tries and two pauses each";
    closeAlias("OTHER");
    EXPECT_TRUE(rows().empty());
  }
}

// Another program holds the lock of a row, as a program writing that
// counter does: a new own counter, a new shared counter and the first "@@"
// read each add their row at once, and no one is asked anything.
TEST_F(CounterTest, NewRowsAreAddedAtOnceWhileAnotherProgramHoldsARecordLock) {
  struct Case {
    const char* what;
    std::function<double()> call;
    double result;
    CounterRow added;
  };
  const std::vector<Case> cases = {
      {"own counter", [] { return write("XY", rt::Value("1"), 7); }, 7, {"XY", "1", 7, "SIN DESCRIPCION"}},
      {"shared counter", [] { return write("FA", rt::Value("1"), 5); }, 5, {"UA", "1", 5, ""}},
      {"first read of @@", [] { return read("@@", rt::Value("1")); }, 98765432, {"@@", "1", 98765432, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    makeCounterTable("C");
    addRow("RE", "1", 40);
    {
      // The lock on record 1 is held only inside this block, so the rows are checked after it is
      // released.
      RecordLockHolder writing("tab_comp", 1);
      EXPECT_EQ(c.call(), c.result);
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(rows(), (std::vector<CounterRow>{{"RE", "1", 40, ""}, c.added}));
  }
}

TEST_F(CounterTest, BadArgumentsAreRunTimeErrorsThatWriteNothing) {
  // These are: a code with no branch, an empty code, a numeric code, a logical branch, a nil
  // number, and a fourth argument that is a number.
  const std::vector<rt::Args> cases = {
      {rt::Value("RE")},
      {rt::Value(""), rt::Value("1"), rt::Value(5)},
      {rt::Value(5), rt::Value("1")},
      {rt::Value("RE"), rt::Value(true)},
      {rt::Value("RE"), rt::Value("1"), rt::Value()},
      {rt::Value("RE"), rt::Value("1"), rt::Value(5), rt::Value(3)},
  };
  for (const rt::Args& args : cases) {
    EXPECT_EQ(runtimeError([&] { qzv::TRATO_FORMUL(args); }).genCode, rt::GenCode::Argument);
  }
  EXPECT_TRUE(rows().empty());
  rt::release("DP13");
  // With DP13 released, even a valid read fails with a NoVar runtime error.
  EXPECT_EQ(runtimeError([] { read("FA", rt::Value("1")); }).genCode, rt::GenCode::NoVar);
}

}  // namespace
