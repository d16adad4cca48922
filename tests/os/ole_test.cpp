/*
 * Tests the OLE class registry of os/ole.h. Factories registered under a program identifier are
 * found without regard to case, and createOleObject either returns what the factory makes or
 * raises an rt::Error shaped like the one Windows reports. Sheet objects count themselves through
 * a shared int, so a test can see when each one is destroyed. TearDown registers a null factory
 * for both identifiers, so no test's registration carries over into the next.
 */
#include "os/ole.h"

#include "host/host.h"
#include "support/runtime_fixture.h"
#include "support/throwing_handler.h"

namespace {

class Sheet : public rt::Object {
 public:
  // The counter goes up on construction and down on destruction, so it always equals the number of
  // live Sheets made with it.
  explicit Sheet(int& alive) : alive_(alive) { ++alive_; }
  ~Sheet() override { --alive_; }
  std::string className() const override { return "Sheet"; }

 private:
  int& alive_;
};

class OleTest : public RuntimeTest {
 protected:
  ThrowingErrorHandler throwing_;

  void TearDown() override {
    os::registerOleClass("Test.Sheet", nullptr);
    os::registerOleClass("Test.Broken", nullptr);
    RuntimeTest::TearDown();
  }

  // The error that creating `programId` raises.
  static rt::Error failureOf(const std::string& programId) {
    try {
      os::createOleObject(programId);
    } catch (const rt::Error& error) {
      return error;
    }
    ADD_FAILURE() << "no error for " << programId;
    // Reached only when nothing was thrown; the empty error makes the caller's own checks fail
    // too.
    return rt::Error("");
  }

  int alive = 0;
};

TEST_F(OleTest, RegisteredIdentifiersMakeObjectsWithoutRegardToCase) {
  os::registerOleClass("Test.Sheet", [this] { return std::make_shared<Sheet>(alive); });
  for (const char* id : {"Test.Sheet", "TEST.SHEET", "test.sheet"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(os::isOleClassRegistered(id));
    rt::ObjectRef object = os::createOleObject(id);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->className(), "Sheet");
    // Each loop pass destroys its object when the ObjectRef leaves scope, so the count is back to
    // one for every identifier.
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);  // each object went with its last reference
}

TEST_F(OleTest, AnUnknownIdentifierFailsAsWindowsDescribesIt) {
  // Test.Sheet is unknown here because this test registers nothing and TearDown removed the
  // earlier registration.
  for (const char* id : {"Nobody.Here", "", "Test.Sheet"}) {
    SCOPED_TRACE(id);
    const rt::Error error = failureOf(id);
    EXPECT_EQ(error.description, "Invalid class string");
    EXPECT_EQ(error.genCode, rt::GenCode::Ole);
    EXPECT_EQ(error.subsystem, "TOLEAUTO");
    EXPECT_EQ(error.operation, "TOLEAUTO:NEW");
    EXPECT_EQ(error.osCode, os::kOleInvalidClassString);
    ASSERT_EQ(error.args.size(), 1u);
    EXPECT_EQ(error.args[0].text(), id);
  }
}

TEST_F(OleTest, AFactoryWithoutAnObjectIsAServerThatFailedToStart) {
  os::registerOleClass("Test.Broken", [] { return rt::ObjectRef(); });
  const rt::Error error = failureOf("Test.Broken");
  EXPECT_EQ(error.description, "Server execution failed");
  EXPECT_EQ(error.osCode, os::kOleServerExecFailure);
}

TEST_F(OleTest, ASettledFailureGivesNoObject) {
  // The overriding handler returns instead of throwing, which settles the error, and
  // createOleObject then gives a null reference.
  host::Override settling({.errorHandler = [](const rt::Error&) {}});
  EXPECT_EQ(os::createOleObject("Nobody.Here"), nullptr);
}

TEST_F(OleTest, RegisteringAgainReplacesAndAnEmptyFactoryRemoves) {
  int other = 0;
  os::registerOleClass("Test.Sheet", [this] { return std::make_shared<Sheet>(alive); });
  // The second spelling names the same identifier and replaces the first factory, so only the
  // other counter rises.
  os::registerOleClass("TEST.SHEET", [&other] { return std::make_shared<Sheet>(other); });
  rt::ObjectRef object = os::createOleObject("Test.Sheet");
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(other, 1);
  object.reset();
  os::registerOleClass("test.sheet", nullptr);
  EXPECT_FALSE(os::isOleClassRegistered("Test.Sheet"));
  EXPECT_EQ(failureOf("Test.Sheet").description, "Invalid class string");
}

}  // namespace
