/*
 * Tests the registry procedures against a store kept in files under a temporary folder, which the
 * two environment variables point to. Before each test the fixture sets those variables and turns
 * administrator rights off; tests that need rights switch them on and off themselves. The helpers
 * always pass the current-user root, so most cases read as a key path, a value name and a type
 * letter. storeFile reads the current-user store file as raw bytes, so a test can check that a
 * call left the store unchanged.
 */
#include "QZVLIBOO/registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "os/registry.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "support/throwing_handler.h"

namespace {

// Root keys as hosts pass them: plain numbers.
const rt::Value kUser(double(os::HKEY_CURRENT_USER));
// Machine root. Without administrator rights it does not open even as the empty path, so tests
// turn rights on before they use it.
const rt::Value kMachine(double(os::HKEY_LOCAL_MACHINE));
// Three levels under the current-user root. CREATEREGISTRYKEY makes all three in one call.
const char kApp[] = "Software\\Vendor\\App";

class RegistryTest : public RuntimeTest {
 protected:
  // A member, so it is in place for every test. The wrong-argument test relies on argument errors
  // reaching the test as a thrown rt::Error.
  ThrowingErrorHandler throwing_;

  TempFolder folder;
  // Declared after folder, so folder is built first and folder.path() is ready here. Swapping the
  // two members would read a folder that is not yet constructed.
  std::filesystem::path store = folder.path() / "store";

  void SetUp() override {
    RuntimeTest::SetUp();
    ::setenv("MOVIRA_REGISTRY_DIR", store.c_str(), 1);
    ::setenv("MOVIRA_MACHINE_REGISTRY_DIR", (folder.path() / "machine").c_str(), 1);
    // Pins the rights check to "not administrator", so results do not depend on the account that
    // runs the tests.
    os::overrideRegistryAdministrator(false);
    // Failures the procedures define come back as results; anything raised
    // is what a test looks at.
  }
  void TearDown() override {
    // nullopt drops the override entirely, instead of leaving a fixed answer in place for later
    // tests.
    os::overrideRegistryAdministrator(std::nullopt);
    ::unsetenv("MOVIRA_REGISTRY_DIR");
    ::unsetenv("MOVIRA_MACHINE_REGISTRY_DIR");
    RuntimeTest::TearDown();
  }

