#include "os/registry.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using os::RegistryAccess;
using os::RegistryKey;
using os::RegistryValue;

class RegistryStoreTest : public RuntimeTest {
 protected:
  TempFolder folder;
  fs::path store = folder.path() / "store";

  void SetUp() override {
    RuntimeTest::SetUp();
    ::setenv("MOVIRA_REGISTRY_DIR", store.c_str(), 1);
    os::overrideRegistryAdministrator(false);
  }
  void TearDown() override {
    os::overrideRegistryAdministrator(std::nullopt);
    ::unsetenv("MOVIRA_REGISTRY_DIR");
    RuntimeTest::TearDown();
  }

  static std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Every entry below `where`, so that a test sees what a call left on disk.
  static std::vector<std::string> entries(const fs::path& where) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(where)) {
      names.push_back(fs::relative(entry.path(), where).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static long read(uint32_t root, const std::string& path, const std::string& name,
                   RegistryValue& value) {
    RegistryKey key(root, path, RegistryAccess::Read);
    return key.isOpen() ? key.queryValue(name, value) : key.status();
  }
};

TEST_F(RegistryStoreTest, ValuesOutliveTheKeyAndTheProcessState) {
  const std::string awkward("a b%c\r\n\x1A\x7F\xD1\xE1", 10);
  const RegistryValue binary{os::REG_BINARY, std::string("\0\x01 %\n\xFF", 6)};
  {
    RegistryKey key = RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\Vendor Co\\App");
    ASSERT_TRUE(key.isOpen());
    EXPECT_EQ(key.setValue("Name with blanks", os::stringValue(awkward)), os::ERROR_SUCCESS);
    EXPECT_EQ(key.setValue("", os::stringValue("default")), os::ERROR_SUCCESS);
    EXPECT_EQ(key.setValue("raw", binary), os::ERROR_SUCCESS);
  }
  EXPECT_EQ(entries(store), (std::vector<std::string>{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER.lock"}));

  RegistryValue value;
  ASSERT_EQ(read(os::HKEY_CURRENT_USER, "software\\VENDOR CO\\app", "NAME WITH BLANKS", value),
            os::ERROR_SUCCESS);
  EXPECT_EQ(value.type, os::REG_SZ);
  EXPECT_EQ(value.data, awkward + '\0');
  ASSERT_EQ(read(os::HKEY_CURRENT_USER, "Software\\Vendor Co\\App", "", value), os::ERROR_SUCCESS);
  EXPECT_EQ(value.data, std::string("default", 8));
  ASSERT_EQ(read(os::HKEY_CURRENT_USER, "Software\\Vendor Co\\App", "raw", value), os::ERROR_SUCCESS);
  EXPECT_EQ(value.type, binary.type);
  EXPECT_EQ(value.data, binary.data);
}

TEST_F(RegistryStoreTest, NamesMatchByWindows1252CaseAndKeepTheirSpelling) {
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "\xD1" "and\xFA").isOpen());
  RegistryKey again = RegistryKey::create(os::HKEY_CURRENT_USER, "\xF1" "AND\xDA\\Sub");
  ASSERT_TRUE(again.isOpen());
  EXPECT_EQ(again.setValue("Clave", os::stringValue("1")), os::ERROR_SUCCESS);
  EXPECT_EQ(again.setValue("CLAVE", os::stringValue("2")), os::ERROR_SUCCESS);

  RegistryValue value;
  ASSERT_EQ(read(os::HKEY_CURRENT_USER, "\xD1" "and\xFA\\sub", "clave", value), os::ERROR_SUCCESS);
  EXPECT_EQ(value.data, std::string("2", 2));
  // The key keeps the spelling of its creation; the value its first one.
  std::string file = contents(store / "HKEY_CURRENT_USER");
  EXPECT_NE(file.find("\xD1" "and\xFA"), std::string::npos);
  EXPECT_EQ(file.find("\xF1" "AND\xDA"), std::string::npos);
  EXPECT_NE(file.find("Clave"), std::string::npos);
}

TEST_F(RegistryStoreTest, PathsThatCouldLeaveTheTreeAreRefused) {
  for (const char* path : {"..", "..\\..\\etc", "Software\\..\\..\\x", ".", "a\\.\\b", "\\Software",
                           "a\\\\b", "\\"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RegistryKey::create(os::HKEY_CURRENT_USER, path).status(), os::ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, path, RegistryAccess::Read).status(),
              os::ERROR_BAD_PATHNAME);
  }
  EXPECT_FALSE(fs::exists(store));

  // Slashes are no separators of the registry: the name stays one key, in
  // the store's file, and nothing appears beside or below the store.
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "../../outside/x").isOpen());
  EXPECT_TRUE(RegistryKey(os::HKEY_CURRENT_USER, "../../outside/x", RegistryAccess::Read).isOpen());
  EXPECT_EQ(entries(folder.path()),
            (std::vector<std::string>{"store", "store/HKEY_CURRENT_USER", "store/HKEY_CURRENT_USER.lock"}));
}

