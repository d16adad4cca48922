// Every run-time error reaches the error handler exactly once, however deep
// below the procedure's boundary it was made, whether the handler settles
// it, throws it back or ends the program.
#include <functional>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "QZVLIBOO/QZVLIBOO.h"
#include "gui/procedures.h"
#include "support/runtime_fixture.h"
#include "host/host.h"
#include "runtime/procedure_call.h"
#include "support/temp_folder.h"
#include "tables/tables.h"

namespace {

// Builds one field row for DBCREATE: the name, the type, the length and a fourth element of 0.
rt::Value field(const char* name, const char* type, int length) {
  return rt::Value::array({rt::Value(name), rt::Value(type), rt::Value(length), rt::Value(0)});
}

class ErrorRoadTest : public RuntimeTest {
 protected:
  // For the fixture's lifetime, fatal errors are shown through a presenter that does nothing.
  host::Override quietFatal_{{.fatalPresenter = [](const rt::Error&) {}}};

  void SetUp() override {
    RuntimeTest::SetUp();
    qzv::registerProcedures();
    gui::registerProcedures();
    tables::DBCREATE("people", rt::Value::array({field("NAME", "C", 10)}));
  }
  // Closes every table and reselects area 1 so the next test starts from a clean table state.
  void TearDown() override {
    tables::DBCLOSEALL();
    tables::DBSELECTAREA(1);
    RuntimeTest::TearDown();
  }

  TempFolder folder_;
};

struct Case {
  const char* what;
  std::function<void()> prepare;
  std::function<void()> operation;
  // When true, the standard handler settles the error, the operation returns, and NETERR is set;
  // otherwise the handler ends the process.
  bool refusal;  // settled by the standard handler, which then sets NETERR
};

// Each operation raises one error at a different depth: in table calls, in an expression evaluated
// by LOCATE, in a window or library procedure, at an unregistered name, or as bad_alloc thrown
// inside a procedure body.
const Case kCases[] = {
    {"a structure that is no array", [] {}, [] { tables::DBCREATE("u", rt::Value(5)); }, false},
    {"an order named by a logical", [] { ASSERT_TRUE(tables::DBUSEAREA(true, "people", "", false)); },
     [] { tables::ORDSETFOCUS(rt::Value(true)); }, false},
    {"a shared open refused by an exclusive one", [] { ASSERT_TRUE(tables::DBUSEAREA(true, "people", "mine", false)); },
     [] { EXPECT_FALSE(tables::DBUSEAREA(true, "people", "theirs", true)); }, true},
    {"an append refused by another area's table lock",
     [] {
       ASSERT_TRUE(tables::DBUSEAREA(true, "people", "mine", true));
       ASSERT_TRUE(tables::FLOCK());
       ASSERT_TRUE(tables::DBUSEAREA(true, "people", "theirs", true));
     },
     [] { EXPECT_FALSE(tables::DBAPPEND()); }, true},
    {"a variable unknown to a search's expression",
     [] {
       ASSERT_TRUE(tables::DBUSEAREA(true, "people", "", false));
       ASSERT_TRUE(tables::DBAPPEND());
     },
     [] { tables::LOCATE("NOSUCHVAR = 1"); }, false},
    {"an argument error of a window procedure", [] {}, [] { rt::call("MSGSTOP", {rt::Value(5)}); }, false},
    {"an argument error of a library procedure", [] {}, [] { rt::call("NAPPEND", {rt::Value("x")}); }, false},
    {"a procedure called by a name nobody registered", [] {}, [] { rt::call("NOSUCHPROCEDURE"); }, false},
    {"memory exhausted below a procedure", [] {},
     [] { rt::procedure("NOMEMORY", {}, [](const rt::Arguments&) -> rt::Value { throw std::bad_alloc(); }); }, false},
};

TEST_F(ErrorRoadTest, AHandlerThatThrowsTheErrorBackIsCalledOnce) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The exclusive-open and FLOCK cases would leave areas open, which would interfere with the
    // next case's prepare step.
    tables::DBCLOSEALL();
    c.prepare();
    int calls = 0;
    {
      // This handler rethrows the error, so the error must come out of the operation as rt::Error.
      // A count of 1 shows that no outer layer handled the rethrown error a second time.
      host::Override counting({.errorHandler = [&calls](const rt::Error& error) {
        ++calls;
        throw error;
      }});
      EXPECT_THROW(c.operation(), rt::Error);
    }
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(ErrorRoadTest, TheStandardHandlerIsCalledOnceAndSettlesOnlyRefusals) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    tables::DBCLOSEALL();
    c.prepare();
    // Clears NETERR so a refusal in the previous case cannot make this case's check pass.
    rt::setNetErr(false);
    int calls = 0;
    bool ended = false;
    {
      host::Override counting({.errorHandler = [&calls](const rt::Error& error) {
        ++calls;
        rt::standardErrorHandler(error);
      }});
      // Ending the program surfaces as rt::ProcessEnded with exit code 1; a refusal returns
      // normally instead.
      try {
        c.operation();
      } catch (const rt::ProcessEnded& end) {
        ended = true;
        EXPECT_EQ(end.exitCode, 1);
      }
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ended, !c.refusal);
    EXPECT_EQ(rt::netErr(), c.refusal);
  }
}

}  // namespace
