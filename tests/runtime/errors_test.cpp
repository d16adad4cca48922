/*
 * Tests how the run time settles or ends errors raised under rt::guarded boundaries. An unsettled
 * error is written to the top of ErrorLog.htm, HTML-escaped and with the call chain, and shown
 * through the host's fatal presenter. The program then ends by throwing rt::ProcessEnded with exit
 * code 1. A sharing-violation refusal on open or append-lock is settled instead: it sets the
 * network-error flag and returns the fallback value the caller passed. rt::runProgram turns each
 * way of ending into an exit code, and standard C++ exceptions that reach a boundary follow the
 * same road.
 */
#include "runtime/error.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sstream>

#include "host/host.h"
#include "runtime/memvars.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "support/throwing_handler.h"

namespace {

namespace fs = std::filesystem;

class ErrorsTest : public RuntimeTest {
 protected:
  // Each test gets its own TempFolder, made after the runtime fixture's setup and removed before
  // its teardown. log() and the existence checks use the relative name ErrorLog.htm.
  void SetUp() override {
    RuntimeTest::SetUp();
    folder_.emplace();
  }
  void TearDown() override {
    folder_.reset();
    RuntimeTest::TearDown();
  }
  static std::string log() {
    std::ifstream in("ErrorLog.htm", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  // Held in an optional so the folder's lifetime sits inside SetUp and TearDown rather than around
  // the whole fixture.
  std::optional<TempFolder> folder_;
};

// An error of kind `code` thrown from below a boundary, allowing a default
// as `canDefault` says.
rt::Error errorOf(rt::GenCode code, int osCode, bool canDefault) {
  // Builds the error directly so that genCode, osCode and canDefault can be set; the guarded
  // lambdas only rethrow it.
  rt::Error error("Failure", "OP");
  error.genCode = code;
  error.osCode = osCode;
  error.canDefault = canDefault;
  return error;
}

TEST_F(ErrorsTest, UnsettledErrorLogsOnTopEscapedAndEndsWithOne) {
  {
    // Writes an earlier entry so the test can check that the new entry is written above it.
    std::ofstream("ErrorLog.htm") << "OLDER ENTRY";
  }
  std::vector<std::string> shown;
  {
    host::Override presenter({.fatalPresenter = [&](const rt::Error& e) { shown.push_back(e.message()); }});
    try {
      rt::Frame outer("MAIN");
      rt::Frame inner("GENERARCSR");
      rt::guarded("OP", [] { throw rt::Error("Bad <thing> & \"more\"", "OP"); });
      FAIL() << "a fatal error returned";
    } catch (const rt::ProcessEnded& ended) {
      EXPECT_EQ(ended.exitCode, 1);
    }
  }
  std::string text = log();
  EXPECT_NE(text.find("Bad &lt;thing&gt; &amp; &quot;more&quot;"), std::string::npos);
  // The call chain is listed innermost first, so GENERARCSR comes before MAIN, and the whole new
  // entry comes before the older one.
  EXPECT_LT(text.find("GENERARCSR"), text.find("MAIN"));
  EXPECT_LT(text.find("GENERARCSR"), text.find("OLDER ENTRY"));
  ASSERT_EQ(shown.size(), 1u);
  // The presenter receives the unescaped message, while the log holds the escaped form.
  EXPECT_NE(shown[0].find("Bad <thing>"), std::string::npos);
}

TEST_F(ErrorsTest, SettledRefusalsGiveTheOperationsRefusalResult) {
  for (rt::GenCode code : {rt::GenCode::Open, rt::GenCode::AppendLock}) {
    // The flag is cleared before each code, so each case must set it again. With canDefault true
    // and a sharing-violation code, guarded returns its third argument -1 instead of ending, and
    // no log file is written.
    rt::setNetErr(false);
    const rt::Error refused = errorOf(code, rt::kSharingViolation, true);
    EXPECT_EQ(rt::guarded("OP", [&]() -> int { throw refused; }, -1), -1) << int(code);
    EXPECT_TRUE(rt::netErr()) << int(code);
  }
  EXPECT_FALSE(fs::exists("ErrorLog.htm"));
}

TEST_F(ErrorsTest, OpenErrorWithOtherCodeIsFatal) {
  // The same open error with any OS code other than a sharing violation is not settled: the
  // program ends and the log is written.
  const rt::Error denied = errorOf(rt::GenCode::Open, 13, true);
  EXPECT_THROW(rt::guarded("OP", [&] { throw denied; }), rt::ProcessEnded);
  EXPECT_TRUE(fs::exists("ErrorLog.htm"));
}

TEST_F(ErrorsTest, AHandlerThatLetsAnErrorWithoutDefaultPassEndsTheProgram) {
  int calls = 0;
  // The handler returns without throwing, but the error has canDefault false, so there is no
  // default to continue with. The boundary still ends the program after exactly one handler call.
  host::Override counting({.errorHandler = [&](const rt::Error&) { ++calls; }});
  const rt::Error argument = errorOf(rt::GenCode::Argument, 0, false);
  EXPECT_THROW(rt::guarded("OP", [&] { throw argument; }), rt::ProcessEnded);
  EXPECT_EQ(calls, 1);
}

TEST_F(ErrorsTest, TheProgramsEntryGivesTheExitCodeOfItsEnd) {
  // A normal return gives 0 and endProcess gives its own code. A fatal error gives 1, whether it
  // is raised with no boundary or thrown back through one by a handler.
  EXPECT_EQ(rt::runProgram([] {}), 0);
  EXPECT_EQ(rt::runProgram([] { rt::endProcess(3); }), 3);
  host::Override quiet({.fatalPresenter = [](const rt::Error&) {}});
  EXPECT_EQ(rt::runProgram([] { rt::argumentError("OP", "no boundary on the way"); }), 1);
  ThrowingErrorHandler throwing;
  EXPECT_EQ(rt::runProgram([] { rt::guarded("OP", [] { rt::argumentError("OP", "thrown back"); }); }), 1);
}

TEST_F(ErrorsTest, AStandardExceptionAtABoundaryTakesTheErrorRoad) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    const char* description;
  };
  // reserve beyond max_size throws std::length_error and at() past the end throws
  // std::out_of_range. Both show as Unexpected failure, while bad_alloc shows as Out of memory.
  const Case cases[] = {
      {"memory exhausted", [] { throw std::bad_alloc(); }, "Out of memory"},
      {"a length beyond a container's", [] { std::string().reserve(std::string().max_size() + 1); }, "Unexpected failure"},
      {"a position out of range", [] { (void)std::string("ab").at(5); }, "Unexpected failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the log keeps each case's log checks to that case's own entry.
    fs::remove("ErrorLog.htm");
    std::vector<rt::Error> shown;
    int handled = 0;
    // The handler counts the call and then passes the error to the standard handler, which must
    // end the program for the catch below to run.
    host::Override seen({.errorHandler = [&](const rt::Error& error) {
                           ++handled;
                           rt::standardErrorHandler(error);
                         },
                         .fatalPresenter = [&](const rt::Error& error) { shown.push_back(error); }});
    try {
      rt::Frame frame("GENERARCSR");
      rt::guarded("OP", c.fail);
      ADD_FAILURE() << "the boundary returned";
    } catch (const rt::ProcessEnded& ended) {
      EXPECT_EQ(ended.exitCode, 1);
    }
    EXPECT_EQ(handled, 1);
    ASSERT_EQ(shown.size(), 1u);
    // The description must begin with the expected text; more text may follow it.
    EXPECT_EQ(shown[0].description.find(c.description), 0u) << shown[0].description;
    EXPECT_EQ(shown[0].operation, "OP");
    EXPECT_NE(log().find(c.description), std::string::npos);
    EXPECT_NE(log().find("GENERARCSR"), std::string::npos);
    // With no boundary on the way, the program's entry takes the same road.
    EXPECT_EQ(rt::runProgram(c.fail), 1);
    EXPECT_EQ(shown.size(), 2u);
  }
}

}  // namespace