TEST_F(RegistryStoreTest, OneTrailingSeparatorNamesTheSameKey) {
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\App\\").isOpen());
  EXPECT_TRUE(RegistryKey(os::HKEY_CURRENT_USER, "Software\\App", RegistryAccess::AllAccess).isOpen());
}

TEST_F(RegistryStoreTest, OnlyThePredefinedRootKeysOpen) {
  for (uint32_t root : {0u, 1u, 0x80000004u, 0x80000006u, 0x7FFFFFFFu}) {
    SCOPED_TRACE(root);
    EXPECT_EQ(RegistryKey(root, "", RegistryAccess::Read).status(), os::ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegistryKey::create(root, "Software").status(), os::ERROR_INVALID_HANDLE);
  }
  EXPECT_TRUE(RegistryKey(os::HKEY_CURRENT_USER, "", RegistryAccess::AllAccess).isOpen());
}

TEST_F(RegistryStoreTest, MachineWideKeysAreReadOnlyWithoutAdministratorRights) {
  for (uint32_t root : {os::HKEY_CLASSES_ROOT, os::HKEY_LOCAL_MACHINE, os::HKEY_USERS,
                        os::HKEY_CURRENT_CONFIG}) {
    SCOPED_TRACE(root);
    os::overrideRegistryAdministrator(true);
    RegistryKey installed = RegistryKey::create(root, "SOFTWARE\\Vendor");
    ASSERT_TRUE(installed.isOpen());
    ASSERT_EQ(installed.setValue("Path", os::stringValue("/opt/vendor")), os::ERROR_SUCCESS);

    os::overrideRegistryAdministrator(false);
    EXPECT_EQ(RegistryKey(root, "SOFTWARE\\Vendor", RegistryAccess::AllAccess).status(),
              os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryKey(root, "", RegistryAccess::AllAccess).status(), os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryKey::create(root, "SOFTWARE\\Vendor").status(), os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryKey::create(root, "SOFTWARE\\Other").status(), os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegistryKey(root, "SOFTWARE\\Other", RegistryAccess::Read).status(),
              os::ERROR_FILE_NOT_FOUND);

    RegistryKey reader(root, "SOFTWARE\\Vendor", RegistryAccess::Read);
    ASSERT_TRUE(reader.isOpen());
    RegistryValue value;
    EXPECT_EQ(reader.queryValue("Path", value), os::ERROR_SUCCESS);
    EXPECT_EQ(reader.setValue("Path", os::stringValue("/tmp")), os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.deleteValue("Path"), os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.queryValue("Path", value), os::ERROR_SUCCESS);
    EXPECT_EQ(value.data, std::string("/opt/vendor", 12));
  }
}

