/*
 * Tests the rules for memory variables, whose names match regardless of case. A private belongs to
 * the rt::Frame that made it and is seen by that frame's callees until it ends, hiding any public
 * of the same name meanwhile. Assigning to an unknown name makes a private, and releasing a
 * private leaves a NIL that still hides. A field of the current work area, supplied by the host's
 * field reader, is read before any variable. Bad or unknown names end the program at a guarded
 * boundary.
 */
#include "runtime/memvars.h"

#include "support/runtime_fixture.h"
#include "host/host.h"

namespace {

class MemvarsTest : public RuntimeTest {};

std::string textOf(const std::string& name) { return rt::read(name).text(); }

// A callee sees its caller's private, and the private hides the public of
// the same name only while the procedure that made it runs.
TEST_F(MemvarsTest, PrivateHidesPublicForProcedureAndCalleesUntilReturn) {
  rt::declarePublic("cName", rt::Value("public"));
  {
    rt::Frame caller("CALLER");
    rt::declarePrivate("CNAME", rt::Value("private"));
    EXPECT_EQ(textOf("cname"), "private");
    {
      rt::Frame callee("CALLEE");
      EXPECT_EQ(textOf("CNAME"), "private");
      // The callee's assignment reaches the caller's private, not the public it hides.
      rt::assign("cName", rt::Value("changed by callee"));
    }
    EXPECT_EQ(textOf("CNAME"), "changed by callee");
    // isPublic reports on the visible variable, which is the private while its frame lives.
    EXPECT_FALSE(rt::isPublic("CNAME"));
  }
  EXPECT_EQ(textOf("CNAME"), "public");
  EXPECT_TRUE(rt::isPublic("cname"));
}

TEST_F(MemvarsTest, PublicDeclaredWhereCallersPrivateExistsAssignsThePrivate) {
  rt::Frame caller("CALLER");
  rt::declarePrivate("NTOTAL", rt::Value(1));
  {
    rt::Frame callee("CALLEE");
    // A public declared while a private of that name is visible only assigns the private. The
    // private keeps the 5 after the callee returns and stays private.
    rt::declarePublic("nTotal", rt::Value(5));
  }
  EXPECT_EQ(rt::read("NTOTAL").num(), 5);
  EXPECT_FALSE(rt::isPublic("NTOTAL"));
}

TEST_F(MemvarsTest, PublicWithoutValueStartsFalseAndOutlivesItsProcedure) {
  {
    rt::Frame f("MAKER");
    // Declared without a value, the public starts as logical false and survives the end of MAKER.
    rt::declarePublic("LFLAG");
  }
  ASSERT_TRUE(rt::isVisible("lflag"));
  EXPECT_FALSE(rt::read("LFLAG").logical());
}

TEST_F(MemvarsTest, AssignmentWithoutDeclarationMakesPrivateOfAssigningProcedure) {
  {
    rt::Frame f("WORKER");
    // With no declaration in place, assign makes a private owned by WORKER, which is gone once
    // that frame ends.
    rt::assign("CTEMP", rt::Value("x"));
    EXPECT_TRUE(rt::isVisible("CTEMP"));
  }
  EXPECT_FALSE(rt::isVisible("CTEMP"));
}

TEST_F(MemvarsTest, ReleaseOfPrivateLeavesNilThatStillHides) {
  rt::declarePublic("X", rt::Value("public"));
  {
    rt::Frame f("P");
    rt::declarePrivate("X", rt::Value("private"));
    // Release keeps the private as NIL, so it still hides the public until P returns.
    rt::release("X");
    EXPECT_TRUE(rt::read("X").isNil());
  }
  EXPECT_EQ(textOf("X"), "public");
  // Releasing a public removes it altogether.
  rt::release("X");
  EXPECT_FALSE(rt::isVisible("X"));
}

TEST_F(MemvarsTest, FieldOfCurrentWorkAreaComesBeforeVariable) {
  rt::declarePublic("NOMBRE", rt::Value("variable"));
  {
    // The reader does its own case folding through UPPER, so the lowercase lookup still finds the
    // field.
    host::Override reader({.fieldReader = [](const std::string& name) -> std::optional<rt::Value> {
      if (rt::UPPER(name) == "NOMBRE") return rt::Value("field");
      return std::nullopt;
    }});
    EXPECT_EQ(textOf("nombre"), "field");
  }
  EXPECT_EQ(textOf("nombre"), "variable");
}

TEST_F(MemvarsTest, UndeclaredNameIsFatalRuntimeError) {
  EXPECT_THROW(rt::guarded("TEST", [] { rt::read("NOSUCH"); }), rt::ProcessEnded);
}

TEST_F(MemvarsTest, InvalidNamesAreRefused) {
  // Empty names, a leading digit, a dot, a blank and a drive path are each refused, both by
  // isValidName and by declarePrivate at a boundary.
  for (const char* bad : {"", "1ABC", "A.B", "A B", "C:\\X"}) {
    EXPECT_FALSE(rt::isValidName(bad)) << bad;
    EXPECT_THROW(rt::guarded("TEST", [&] { rt::declarePrivate(bad); }), rt::ProcessEnded) << bad;
  }
  EXPECT_TRUE(rt::isValidName("_a1"));
}

TEST_F(MemvarsTest, CallChainListsLiveFramesInnermostFirst) {
  rt::Frame outer("MAIN");
  rt::Frame inner("GENERARCSR");
  EXPECT_EQ(rt::callChain(), (std::vector<std::string>{"GENERARCSR", "MAIN"}));
}

}  // namespace
