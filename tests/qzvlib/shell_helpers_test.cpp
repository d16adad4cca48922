/*
 * Tests ABRIRWEB and ENVIOEMAIL, which hand an address to the host's address opener, and
 * CREATEOBJECT, which builds an OLE object from a registered class. The fixture replaces the
 * opener with a lambda that notes each address in `opened` and answers with handlerTakesIt, so no
 * address is really opened. Counter counts how many objects CREATEOBJECT builds and how many are
 * still alive. Argument errors are checked through the fixture's expectArgumentError.
 */
#include "QZVLIBOO/shell_helpers.h"

#include "gui/shell.h"
#include "os/ole.h"
#include "host/host.h"
#include "throwing_runtime.h"

namespace {

// Addresses handed to the desktop are noted instead of opened.
class ShellHelpersTest : public ThrowingRuntimeTest {
 protected:
  void TearDown() override {
    // Two tests register Test.Counter, so TearDown passes a null factory for it after each test.
    os::registerOleClass("Test.Counter", nullptr);
    ThrowingRuntimeTest::TearDown();
  }

  std::vector<std::string> opened;
  bool handlerTakesIt = true;

 private:
  // The opener reads handlerTakesIt at call time, so a test can change it after construction. It
  // is declared after both members, so they are built before it.
  host::Override opener_{{.addressOpener = [this](const std::string& address) {
    opened.push_back(address);
    return handlerTakesIt;
  }}};
};

struct AddressCase {
  rt::Procedure procedure;
  const char* address;
  const char* opened;
};

TEST_F(ShellHelpersTest, AddressesReachTheHandlerAsOneCompleteUrl) {
  const AddressCase cases[] = {
      {qzv::ABRIRWEB, "https://example.com/a?b=1&c=2", "https://example.com/a?b=1&c=2"},
      {qzv::ABRIRWEB, "www.example.com", "http://www.example.com"},
      {qzv::ABRIRWEB, "mailto:ventas@example.com", "mailto:ventas@example.com"},
      {qzv::ENVIOEMAIL, "ventas@example.com", "mailto:ventas@example.com"},
      {qzv::ENVIOEMAIL, "a@b.com?subject=Hola Se\xf1or", "mailto:a@b.com?subject=Hola%20Se%C3%B1or"},
      {qzv::ENVIOEMAIL, "--version", "mailto:--version"},  // its prefix keeps it an address
      {qzv::ENVIOEMAIL, "", "mailto:"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.address);
    opened.clear();
    EXPECT_TRUE(c.procedure({c.address}).isNil());
    EXPECT_EQ(opened, std::vector<std::string>{c.opened});
  }
}

TEST_F(ShellHelpersTest, AWebAddressThatIsNoUrlOpensNothing) {
  // A text starting with a dash, an empty text, a text with quotes and a semicolon, and a
  // javascript: address are all turned down without reaching the opener. Each call still returns
  // nil.
  for (const char* address : {"--version", "--gpu-launcher=/tmp/x", "-", "", "\"x\" & rm -rf ~; y",
                              "javascript:alert(1)"}) {
    SCOPED_TRACE(address);
    EXPECT_TRUE(qzv::ABRIRWEB({address}).isNil());
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(ShellHelpersTest, ARefusedRequestIsNotReported) {
  // The opener reports a refusal, yet both procedures return nil without an error. The count of
  // two shows that both reached the opener.
  handlerTakesIt = false;
  EXPECT_TRUE(qzv::ABRIRWEB({"https://nowhere.example"}).isNil());
  EXPECT_TRUE(qzv::ENVIOEMAIL({"x"}).isNil());
  EXPECT_EQ(opened.size(), 2u);
}

// `made` counts constructions and `alive` counts instances not yet destroyed. Both are static, so
// each test resets them first.
class Counter : public rt::Object {
 public:
  static inline int made = 0;
  static inline int alive = 0;
  Counter() { ++made, ++alive; }
  ~Counter() override { --alive; }
  std::string className() const override { return "Counter"; }
};

TEST_F(ShellHelpersTest, CreateobjectMakesTheObjectAndReleasesItAtOnce) {
  Counter::made = Counter::alive = 0;
  os::registerOleClass("Test.Counter", [] { return std::make_shared<Counter>(); });
  // The lowercase name still finds the class registered as Test.Counter. `made` at 1 with `alive`
  // at 0 shows the object was built and then not kept.
  EXPECT_TRUE(qzv::CREATEOBJECT({"test.counter"}).isNil());
  EXPECT_EQ(Counter::made, 1);
  EXPECT_EQ(Counter::alive, 0);
}

TEST_F(ShellHelpersTest, CreateobjectOfAnythingButATextMakesNothing) {
  Counter::made = 0;
  os::registerOleClass("Test.Counter", [] { return std::make_shared<Counter>(); });
  // No argument, nil, a number, or an array holding the class name all return nil without an error
  // and without calling the factory.
  for (const rt::Args& args : {rt::Args{}, rt::Args{rt::Value()}, rt::Args{5}, rt::Args{rt::Value::array({"Test.Counter"})}})
    EXPECT_TRUE(qzv::CREATEOBJECT(args).isNil());
  EXPECT_EQ(Counter::made, 0);
}

TEST_F(ShellHelpersTest, CreateobjectOfAnUnknownClassIsTheOleError) {
  try {
    qzv::CREATEOBJECT({"Nobody.Here"});
    ADD_FAILURE() << "no error";
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.genCode, rt::GenCode::Ole);
    EXPECT_EQ(error.description, "Invalid class string");
    // The first entry of the call chain names the procedure that failed.
    EXPECT_EQ(error.callChain.front(), "CREATEOBJECT");
  }
}

TEST_F(ShellHelpersTest, AddressesMustBeTexts) {
  for (rt::Procedure procedure : {qzv::ABRIRWEB, qzv::ENVIOEMAIL}) {
    // Both empty arguments and a number count as argument errors.
    for (const rt::Args& args : {rt::Args{}, rt::Args{42}}) expectArgumentError(procedure, args);
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(ShellHelpersTest, AreCalledByName) {
  qzv::registerShellHelperProcedures();
  rt::call("abrirweb", {"https://example.com"});
  rt::call("EnvioEmail", {"a@b.c"});
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com", "mailto:a@b.c"}));
  // Called by name with no argument, CREATEOBJECT returns nil, just as when called directly.
  EXPECT_TRUE(rt::call("CREATEOBJECT", {}).isNil());
}

}  // namespace