  static bool isKey(const rt::Value& root, const rt::Value& path) {
    return qzv::ISREGISTRYKEY({root, path}).logical();
  }
  static bool create(const rt::Value& root, const rt::Value& path) {
    return qzv::CREATEREGISTRYKEY({root, path}).logical();
  }
  static bool set(const std::string& path, const rt::Value& name, const rt::Value& value) {
    return qzv::SETREGISTRYVALUE({kUser, path, name, value}).logical();
  }
  static rt::Value get(const std::string& path, const rt::Value& name, const rt::Value& type) {
    return qzv::GETREGISTRYVALUE({kUser, path, name, type});
  }
  // Reads the whole current-user store file as bytes, zero bytes included.
  std::string storeFile() const {
    std::ifstream in(store / "HKEY_CURRENT_USER", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

// Keys that open only for reading count as failures: the procedures return false or NIL instead of
// succeeding on a read-only handle.
TEST_F(RegistryTest, KeysThatOpenOnlyForReadingCountAsNotOpening) {
  os::overrideRegistryAdministrator(true);
  ASSERT_TRUE(create(kMachine, "SOFTWARE\\Vendor"));
  os::overrideRegistryAdministrator(false);

  EXPECT_FALSE(isKey(kMachine, "SOFTWARE\\Vendor"));
  EXPECT_FALSE(create(kMachine, "SOFTWARE\\Vendor"));
  EXPECT_FALSE(create(kMachine, "SOFTWARE\\Vendor\\New"));
  EXPECT_TRUE(qzv::GETREGISTRYVALUE({kMachine, "SOFTWARE\\Vendor"}).isNil());
  EXPECT_FALSE(qzv::SETREGISTRYVALUE({kMachine, "SOFTWARE\\Vendor", "x", "1"}).logical());
  EXPECT_FALSE(qzv::DELETEREGISTRYKEY({kMachine, "SOFTWARE", "Vendor"}).logical());

  os::overrideRegistryAdministrator(true);
  EXPECT_TRUE(isKey(kMachine, "SOFTWARE\\Vendor"));
  // Restoring rights shows the key was kept, and the earlier CREATEREGISTRYKEY of New made
  // nothing.
  EXPECT_FALSE(isKey(kMachine, "SOFTWARE\\Vendor\\New"));
}

TEST_F(RegistryTest, TheEmptyPathNamesTheRootKey) {
  EXPECT_TRUE(isKey(kUser, ""));
  EXPECT_TRUE(isKey(kUser, rt::Value()));  // a path that is no text counts as ""
  // A number as the path is treated like NIL and names the root.
  EXPECT_TRUE(isKey(kUser, 12));
  EXPECT_TRUE(create(kUser, ""));
  EXPECT_FALSE(isKey(kMachine, ""));  // full access to it takes administrator rights
  os::overrideRegistryAdministrator(true);
  EXPECT_TRUE(isKey(kMachine, ""));
}

TEST_F(RegistryTest, HandleValuesArePassedAsHostsWriteThem) {
  EXPECT_TRUE(isKey(2147483649.0, ""));
  // 2147483649 minus 2^32 is -2147483647, so both ways of writing the handle reach the same root.
  EXPECT_TRUE(isKey(-2147483647, ""));  // the same 32 bits as a signed long
  // NIL, a number written as text, a logical, zero, a fraction and a number beyond 32 bits are all
  // refused. Each procedure reports failure in its result, and none raises an error.
  for (const rt::Value& root : {rt::Value(), rt::Value("2147483649"), rt::Value(true), rt::Value(0),
                                rt::Value(2147483649.5), rt::Value(1.0e12)}) {
    SCOPED_TRACE(root.typeLetter());
    EXPECT_FALSE(isKey(root, ""));
    EXPECT_FALSE(create(root, kApp));
    EXPECT_TRUE(qzv::GETREGISTRYVALUE({root, ""}).isNil());
    EXPECT_FALSE(qzv::SETREGISTRYVALUE({root, "", "x", "1"}).logical());
    EXPECT_FALSE(qzv::DELETEREGISTRYVAR({root, "", "x"}).logical());
    EXPECT_FALSE(qzv::DELETEREGISTRYKEY({root, "", "x"}).logical());
  }
}

// One call makes Software\Vendor and App at once. Creating an existing key returns true but
// rewrites nothing: the store bytes stay identical and the stored value is kept.
TEST_F(RegistryTest, CreatingMakesEveryMissingLevelOnceAndChangesNothingAgain) {
  ASSERT_TRUE(create(kUser, "Software"));
  EXPECT_FALSE(isKey(kUser, "Software\\Vendor"));
  EXPECT_TRUE(create(kUser, kApp));
  EXPECT_TRUE(isKey(kUser, "Software\\Vendor"));
  EXPECT_TRUE(isKey(kUser, kApp));
  ASSERT_TRUE(set(kApp, "Kept", "yes"));

  const std::string before = storeFile();
  EXPECT_TRUE(create(kUser, kApp));
  EXPECT_EQ(storeFile(), before);
  EXPECT_EQ(get(kApp, "Kept", "C").text(), "yes");
}

// A missing value or key reads as NIL for every type letter, not as an empty value of that type.
TEST_F(RegistryTest, MissingValuesAndKeysReadAsNil) {
  ASSERT_TRUE(create(kUser, kApp));
  ASSERT_TRUE(set(kApp, "There", "1"));
  for (const char* type : {"C", "N", "D", "L"}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(get(kApp, "Absent", type).isNil());
    EXPECT_TRUE(get("Software\\Nowhere", "There", type).isNil());
  }
}

struct RoundTrip {
  const char* what;
  rt::Value written;
  const char* type;
  rt::Value read;
};

// The date format is set so that the date-as-text case gives 29/02/2024.
TEST_F(RegistryTest, ValuesReadBackByTheLetterOfTheirType) {
  rt::SET(rt::kSetDateFormat, "dd/mm/yyyy");
  ASSERT_TRUE(create(kUser, kApp));
  const rt::Date day = rt::makeDate(2024, 2, 29);
  // Lowercase n and any unknown letter give text. A fraction read as text keeps two decimals, as
  // in 3.50. Empty text read as N, D or L gives 0, an empty date and false.
  const RoundTrip cases[] = {
      {"number as number", 42, "N", 42},
      {"number as its text", 42, "C", "42"},
      {"small n gives the text", 42, "n", "42"},
      {"unknown letter gives the text", 42, "X", "42"},
      {"fraction as number", 3.5, "N", 3.5},
      {"fraction as text", 3.5, "C", "3.50"},
      {"negative as text", -7, "C", "-7"},
      {"true as logical", true, "L", true},
      {"true as text", true, "C", ".T."},
      {"false as logical", false, "L", false},
      {"false as text", false, "C", ".F."},
      {"date as date", day, "D", day},
      {"date as text", day, "C", "29/02/2024"},
      {"text unchanged", " Pe\xF1" "a ", "C", " Pe\xF1" "a "},
      {"empty text", "", "C", ""},
      {"empty text as number", "", "N", 0},
      {"empty text as date", "", "D", rt::Date{}},
      {"empty text as logical", "", "L", false},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(set(kApp, "v", c.written));
    rt::Value read = get(kApp, "v", c.type);
    // Types are compared first, so a mismatch stops the case before the value is read through the
    // wrong accessor.
    ASSERT_EQ(read.type(), c.read.type());
    switch (read.type()) {
      case rt::Type::Number: EXPECT_EQ(read.num(), c.read.num()); break;
      case rt::Type::Date: EXPECT_EQ(read.date(), c.read.date()); break;
      case rt::Type::Logical: EXPECT_EQ(read.logical(), c.read.logical()); break;
      default: EXPECT_EQ(read.text(), c.read.text());
    }
  }
}

TEST_F(RegistryTest, OnlyDotTDotInAnyCaseReadsAsTrue) {
  ASSERT_TRUE(create(kUser, kApp));
  // Only the exact text .T., in either case, is true. Added spaces, T, TRUE or 1 all read as
  // false.
  const std::pair<const char*, bool> cases[] = {
      {".T.", true}, {".t.", true}, {".T. ", false}, {" .T.", false}, {"T", false},
      {".Y.", false}, {"TRUE", false}, {".F.", false}, {"1", false},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(set(kApp, "flag", text));
    EXPECT_EQ(get(kApp, "flag", "L").logical(), expected);
  }
}

TEST_F(RegistryTest, NumbersReadAsVALReadsTheirText) {
  ASSERT_TRUE(create(kUser, kApp));
  // Reading follows VAL: leading spaces are skipped and reading stops at the first character that
  // cannot continue the number. So "  12abc" gives 12, "1.2.3" gives 1.2 and "abc" gives 0.
  const std::pair<const char*, double> cases[] = {
      {"  12abc", 12}, {"-3.25", -3.25}, {"abc", 0}, {"1.2.3", 1.2},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(set(kApp, "n", text));
    EXPECT_EQ(get(kApp, "n", "N").num(), expected);
  }
}

TEST_F(RegistryTest, ValuesOtherProgramsWroteAreReadAsText) {
  // Writes raw typed values through os::RegistryKey, bypassing the procedures, the way another
  // program would.
  os::RegistryKey key = os::RegistryKey::create(os::HKEY_CURRENT_USER, kApp);
  ASSERT_TRUE(key.isOpen());
  ASSERT_EQ(key.setValue("dword", {os::REG_DWORD, std::string("\x10\x27\0\0", 4)}), os::ERROR_SUCCESS);
  // A binary value holding a zero byte reads as text only up to that zero, giving 12.
  ASSERT_EQ(key.setValue("bytes", {os::REG_BINARY, std::string("12\0" "34", 5)}), os::ERROR_SUCCESS);
  // Text stored without a terminating zero still reads in full.
  ASSERT_EQ(key.setValue("unended", {os::REG_SZ, "no zero"}), os::ERROR_SUCCESS);
  EXPECT_EQ(get(kApp, "dword", "N").num(), 10000);
  EXPECT_EQ(get(kApp, "dword", "C").text(), "10000");
  EXPECT_EQ(get(kApp, "bytes", "C").text(), "12");
  EXPECT_EQ(get(kApp, "unended", "C").text(), "no zero");
}

// A failed write or delete on a missing key does not create the key, any parent level or even the
// store file.
TEST_F(RegistryTest, WritesAndDeletesNeverCreateTheKey) {
  EXPECT_FALSE(set(kApp, "v", "1"));
  EXPECT_FALSE(isKey(kUser, "Software"));
  EXPECT_FALSE(qzv::DELETEREGISTRYVAR({kUser, kApp, "v"}).logical());
  EXPECT_FALSE(qzv::DELETEREGISTRYKEY({kUser, kApp, "Sub"}).logical());
  EXPECT_FALSE(isKey(kUser, "Software"));
  EXPECT_FALSE(std::filesystem::exists(store / "HKEY_CURRENT_USER"));
}

TEST_F(RegistryTest, DeletingAValue) {
  ASSERT_TRUE(create(kUser, kApp));
  EXPECT_FALSE(qzv::DELETEREGISTRYVAR({kUser, kApp, "v"}).logical());
  ASSERT_TRUE(set(kApp, "v", "1"));
  ASSERT_TRUE(set(kApp, "w", "2"));
  // Value names match without regard to case, so V deletes the value written as v. The
  // neighbouring value w is left alone.
  EXPECT_TRUE(qzv::DELETEREGISTRYVAR({kUser, kApp, "V"}).logical());
  EXPECT_TRUE(get(kApp, "v", "C").isNil());
  EXPECT_EQ(get(kApp, "w", "C").text(), "2");
  EXPECT_FALSE(qzv::DELETEREGISTRYVAR({kUser, kApp, "v"}).logical());
}

// NIL and the empty name both address the key's default value. With only two arguments,
// GETREGISTRYVALUE and DELETEREGISTRYVAR also act on it.
TEST_F(RegistryTest, TheEmptyNameIsTheDefaultValue) {
  ASSERT_TRUE(create(kUser, kApp));
  ASSERT_TRUE(set(kApp, "named", "other"));
  ASSERT_TRUE(qzv::SETREGISTRYVALUE({kUser, kApp, rt::Value(), "by NIL"}).logical());
  EXPECT_EQ(qzv::GETREGISTRYVALUE({kUser, kApp}).text(), "by NIL");
  ASSERT_TRUE(set(kApp, "", "by empty"));
  EXPECT_EQ(get(kApp, "", "C").text(), "by empty");
  EXPECT_EQ(get(kApp, rt::Value(), rt::Value()).text(), "by empty");

  EXPECT_TRUE(qzv::DELETEREGISTRYVAR({kUser, kApp}).logical());
  EXPECT_TRUE(get(kApp, "", "C").isNil());
  EXPECT_FALSE(qzv::DELETEREGISTRYVAR({kUser, kApp, ""}).logical());
  EXPECT_EQ(get(kApp, "named", "C").text(), "other");
}

// DELETEREGISTRYKEY takes a parent path and a subkey name. It refuses a key with subkeys, a subkey
// that does not exist and an empty name. A key that holds only values is deleted, and the name
// matches without regard to case, as APP shows.
TEST_F(RegistryTest, AKeyWithSubkeysIsNotDeleted) {
  ASSERT_TRUE(create(kUser, kApp));
  EXPECT_FALSE(qzv::DELETEREGISTRYKEY({kUser, "Software", "Vendor"}).logical());
  EXPECT_TRUE(isKey(kUser, kApp));
  EXPECT_FALSE(qzv::DELETEREGISTRYKEY({kUser, "Software", "Nobody"}).logical());
  EXPECT_FALSE(qzv::DELETEREGISTRYKEY({kUser, "Software", ""}).logical());

  ASSERT_TRUE(set(kApp, "v", "1"));
  EXPECT_TRUE(qzv::DELETEREGISTRYKEY({kUser, "Software\\Vendor", "APP"}).logical());
  EXPECT_FALSE(isKey(kUser, kApp));
  EXPECT_TRUE(qzv::DELETEREGISTRYKEY({kUser, "Software", "Vendor"}).logical());
  EXPECT_FALSE(isKey(kUser, "Software\\Vendor"));
  EXPECT_TRUE(isKey(kUser, "Software"));
}

TEST_F(RegistryTest, PathsLeavingTheTreeOpenNothingAndCreateNothing) {
  // Parent references, a leading backslash and an empty level are all refused. Nothing is written,
  // and the store folder itself is never created.
  for (const char* path : {"..", "..\\..\\etc", "Software\\..\\..", "\\Software", "a\\\\b"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(create(kUser, path));
    EXPECT_FALSE(isKey(kUser, path));
    EXPECT_FALSE(qzv::SETREGISTRYVALUE({kUser, path, "v", "1"}).logical());
  }
  EXPECT_FALSE(std::filesystem::exists(store));
}

TEST_F(RegistryTest, KeysBeyondTheRegistrysLimitsFailInTheResult) {
  std::string deep = "k";
  // 20000 levels, and separately a single 256-character name, make CREATEREGISTRYKEY return false
  // instead of raising.
  for (int level = 1; level < 20000; ++level) deep += "\\k";
  EXPECT_FALSE(create(kUser, deep));
  EXPECT_FALSE(create(kUser, std::string(256, 'k')));
  EXPECT_FALSE(isKey(kUser, "Software"));

  // A store made by hand far deeper than the registry allows.
  std::filesystem::create_directories(store);
  // A hand-made store with a header line, 200000 K lines and a closing E line. Every procedure
  // reports failure on it, and none raises.
  std::string file = "MOVIRA-REGISTRY 1\n";
  for (int level = 1; level <= 200000; ++level) file += "K " + std::to_string(level) + " k\n";
  std::ofstream(store / "HKEY_CURRENT_USER", std::ios::binary) << file << "E\n";
  EXPECT_FALSE(isKey(kUser, ""));
  EXPECT_FALSE(create(kUser, kApp));
  EXPECT_TRUE(qzv::GETREGISTRYVALUE({kUser, "k"}).isNil());
  EXPECT_FALSE(qzv::SETREGISTRYVALUE({kUser, "", "v", "1"}).logical());
}

TEST_F(RegistryTest, ProceduresAreCalledByName) {
  // After registration, rt::call finds each procedure by name in any mix of case.
  qzv::registerRegistryProcedures();
  EXPECT_TRUE(rt::call("createregistrykey", {kUser, kApp}).logical());
  EXPECT_TRUE(rt::call("SetRegistryValue", {kUser, kApp, "v", 5}).logical());
  EXPECT_EQ(rt::call("GETREGISTRYVALUE", {kUser, kApp, "v", "N"}).num(), 5);
  EXPECT_TRUE(rt::call("ISREGISTRYKEY", {kUser, kApp}).logical());
  EXPECT_TRUE(rt::call("DELETEREGISTRYVAR", {kUser, kApp, "v"}).logical());
  EXPECT_TRUE(rt::call("DELETEREGISTRYKEY", {kUser, "Software\\Vendor", "App"}).logical());
}

struct WrongArgument {
  const char* what;
  rt::Args args;
  // A procedure pointer, so one loop can drive cases for different procedures.
  rt::Value (*procedure)(const rt::Args&);
};

TEST_F(RegistryTest, WrongArgumentTypesAreRunTimeErrors) {
  ASSERT_TRUE(create(kUser, kApp));
  // A missing, NIL or array value, a numeric name, a numeric type letter and a missing or numeric
  // subkey each raise an Argument error. The Nowhere case shows the error is raised even when the
  // key does not exist.
  const WrongArgument cases[] = {
      {"value missing", {kUser, kApp, "v"}, qzv::SETREGISTRYVALUE},
      {"value NIL", {kUser, kApp, "v", rt::Value()}, qzv::SETREGISTRYVALUE},
      {"value an array", {kUser, kApp, "v", rt::Value::array()}, qzv::SETREGISTRYVALUE},
      {"value missing, key missing too", {kUser, "Nowhere", "v"}, qzv::SETREGISTRYVALUE},
      {"value name a number", {kUser, kApp, 1, "x"}, qzv::SETREGISTRYVALUE},
      {"type letter a number", {kUser, kApp, "v", 1}, qzv::GETREGISTRYVALUE},
      {"subkey missing", {kUser, "Software"}, qzv::DELETEREGISTRYKEY},
      {"subkey a number", {kUser, "Software", 1}, qzv::DELETEREGISTRYKEY},
  };
  for (const WrongArgument& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.procedure(c.args);
      ADD_FAILURE() << "no error raised";
    } catch (const rt::Error& error) {
      EXPECT_EQ(error.genCode, rt::GenCode::Argument);
    }
  }
  // None of the rejected calls changed the store: the key is still there and no value v was
  // written.
  EXPECT_TRUE(isKey(kUser, kApp));
  EXPECT_TRUE(get(kApp, "v", "C").isNil());
}

}  // namespace
