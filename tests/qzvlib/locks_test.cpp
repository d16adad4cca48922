#include "QZVLIBOO/locks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "QZVLIBOO/QZVLIBOO.h"
#include "gui/application.h"
#include "gui/definitions.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/windows.h"
#include "host/host.h"
#include "support/manual_timers.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "tables/tables.h"
#include "support/toolkit_start.h"

namespace {

using Moment = std::chrono::steady_clock::time_point;
using gui::Answer;
using gui::MessageBoxKind;
using std::chrono::milliseconds;

// ---- Another user in a second process --------------------------------------
//
// Forked before the window toolkit starts any thread, it keeps the table
// open in a process of its own and takes or gives back locks on request, one
// line per request and one line of answer ("1" done, "0" refused).

void serveOtherUser(int requests, int answers) {
  ::_exit(rt::runProgram([&] {
  FILE* in = ::fdopen(requests, "r");
  char line[4096];
  while (std::fgets(line, sizeof line, in)) {
    std::string request(line);
    if (!request.empty() && request.back() == '\n') request.pop_back();
    bool done = true;
    const char kind = request.empty() ? '?' : request[0];
    const std::string operand = request.size() > 2 ? request.substr(2) : "";
    if (kind == 'o') {
      tables::DBCLOSEALL();
      done = tables::DBUSEAREA(true, operand, "OTRO", true);
    } else if (kind == 't') {
      done = tables::FLOCK();
    } else if (kind == 'r') {
      tables::DBGOTO(std::stol(operand));
      done = tables::RLOCK();
    } else if (kind == 'u') {
      tables::DBUNLOCK();
    } else if (kind == 'c') {
      tables::DBCLOSEALL();
    }
    const char* answer = done ? "1\n" : "0\n";
    if (::write(answers, answer, 2) != 2) break;
  }
  }));
}

class OtherProcessServer {
 public:
  void start() {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      serveOtherUser(toChild[0], fromChild[1]);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    requests_ = toChild[1];
    answers_ = fromChild[0];
  }

  void stop() {
    if (pid_ <= 0) return;
    ::close(requests_);
    ::close(answers_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Sends one request and returns the answer; a dead server fails the test.
  bool ask(const std::string& request) {
    std::string line = request + "\n";
    if (::write(requests_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      ADD_FAILURE() << "the other process is gone";
      return false;
    }
    char answer[2];
    if (::read(answers_, answer, 2) != 2) {
      ADD_FAILURE() << "the other process gave no answer to " << request;
      return false;
    }
    return answer[0] == '1';
  }

 private:
  pid_t pid_ = -1;
  int requests_ = -1;
  int answers_ = -1;
};

OtherProcessServer& otherProcess() {
  static OtherProcessServer server;
  return server;
}

// Forks the other user's process, then starts the window toolkit (offscreen)
// once for the whole run, in that order.
class LocksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    otherProcess().start();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    startToolkit("qzvlib_locks_tests");
  }
  void TearDown() override { otherProcess().stop(); }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new LocksEnvironment);

// ---- Another user, as the tests see it ---------------------------------------

class OtherUser {
 public:
  virtual ~OtherUser() = default;
  virtual void open(const std::string& file) = 0;
  virtual bool lockTable() = 0;
  virtual bool lockRecord(long recno) = 0;
  virtual void release() = 0;
  virtual void close() = 0;
};

class OtherProcessUser : public OtherUser {
 public:
  void open(const std::string& file) override { ASSERT_TRUE(otherProcess().ask("o " + file)); }
  bool lockTable() override { return otherProcess().ask("t"); }
  bool lockRecord(long recno) override { return otherProcess().ask("r " + std::to_string(recno)); }
  void release() override { otherProcess().ask("u"); }
  void close() override { otherProcess().ask("c"); }
};

// A second work area of this process on the same table, which the engine
// treats as another user. Every request gives the caller's work area back.
class OtherWorkAreaUser : public OtherUser {
 public:
  void open(const std::string& file) override {
    const int caller = tables::SELECT();
    ASSERT_TRUE(tables::DBUSEAREA(true, file, "OTRO", true));
    area_ = tables::SELECT();
    tables::DBSELECTAREA(caller);
  }
  bool lockTable() override {
    return inArea([] { return tables::FLOCK(); });
  }
  bool lockRecord(long recno) override {
    return inArea([recno] {
      tables::DBGOTO(recno);
      return tables::RLOCK();
    });
  }
  void release() override {
    inArea([] {
      tables::DBUNLOCK();
      return true;
    });
  }
  void close() override {
    inArea([] {
      tables::DBCLOSEAREA();
      return true;
    });
  }