TEST_F(RegistryStoreTest, AKeyDeletedWhileOpenReportsItOnEveryOperation) {
  RegistryKey parent = RegistryKey::create(os::HKEY_CURRENT_USER, "Software");
  RegistryKey child = RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\Gone");
  ASSERT_TRUE(child.isOpen());
  ASSERT_EQ(parent.deleteSubkey("gone"), os::ERROR_SUCCESS);

  RegistryValue value;
  EXPECT_EQ(child.queryValue("", value), os::ERROR_KEY_DELETED);
  EXPECT_EQ(child.setValue("", os::stringValue("x")), os::ERROR_KEY_DELETED);
  EXPECT_EQ(child.deleteValue(""), os::ERROR_KEY_DELETED);
  EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "Software\\Gone", RegistryAccess::Read).status(),
            os::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, DeletingSubkeys) {
  RegistryKey root = RegistryKey::create(os::HKEY_CURRENT_USER, "Software");
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\A\\B").isOpen());
  EXPECT_EQ(root.deleteSubkey("A"), os::ERROR_ACCESS_DENIED);  // it still has B
  EXPECT_EQ(root.deleteSubkey("A\\C"), os::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(root.deleteSubkey("X\\B"), os::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(root.deleteSubkey(""), os::ERROR_BAD_PATHNAME);
  EXPECT_EQ(root.deleteSubkey("A\\..\\A"), os::ERROR_BAD_PATHNAME);
  EXPECT_EQ(root.deleteSubkey("a\\b"), os::ERROR_SUCCESS);
  EXPECT_EQ(root.deleteSubkey("A"), os::ERROR_SUCCESS);
  EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "Software\\A", RegistryAccess::Read).status(),
            os::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, ADamagedStoreFileIsReportedAndNeverOverwritten) {
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\App").isOpen());
  const std::string whole = contents(store / "HKEY_CURRENT_USER");
  for (const std::string& damaged : {std::string("not a registry\n"),
                                     whole.substr(0, whole.size() - 2),  // cut before its end
                                     std::string("MOVIRA-REGISTRY 1\nK 2 skipped-level\nE\n"),
                                     std::string("MOVIRA-REGISTRY 1\nV name 1 bad%zz\nE\n")}) {
    SCOPED_TRACE(damaged);
    std::ofstream(store / "HKEY_CURRENT_USER", std::ios::binary) << damaged;
    EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "", RegistryAccess::Read).status(), os::ERROR_BADDB);
    EXPECT_EQ(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\New").status(), os::ERROR_BADDB);
    EXPECT_EQ(contents(store / "HKEY_CURRENT_USER"), damaged);
  }
}

TEST_F(RegistryStoreTest, AWriteLeavesNoTemporaryFileAndAStaleOneIsIgnored) {
  RegistryKey key = RegistryKey::create(os::HKEY_CURRENT_USER, "Software");
  // What a writer that crashed before its rename leaves behind.
  std::ofstream(store / "HKEY_CURRENT_USER.a1B2c3", std::ios::binary) << "MOVIRA-REGISTRY 1\nK 1 Half";
  ASSERT_EQ(key.setValue("v", os::stringValue("1")), os::ERROR_SUCCESS);
  EXPECT_EQ(entries(store), (std::vector<std::string>{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER.a1B2c3",
                                                      "HKEY_CURRENT_USER.lock"}));
  EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "Half", RegistryAccess::Read).status(),
            os::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, ConcurrentWritersLoseNoChange) {
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Shared").isOpen());
  auto writer = [](char prefix) {
    RegistryKey key(os::HKEY_CURRENT_USER, "Shared", RegistryAccess::AllAccess);
    for (int i = 0; i < 40; ++i) key.setValue(prefix + std::to_string(i), os::stringValue("x"));
  };
  std::thread first(writer, 'a');
  std::thread second(writer, 'b');
  first.join();
  second.join();
  RegistryKey key(os::HKEY_CURRENT_USER, "Shared", RegistryAccess::Read);
  RegistryValue value;
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(key.queryValue("a" + std::to_string(i), value), os::ERROR_SUCCESS) << i;
    EXPECT_EQ(key.queryValue("b" + std::to_string(i), value), os::ERROR_SUCCESS) << i;
  }
}

struct LocationCase {
  const char* storeVariable;
  const char* configHome;
  const char* home;
  const char* folder;
};

TEST_F(RegistryStoreTest, TheStoreFolderFollowsTheEnvironment) {
  const LocationCase cases[] = {
      {"/srv/reg", "/cfg", "/home/u", "/srv/reg"},
      {nullptr, "/cfg", "/home/u", "/cfg/movira/registry"},
      {"", "", "/home/u", "/home/u/.config/movira/registry"},
      {nullptr, "relative", "/home/u", "/home/u/.config/movira/registry"},
  };
  // The fixture's own store variable goes back on in TearDown; HOME and
  // XDG_CONFIG_HOME are put back here.
  std::optional<std::string> saved[2];
  const char* restored[2] = {"HOME", "XDG_CONFIG_HOME"};
  for (int i = 0; i < 2; ++i) {
    if (const char* value = std::getenv(restored[i])) saved[i] = value;
  }
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.folder);
    auto set = [](const char* name, const char* value) {
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    set("MOVIRA_REGISTRY_DIR", c.storeVariable);
    set("XDG_CONFIG_HOME", c.configHome);
    set("HOME", c.home);
    EXPECT_EQ(os::registryFolder(), c.folder);
  }
  for (int i = 0; i < 2; ++i) {
    saved[i] ? ::setenv(restored[i], saved[i]->c_str(), 1) : ::unsetenv(restored[i]);
  }
}

}  // namespace