 private:
  bool inArea(const std::function<bool()>& action) {
    const int caller = tables::SELECT();
    tables::DBSELECTAREA(area_);
    const bool result = action();
    tables::DBSELECTAREA(caller);
    return result;
  }

  int area_ = 0;
};

// ---- What the user saw and what the engine was asked -------------------------

// One entry of the order of events: a box shown, or an append refused.
struct Event {
  char what;  // 'Q' question, 'I' information, 'T' refused append try
  Moment when;  // on the program's clock
};

// Answers every box in place of a person: `answer` decides from the box's
// number (1 for the first) and its record, and may act as the user's
// colleague would (release the other user's lock).
class Responder {
 public:
  using Policy = std::function<Answer(int number, const gui::MessageBoxRecord& box)>;

  explicit Responder(std::vector<Event>& events) : events_(events) {}

  void answer(Policy policy) { policy_ = std::move(policy); }

  std::vector<gui::MessageBoxRecord> boxes;

 private:
  std::vector<Event>& events_;
  Policy policy_;
  host::Override inForce_{{.messageBoxResponder = [this](const gui::MessageBoxRecord& box) {
    boxes.push_back(box);
    events_.push_back({box.kind == MessageBoxKind::Info ? 'I' : 'Q', rt::clock().steadyNow()});
    return policy_ ? policy_(static_cast<int>(boxes.size()), box)
                   : (box.kind == MessageBoxKind::YesNo ? Answer::Yes : Answer::Ok);
  }}};
};

std::string kinds(const std::vector<Event>& events) {
  std::string letters;
  for (const Event& event : events) letters += event.what;
  return letters;
}

// A shared table PAR (opened under the alias "par") of two named records in
// work area 1, current, and another user on the same table; the error
// handler notes every append that another user's lock refused. The
// program's clock moves only by the pauses it makes, so the time between
// two events is exactly the pauses between them.
class LocksTest : public RuntimeTest {
 protected:
  ManualTime time_;

  void SetUp() override {
    RuntimeTest::SetUp();
    qzv::registerProcedures();
    rt::Array structure{rt::Value::array({"NOMBRE", "C", 10, 0})};
    tables::DBCREATE("par", rt::Value::array(structure));
    openOurs(true);
    for (const char* name : {"UNO", "DOS"}) {
      ASSERT_TRUE(tables::DBAPPEND());
      tables::fieldPut("NOMBRE", name);
    }
    tables::DBUNLOCK();
    tables::DBGOTO(1);
  }

  void TearDown() override {
    if (other_) other_->close();
    tables::DBCLOSEALL();
    RuntimeTest::TearDown();
  }

  void openOurs(bool shared) {
    tables::DBCLOSEALL();
    tables::DBSELECTAREA(1);
    ASSERT_TRUE(tables::DBUSEAREA(false, "par", "par", shared));
    ours_ = tables::SELECT();
  }

  void withOtherUser(std::unique_ptr<OtherUser> user) {
    other_ = std::move(user);
    other_->open((folder_.path() / "par.dbf").string());
  }

  // Every procedure here leaves the caller's work area current.
  void expectOursCurrent() { EXPECT_EQ(tables::SELECT(), ours_); }

  std::vector<const Event*> refusedAppends() const {
    std::vector<const Event*> tries;
    for (const Event& event : events_)
      if (event.what == 'T') tries.push_back(&event);
    return tries;
  }

  TempFolder folder_;
  std::vector<Event> events_;
  host::Override handler_{{.errorHandler = [this](const rt::Error& error) {
    if (error.genCode == rt::GenCode::AppendLock) events_.push_back({'T', rt::clock().steadyNow()});
    return rt::standardErrorHandler(error);
  }}};
  Responder responder_{events_};
  std::unique_ptr<OtherUser> other_;
  int ours_ = 0;
};

using Procedure = rt::Value (*)(const rt::Args&);

// One call of a procedure, named for the failure message.
struct Call {
  const char* name;
  Procedure procedure;
  rt::Args args;
};

// ---- Without another user ----------------------------------------------------

TEST_F(LocksTest, ExclusiveTableLocksAndAppendsAtFirstTryWithoutBoxes) {
  openOurs(false);
  const Call cases[] = {
      {"LOCKFILE", qzv::LOCKFILE, {}},      {"LOCKFILE 1", qzv::LOCKFILE, {1}}, {"GETRLOCK", qzv::GETRLOCK, {}},
      {"GETRLOCK 1", qzv::GETRLOCK, {1}},   {"NFLOCK", qzv::NFLOCK, {}},        {"NRLOCK", qzv::NRLOCK, {}},
      {"NAPPEND", qzv::NAPPEND, {}},        {"NAPPEND 1 .F.", qzv::NAPPEND, {1, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.procedure(c.args).logical());
    expectOursCurrent();
  }
  EXPECT_EQ(tables::LASTREC(), 4);
  EXPECT_TRUE(responder_.boxes.empty());
  EXPECT_TRUE(events_.empty());
}

// A count of 0 or less makes no try: the locks are free, and still the
// result is false.
TEST_F(LocksTest, CountOfZeroOrLessReturnsFalseWithoutATry) {
  const Call cases[] = {
      {"NFLOCK 0", qzv::NFLOCK, {0}},       {"LOCKFILE 0", qzv::LOCKFILE, {0}},
      {"NRLOCK 0", qzv::NRLOCK, {0}},       {"GETRLOCK -1", qzv::GETRLOCK, {-1}},
      {"NFLOCK -2", qzv::NFLOCK, {-2}},     {"NAPPEND -1", qzv::NAPPEND, {-1}},
      {"NAPPEND -1 .F.", qzv::NAPPEND, {-1, false, "?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.procedure(c.args).logical());
    expectOursCurrent();
  }
  EXPECT_EQ(tables::LASTREC(), 2);
  EXPECT_EQ(tables::RECNO(), 1);
  EXPECT_TRUE(responder_.boxes.empty());
  EXPECT_TRUE(qzv::LOCKFILE({1}).logical());
}

TEST_F(LocksTest, WrongArgumentTypeIsARunTimeError) {
  const Call cases[] = {
      {"LOCKFILE text", qzv::LOCKFILE, {"3"}},
      {"GETRLOCK logical", qzv::GETRLOCK, {true}},
      {"NFLOCK date", qzv::NFLOCK, {rt::makeDate(2024, 1, 2)}},
      {"NRLOCK text", qzv::NRLOCK, {""}},
      {"NAPPEND tries text", qzv::NAPPEND, {"3"}},
      {"NAPPEND ask text", qzv::NAPPEND, {3, "S"}},
      {"NAPPEND question number", qzv::NAPPEND, {3, true, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("ErrorLog.htm");
    try {
      c.procedure(c.args);
      ADD_FAILURE() << "no run-time error";
    } catch (const rt::ProcessEnded& ended) {
      EXPECT_EQ(ended.exitCode, 1);
    }
    std::ifstream log("ErrorLog.htm");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Argument error"), std::string::npos);
    EXPECT_TRUE(refusedAppends().empty());
    openOurs(true);
  }
  EXPECT_EQ(tables::LASTREC(), 2);
  for (const auto& box : responder_.boxes) EXPECT_EQ(box.kind, MessageBoxKind::Stop);
}

TEST_F(LocksTest, NoTableInTheCurrentWorkAreaEndsTheProcessAtTheFirstTry) {
  const Call cases[] = {
      {"LOCKFILE 3", qzv::LOCKFILE, {3}},
      {"GETRLOCK", qzv::GETRLOCK, {}},
      {"NAPPEND", qzv::NAPPEND, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tables::DBSELECTAREA(0);
    ASSERT_FALSE(tables::USED());
    EXPECT_THROW(c.procedure(c.args), rt::ProcessEnded);
  }
  for (const auto& box : responder_.boxes) EXPECT_EQ(box.kind, MessageBoxKind::Stop);
}

TEST_F(LocksTest, ProceduresAreCalledByName) {
  for (const char* name : {"LOCKFILE", "getrlock", "NFLOCK", "NRLOCK"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(rt::call(name, {2}).logical());
  }
  EXPECT_TRUE(rt::call("NAPPEND").logical());
  EXPECT_EQ(tables::LASTREC(), 3);
}

// ---- With another user ----------------------------------------------------------

enum class Holder { OtherProcess, OtherWorkArea };

void PrintTo(Holder holder, std::ostream* out) {
  *out << (holder == Holder::OtherProcess ? "another process" : "another work area");
}

class LocksWithOtherUserTest : public LocksTest, public ::testing::WithParamInterface<Holder> {
 protected:
  void SetUp() override {
    LocksTest::SetUp();
    if (GetParam() == Holder::OtherProcess)
      withOtherUser(std::make_unique<OtherProcessUser>());
    else
      withOtherUser(std::make_unique<OtherWorkAreaUser>());
  }

  // The other user takes record 1 or the whole table; the boxes of an
  // earlier case are forgotten.
  bool otherHolds(bool recordLock) {
    responder_.boxes.clear();
    return recordLock ? other_->lockRecord(1) : other_->lockTable();
  }

  // Consecutive events of `tries` are one half-second pause apart.
  static void expectHalfSecondApart(const std::vector<const Event*>& tries, size_t from, size_t to) {
    for (size_t i = from + 1; i < to; ++i)
      EXPECT_EQ(tries[i]->when - tries[i - 1]->when, milliseconds(500)) << "between tries " << i << " and " << i + 1;
  }
};

struct CountedLockCase {
  const char* name;
  Procedure procedure;
  rt::Args args;
  bool recordLock;  // else the table lock
  const char* question;
};

const CountedLockCase kCountedLocks[] = {
    {"NRLOCK", qzv::NRLOCK, {}, true, "Registro en PAR bloqueado por otro usuario, Reintenta (S/N)?"},
    {"NRLOCK NIL", qzv::NRLOCK, {rt::Value()}, true, "Registro en PAR bloqueado por otro usuario, Reintenta (S/N)?"},
    {"GETRLOCK 3", qzv::GETRLOCK, {3}, true, "Registro en PAR bloqueado por otro usuario, Reintenta (S/N)?"},
    {"NFLOCK", qzv::NFLOCK, {}, false, "Archivo PAR bloqueado por otro usuario, Reintenta (S/N)?"},
    {"LOCKFILE 3", qzv::LOCKFILE, {3}, false, "Archivo PAR bloqueado por otro usuario, Reintenta (S/N)?"},
    // The table lock is refused by another user's record lock too.
    {"NFLOCK against a record", qzv::NFLOCK, {}, true, "Archivo PAR bloqueado por otro usuario, Reintenta (S/N)?"},
};

// The colleague frees the lock right after the third question: a fourth
// try would succeed, so false shows that the third Yes made none.
TEST_P(LocksWithOtherUserTest, CountedLockAnsweredYesTriesThreeTimesThenFails) {
  for (const auto& c : kCountedLocks) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(otherHolds(c.recordLock));
    responder_.answer([&](int number, const gui::MessageBoxRecord&) {
      if (number == 3) other_->release();
      return Answer::Yes;
    });
    EXPECT_FALSE(c.procedure(c.args).logical());
    expectOursCurrent();
    ASSERT_EQ(responder_.boxes.size(), 3u);
    for (const auto& box : responder_.boxes) {
      EXPECT_EQ(box.kind, MessageBoxKind::YesNo);
      EXPECT_EQ(box.title, "Pregunta");
      EXPECT_EQ(box.text, c.question);
    }
    other_->release();
  }
}

TEST_P(LocksWithOtherUserTest, CountedLockAnsweredNoGivesUpAtTheFirstQuestion) {
  for (const auto& c : kCountedLocks) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(otherHolds(c.recordLock));
    responder_.answer([](int, const gui::MessageBoxRecord&) { return Answer::No; });
    EXPECT_FALSE(c.procedure(c.args).logical());
    expectOursCurrent();
    ASSERT_EQ(responder_.boxes.size(), 1u);
    EXPECT_EQ(responder_.boxes[0].text, c.question);
    other_->release();
  }
}

TEST_P(LocksWithOtherUserTest, CountedLockSucceedsAtTheTryAfterTheLockIsFreed) {
  for (const auto& c : kCountedLocks) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(otherHolds(c.recordLock));
    responder_.answer([&](int number, const gui::MessageBoxRecord&) {
      if (number == 2) other_->release();
      return Answer::Yes;
    });
    EXPECT_TRUE(c.procedure(c.args).logical());
    expectOursCurrent();
    EXPECT_EQ(responder_.boxes.size(), 2u);
    EXPECT_FALSE(c.recordLock ? other_->lockRecord(1) : other_->lockTable());
    tables::DBUNLOCK();
  }
}

struct UnlimitedLockCase {
  const char* name;
  Procedure procedure;
  rt::Args args;
  bool recordLock;
  const char* information;
};

const UnlimitedLockCase kUnlimitedLocks[] = {
    {"LOCKFILE", qzv::LOCKFILE, {}, false, "Archivo PAR bloqueado por otro usuario, [ENTER] reintenta"},
    {"LOCKFILE NIL", qzv::LOCKFILE, {rt::Value()}, false, "Archivo PAR bloqueado por otro usuario, [ENTER] reintenta"},
    {"GETRLOCK", qzv::GETRLOCK, {}, true, "Registro en PAR bloqueado por otro usuario, [ENTER] reintenta"},
};

// Only the freed lock ends the loop: an information box after each refused
// try, and the lock as soon as the other user lets go (here on the fourth
// box).
TEST_P(LocksWithOtherUserTest, UnlimitedLockWaitsThroughInformationBoxesUntilFreed) {
  for (const auto& c : kUnlimitedLocks) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(otherHolds(c.recordLock));
    responder_.answer([&](int number, const gui::MessageBoxRecord&) {
      if (number == 4) other_->release();
      return Answer::Ok;
    });
    EXPECT_TRUE(c.procedure(c.args).logical());
    expectOursCurrent();
    ASSERT_EQ(responder_.boxes.size(), 4u);
    for (const auto& box : responder_.boxes) {
      EXPECT_EQ(box.kind, MessageBoxKind::Info);
      EXPECT_EQ(box.title, "Informacion");
      EXPECT_EQ(box.text, c.information);
    }
    EXPECT_FALSE(c.recordLock ? other_->lockRecord(1) : other_->lockTable());
    tables::DBUNLOCK();
  }
}

// The colleague's release arrives as a window message (a timer's tick that
// is due when the box closes): only handling the waiting messages between
// tries lets the next try see the lock free.
TEST_P(LocksWithOtherUserTest, WindowMessagesAreHandledBetweenLockTries) {
  gui::defineWindow({.name = "vigia", .kind = gui::WindowKind::Main});
  gui::defineTimer({.name = "libera", .intervalMs = 1, .action = [this] {
                      other_->release();
                      gui::setProperty("vigia", "libera", "enabled", false);
                    }, .enabled = false});
  gui::endWindow();
  const Call cases[] = {
      {"LOCKFILE 2", qzv::LOCKFILE, {2}},
      {"LOCKFILE", qzv::LOCKFILE, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(otherHolds(false));
    responder_.answer([](int, const gui::MessageBoxRecord& box) {
      gui::setProperty("vigia", "libera", "enabled", true);
      rt::pause(0.05);
      return box.kind == MessageBoxKind::YesNo ? Answer::Yes : Answer::Ok;
    });
    EXPECT_TRUE(c.procedure(c.args).logical());
    EXPECT_EQ(responder_.boxes.size(), 1u);
    tables::DBUNLOCK();
  }
  gui::resetWindows();
}

// Try, pause, try, pause, try, question; Yes starts the next series of
// three, No gives up with nothing added and the record where it was.
TEST_P(LocksWithOtherUserTest, AppendTriesThreeTimesHalfASecondApartThenAsks) {
  ASSERT_TRUE(other_->lockTable());
  tables::DBGOTO(2);
  responder_.answer([](int number, const gui::MessageBoxRecord&) { return number == 1 ? Answer::Yes : Answer::No; });
  EXPECT_FALSE(qzv::NAPPEND({}).logical());
  expectOursCurrent();
  EXPECT_TRUE(rt::netErr());
  EXPECT_EQ(tables::LASTREC(), 2);
  EXPECT_EQ(tables::RECNO(), 2);
  EXPECT_EQ(kinds(events_), "TTTQTTTQ");
  const auto tries = refusedAppends();
  ASSERT_EQ(tries.size(), 6u);
  expectHalfSecondApart(tries, 0, 3);
  expectHalfSecondApart(tries, 3, 6);
  for (const auto& box : responder_.boxes) {
    EXPECT_EQ(box.kind, MessageBoxKind::YesNo);
    EXPECT_EQ(box.title, "Pregunta");
    EXPECT_EQ(box.text, "ARCHIVO PAR OCUPADO EN APPEND;REINTENTA ?");
  }
}

// Without asking more: try, pause, try, pause, try, pause, false.
TEST_P(LocksWithOtherUserTest, AppendWithoutAskingMorePausesAfterEachTryAndFails) {
  ASSERT_TRUE(other_->lockTable());
  const Moment start = rt::clock().steadyNow();
  EXPECT_FALSE(qzv::NAPPEND({rt::Value(), false}).logical());
  const Moment end = rt::clock().steadyNow();
  expectOursCurrent();
  EXPECT_EQ(kinds(events_), "TTT");
  const auto tries = refusedAppends();
  ASSERT_EQ(tries.size(), 3u);
  expectHalfSecondApart(tries, 0, 3);
  EXPECT_EQ(end - tries[2]->when, milliseconds(500));
  EXPECT_EQ(end - start, milliseconds(1500));
  EXPECT_EQ(tables::LASTREC(), 2);
}

struct AppendQuestionCase {
  const char* name;
  rt::Args args;
  const char* series;
  const char* question;
};

// Emptiness decides the defaults: 0 tries means 3, an empty or blank
// question the default text.
TEST_P(LocksWithOtherUserTest, AppendDefaultsAreDecidedByEmptiness) {
  const AppendQuestionCase cases[] = {
      {"0 tries", {0}, "TTTQ", "ARCHIVO PAR OCUPADO EN APPEND;REINTENTA ?"},
      {"blank question", {1, rt::Value(), "   "}, "TQ", "ARCHIVO PAR OCUPADO EN APPEND;REINTENTA ?"},
      {"empty question", {1, true, ""}, "TQ", "ARCHIVO PAR OCUPADO EN APPEND;REINTENTA ?"},
      {"own question", {2, true, "Tabla ocupada; sigo?"}, "TTQ", "Tabla ocupada; sigo?"},
  };
  ASSERT_TRUE(other_->lockTable());
  responder_.answer([](int, const gui::MessageBoxRecord&) { return Answer::No; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    responder_.boxes.clear();
    EXPECT_FALSE(qzv::NAPPEND(c.args).logical());
    EXPECT_EQ(kinds(events_), c.series);
    ASSERT_EQ(responder_.boxes.size(), 1u);
    EXPECT_EQ(responder_.boxes[0].text, c.question);
    EXPECT_EQ(responder_.boxes[0].title, "Pregunta");
  }
}

// While it asks, the question sees NAPPEND's private variables; the host's
// variable of the same name is hidden meanwhile and back afterwards.
TEST_P(LocksWithOtherUserTest, AppendKeepsItsStateInPrivatesGoneWhenItReturns) {
  rt::Frame host("HOST");
  rt::declarePublic("INTENTOS", "del host");
  ASSERT_TRUE(other_->lockTable());
  std::vector<std::string> seen;
  responder_.answer([&](int, const gui::MessageBoxRecord&) {
    seen = {rt::STR(rt::findVar("INTENTOS")->num(), 3, 0), rt::STR(rt::findVar("NORIGTRIES")->num(), 3, 0),
            rt::findVar("LASKMORE")->logical() ? "T" : "F", rt::findVar("NMENSAJE")->text(),
            rt::findVar("LRETURN")->logical() ? "T" : "F"};
    return Answer::No;
  });
  EXPECT_FALSE(qzv::NAPPEND({2}).logical());
  EXPECT_EQ(seen, (std::vector<std::string>{"  0", "  2", "T", "ARCHIVO PAR OCUPADO EN APPEND;REINTENTA ?", "F"}));
  EXPECT_EQ(rt::findVar("INTENTOS")->text(), "del host");
  for (const char* name : {"LASKMORE", "NMENSAJE", "NORIGTRIES", "LRETURN"}) EXPECT_FALSE(rt::isVisible(name)) << name;
}

// The other user lets go while the question is up: Yes starts a new series
// whose first try appends.
TEST_P(LocksWithOtherUserTest, AppendSucceedsInTheSeriesAfterTheLockIsFreed) {
  ASSERT_TRUE(other_->lockTable());
  responder_.answer([&](int, const gui::MessageBoxRecord&) {
    other_->release();
    return Answer::Yes;
  });
  EXPECT_TRUE(qzv::NAPPEND({}).logical());
  expectOursCurrent();
  EXPECT_FALSE(rt::netErr());
  EXPECT_EQ(kinds(events_), "TTTQ");
  EXPECT_EQ(tables::LASTREC(), 3);
  EXPECT_EQ(tables::RECNO(), 3);
}

// The new record is blank, current and locked; the earlier record locks of
// the work area are given up.
TEST_P(LocksWithOtherUserTest, SuccessfulAppendLeavesTheNewRecordCurrentAndLocked) {
  for (long recno : {1L, 2L}) {
    tables::DBGOTO(recno);
    ASSERT_TRUE(qzv::NRLOCK({}).logical());
  }
  EXPECT_TRUE(qzv::NAPPEND({}).logical());
  expectOursCurrent();
  EXPECT_EQ(tables::RECNO(), 3);
  EXPECT_EQ(tables::LASTREC(), 3);
  EXPECT_EQ(tables::fieldGet("NOMBRE").text(), std::string(10, ' '));
  EXPECT_TRUE(responder_.boxes.empty());
  EXPECT_FALSE(other_->lockRecord(3));
  EXPECT_TRUE(other_->lockRecord(1));
  EXPECT_TRUE(other_->lockRecord(2));
}

INSTANTIATE_TEST_SUITE_P(Holders, LocksWithOtherUserTest,
                         ::testing::Values(Holder::OtherProcess, Holder::OtherWorkArea),
                         [](const ::testing::TestParamInfo<Holder>& info) {
                           return info.param == Holder::OtherProcess ? "OtherProcess" : "OtherWorkArea";
                         });

}  // namespace
