/*
 * Tests the file-backed registry of os/registry.h. Each root key is one store file with a .lock
 * and a .queue file beside it, kept either in a per-user folder or, for machine-wide roots, in a
 * shared folder; SetUp points both folders at temporary paths through environment variables. The
 * cases cover values read back exactly, Windows-1252 case folding, refused and over-long paths,
 * access rights, deleted keys, damaged files, files left by killed writers, concurrent writers,
 * the change lock's bounded wait, and how the folders follow the environment. Several tests fork
 * children that act as killed writers, lock holders or unprivileged users.
 */
#include "os/registry.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "host/host.h"
#include "os/registry_store.h"
#include "support/manual_clock.h"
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
  // Not created here: the first successful create makes this folder, and one test checks that
  // refused calls never do.
  fs::path store = folder.path() / "store";
  fs::path machine = folder.path() / "machine";

  void SetUp() override {
    RuntimeTest::SetUp();
    ::setenv("MOVIRA_REGISTRY_DIR", store.c_str(), 1);
    ::setenv("MOVIRA_MACHINE_REGISTRY_DIR", machine.c_str(), 1);
    // Administrator rights are forced off, so machine-wide roots are read-only unless a test turns
    // them on; TearDown's nullopt restores the real check.
    os::overrideRegistryAdministrator(false);
  }
  void TearDown() override {
    os::overrideRegistryAdministrator(std::nullopt);
    ::unsetenv("MOVIRA_REGISTRY_DIR");
    ::unsetenv("MOVIRA_MACHINE_REGISTRY_DIR");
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
      // Names are taken relative to where, subfolders included, and sorted, so a comparison does
      // not depend on directory order.
      names.push_back(fs::relative(entry.path(), where).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A store file of one chain of keys `depth` levels deep, as a hand could
  // write it.
  static std::string storeOfDepth(size_t depth) {
    // storeOfDepth(3) gives the header, then "K 1 k", "K 2 k" and "K 3 k", then the closing "E",
    // each on its own line.
    std::string file = "MOVIRA-REGISTRY 1\n";
    for (size_t level = 1; level <= depth; ++level) file += "K " + std::to_string(level) + " k\n";
    return file + "E\n";
  }
  static std::string pathOfDepth(size_t depth) {
    std::string path = "k";
    // pathOfDepth(3) is "k\k\k", the key that storeOfDepth(3) describes.
    for (size_t level = 1; level < depth; ++level) path += "\\k";
    return path;
  }
  static long read(uint32_t root, const std::string& path, const std::string& name,
                   RegistryValue& value) {
    RegistryKey key(root, path, RegistryAccess::Read);
    // A key that fails to open gives its open status, so a caller sees one code for either kind of
    // failure.
    return key.isOpen() ? key.queryValue(name, value) : key.status();
  }
};

TEST_F(RegistryStoreTest, ValuesOutliveTheKeyAndTheProcessState) {
  // Ten bytes that include blanks, a percent sign, CR LF, 0x1A, 0x7F and high bytes; the explicit
  // length keeps every one of them.
  const std::string awkward("a b%c\r\n\x1A\x7F\xD1\xE1", 10);
  // The data starts with a NUL byte, so the explicit length is what keeps all six bytes.
  const RegistryValue binary{os::REG_BINARY, std::string("\0\x01 %\n\xFF", 6)};
  {
    RegistryKey key = RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\Vendor Co\\App");
    ASSERT_TRUE(key.isOpen());
    EXPECT_EQ(key.setValue("Name with blanks", os::stringValue(awkward)), os::ERROR_SUCCESS);
    EXPECT_EQ(key.setValue("", os::stringValue("default")), os::ERROR_SUCCESS);
    EXPECT_EQ(key.setValue("raw", binary), os::ERROR_SUCCESS);
  }
  // The key closed at the brace above; the store now holds the root's file plus its lock and queue
  // files.
  EXPECT_EQ(entries(store), (std::vector<std::string>{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER.lock",
                                                      "HKEY_CURRENT_USER.queue"}));

  RegistryValue value;
  ASSERT_EQ(read(os::HKEY_CURRENT_USER, "software\\VENDOR CO\\app", "NAME WITH BLANKS", value),
            os::ERROR_SUCCESS);
  EXPECT_EQ(value.type, os::REG_SZ);
  // String data comes back with its terminating NUL, which is also why "default" reads back as
  // eight bytes.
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
  // Value names also match without regard to case, so both writes went to one value and the second
  // wins.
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
    // Empty components, ".", ".." and a leading separator are refused by create and open alike,
    // before any folder is made.
    EXPECT_EQ(RegistryKey::create(os::HKEY_CURRENT_USER, path).status(), os::ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, path, RegistryAccess::Read).status(),
              os::ERROR_BAD_PATHNAME);
  }
  // None of the refused calls created the store folder.
  EXPECT_FALSE(fs::exists(store));

  // Slashes are no separators of the registry: the name stays one key, in
  // the store's file, and nothing appears beside or below the store.
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "../../outside/x").isOpen());
  EXPECT_TRUE(RegistryKey(os::HKEY_CURRENT_USER, "../../outside/x", RegistryAccess::Read).isOpen());
  // Everything under the temporary folder is inside store, so the slashes stayed part of one key
  // name and made no file path.
  EXPECT_EQ(entries(folder.path()),
            (std::vector<std::string>{"store", "store/HKEY_CURRENT_USER", "store/HKEY_CURRENT_USER.lock",
                                      "store/HKEY_CURRENT_USER.queue"}));
}

TEST_F(RegistryStoreTest, OneTrailingSeparatorNamesTheSameKey) {
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\App\\").isOpen());
  // One trailing backslash is dropped, so the key created with it opens without it.
  EXPECT_TRUE(RegistryKey(os::HKEY_CURRENT_USER, "Software\\App", RegistryAccess::AllAccess).isOpen());
}

TEST_F(RegistryStoreTest, OnlyThePredefinedRootKeysOpen) {
  for (uint32_t root : {0u, 1u, 0x80000004u, 0x80000006u, 0x7FFFFFFFu}) {
    SCOPED_TRACE(root);
    // Handles other than the predefined roots give ERROR_INVALID_HANDLE, whether the key is opened
    // or created.
    EXPECT_EQ(RegistryKey(root, "", RegistryAccess::Read).status(), os::ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegistryKey::create(root, "Software").status(), os::ERROR_INVALID_HANDLE);
  }
  // The empty path opens the root key itself.
  EXPECT_TRUE(RegistryKey(os::HKEY_CURRENT_USER, "", RegistryAccess::AllAccess).isOpen());
}

TEST_F(RegistryStoreTest, MachineWideKeysAreReadOnlyWithoutAdministratorRights) {
  for (uint32_t root : {os::HKEY_CLASSES_ROOT, os::HKEY_LOCAL_MACHINE, os::HKEY_USERS,
                        os::HKEY_CURRENT_CONFIG}) {
    SCOPED_TRACE(root);
    // Each machine-wide root is first filled as an administrator and then checked without those
    // rights.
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
    // A missing key is still reported as missing when read; only opening for change and creating
    // are denied.
    EXPECT_EQ(RegistryKey(root, "SOFTWARE\\Other", RegistryAccess::Read).status(),
              os::ERROR_FILE_NOT_FOUND);

    RegistryKey reader(root, "SOFTWARE\\Vendor", RegistryAccess::Read);
    ASSERT_TRUE(reader.isOpen());
    RegistryValue value;
    EXPECT_EQ(reader.queryValue("Path", value), os::ERROR_SUCCESS);
    // A key opened for reading refuses every change, and the value stays as it was written.
    EXPECT_EQ(reader.setValue("Path", os::stringValue("/tmp")), os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.deleteValue("Path"), os::ERROR_ACCESS_DENIED);
    EXPECT_EQ(reader.queryValue("Path", value), os::ERROR_SUCCESS);
    // Twelve bytes: the eleven characters plus the terminating NUL.
    EXPECT_EQ(value.data, std::string("/opt/vendor", 12));
  }
}

TEST_F(RegistryStoreTest, AKeyDeletedWhileOpenReportsItOnEveryOperation) {
  RegistryKey parent = RegistryKey::create(os::HKEY_CURRENT_USER, "Software");
  RegistryKey child = RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\Gone");
  ASSERT_TRUE(child.isOpen());
  // The name matches without regard to case, so "gone" deletes Software\Gone while child still
  // holds it open.
  ASSERT_EQ(parent.deleteSubkey("gone"), os::ERROR_SUCCESS);

  RegistryValue value;
  // The handle stays open, but each operation on it reports the key as deleted.
  EXPECT_EQ(child.queryValue("", value), os::ERROR_KEY_DELETED);
  EXPECT_EQ(child.setValue("", os::stringValue("x")), os::ERROR_KEY_DELETED);
  EXPECT_EQ(child.deleteValue(""), os::ERROR_KEY_DELETED);
  EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "Software\\Gone", RegistryAccess::Read).status(),
            os::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, DeletingSubkeys) {
  RegistryKey root = RegistryKey::create(os::HKEY_CURRENT_USER, "Software");
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\A\\B").isOpen());
  // A key that still has subkeys is refused; B must go first.
  EXPECT_EQ(root.deleteSubkey("A"), os::ERROR_ACCESS_DENIED);  // it still has B
  EXPECT_EQ(root.deleteSubkey("A\\C"), os::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(root.deleteSubkey("X\\B"), os::ERROR_FILE_NOT_FOUND);
  // An empty subkey path is refused rather than deleting the key itself.
  EXPECT_EQ(root.deleteSubkey(""), os::ERROR_BAD_PATHNAME);
  EXPECT_EQ(root.deleteSubkey("A\\..\\A"), os::ERROR_BAD_PATHNAME);
  // A path of several levels deletes only its last key, B, which leaves A without subkeys so that
  // it can then be deleted.
  EXPECT_EQ(root.deleteSubkey("a\\b"), os::ERROR_SUCCESS);
  EXPECT_EQ(root.deleteSubkey("A"), os::ERROR_SUCCESS);
  EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "Software\\A", RegistryAccess::Read).status(),
            os::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, ADamagedStoreFileIsReportedAndNeverOverwritten) {
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\App").isOpen());
  const std::string whole = contents(store / "HKEY_CURRENT_USER");
  // The damaged forms are a wrong header, a cut end, a skipped level, a bad percent escape, chains
  // deeper than 512 levels, and names past the key and value name limits.
  for (const std::string& damaged : {std::string("not a registry\n"),
                                     whole.substr(0, whole.size() - 2),  // cut before its end
                                     std::string("MOVIRA-REGISTRY 1\nK 2 skipped-level\nE\n"),
                                     std::string("MOVIRA-REGISTRY 1\nV name 1 bad%zz\nE\n"),
                                     storeOfDepth(513),
                                     storeOfDepth(200000),  // once the end of every later writer
                                     "MOVIRA-REGISTRY 1\nK 1 " + std::string(256, 'k') + "\nE\n",
                                     "MOVIRA-REGISTRY 1\nV " + std::string(16384, 'v') + " 1 x\nE\n"}) {
    SCOPED_TRACE(damaged.substr(0, 40));
    std::ofstream(store / "HKEY_CURRENT_USER", std::ios::binary) << damaged;
    // Both reading and creating give ERROR_BADDB instead of treating the file as empty.
    EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "", RegistryAccess::Read).status(), os::ERROR_BADDB);
    EXPECT_EQ(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\New").status(), os::ERROR_BADDB);
    // The damaged bytes are still there, because no write replaced them.
    EXPECT_EQ(contents(store / "HKEY_CURRENT_USER"), damaged);
  }
}

TEST_F(RegistryStoreTest, TheNextWriteRemovesWhatAKilledWriteLeftBehind) {
  RegistryKey key = RegistryKey::create(os::HKEY_CURRENT_USER, "Software");
  // What writers killed before their rename leave behind, and names that
  // only look alike.
  for (const char* name : {"HKEY_CURRENT_USER.a1B2c3", "HKEY_CURRENT_USER.ZZZZZZ", "HKEY_CURRENT_USER.notes",
                           "HKEY_CURRENT_USER.a1B2c3d", "HKEY_CURRENT_USER.a1-2c3", "HKEY_USERS.a1B2c3"}) {
    // Each file holds a half-written store whose only key is Half.
    std::ofstream(store / name, std::ios::binary) << "MOVIRA-REGISTRY 1\nK 1 Half";
  }
  // Only the root's name, a dot and exactly six letters or digits count as leftovers; a seventh
  // character, a hyphen, another root's name and other names are all kept.
  const std::vector<std::string> keptByName = {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER.a1-2c3",
                                               "HKEY_CURRENT_USER.a1B2c3d", "HKEY_CURRENT_USER.lock",
                                               "HKEY_CURRENT_USER.notes", "HKEY_CURRENT_USER.queue",
                                               "HKEY_USERS.a1B2c3"};
  RegistryValue value;
  EXPECT_EQ(key.queryValue("v", value), os::ERROR_FILE_NOT_FOUND);  // readers leave them
  // After the read, the two six-character leftovers are still present beside the names that are
  // kept.
  EXPECT_EQ(entries(store).size(), keptByName.size() + 2);
  ASSERT_EQ(key.setValue("v", os::stringValue("1")), os::ERROR_SUCCESS);
  // The write removed exactly the two six-character leftovers.
  EXPECT_EQ(entries(store), keptByName);
  // No leftover was read back in: the half-written key Half never appears.
  EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "Half", RegistryAccess::Read).status(),
            os::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, AWriterKilledWhileSavingLeavesNothingForLong) {
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Software").isOpen());
  // The temporary names a save uses: the root's name, a dot and six letters or digits.
  const std::regex temporary("HKEY_CURRENT_USER\\.[A-Za-z0-9]{6}");
  auto leftovers = [&] {
    std::vector<std::string> found;
    for (const std::string& name : entries(store)) {
      if (std::regex_match(name, temporary)) found.push_back(name);
    }
    return found;
  };
  // A writer saving a large value over and over, killed the moment one of
  // its temporary files shows, until one is caught before its rename.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Each round forks a writer and kills it as soon as a temporary file shows; the rounds go on
  // until one leftover survives or two minutes pass.
  while (leftovers().empty() && std::chrono::steady_clock::now() < deadline) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      RegistryKey key(os::HKEY_CURRENT_USER, "Software", RegistryAccess::AllAccess);
      for (char round = 'a';; round = round == 'z' ? 'a' : char(round + 1)) {
        // 4 << 20 is 4 MiB, which makes each save slow enough to catch; the letter changes so that
        // each save differs from the last. The loop never ends, and only the kill stops it.
        key.setValue("big", os::stringValue(std::string(4 << 20, round)));
      }
    }
    while (leftovers().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
  }
  ASSERT_FALSE(leftovers().empty()) << "no writer was caught midway";

  RegistryKey key(os::HKEY_CURRENT_USER, "Software", RegistryAccess::AllAccess);
  EXPECT_EQ(key.setValue("small", os::stringValue("1")), os::ERROR_SUCCESS);
  // The next save, from another key, removed the killed writer's temporary file.
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  RegistryValue value;
  EXPECT_EQ(key.queryValue("small", value), os::ERROR_SUCCESS);
}

TEST_F(RegistryStoreTest, ConcurrentWritersLoseNoChange) {
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Shared").isOpen());
  auto writer = [](char prefix) {
    RegistryKey key(os::HKEY_CURRENT_USER, "Shared", RegistryAccess::AllAccess);
    // Each thread writes 40 distinct names through its own key, and the check below needs all 80,
    // so no save may drop another's change.
    for (int i = 0; i < 40; ++i) key.setValue(prefix + std::to_string(i), os::stringValue("x"));
  };
  std::thread first(writer, 'a');
  std::thread second(writer, 'b');
  first.join();
  second.join();
  RegistryKey key(os::HKEY_CURRENT_USER, "Shared", RegistryAccess::Read);
  RegistryValue value;
  for (int i = 0; i < 40; ++i) {
    const std::string number = std::to_string(i);
    EXPECT_EQ(key.queryValue("a" + number, value), os::ERROR_SUCCESS) << i;
    EXPECT_EQ(key.queryValue("b" + number, value), os::ERROR_SUCCESS) << i;
  }
}

struct LimitCase {
  const char* what;
  std::string path;
  long status;
};

TEST_F(RegistryStoreTest, KeysBeyondTheRegistrysLimitsAreRefused) {
  // Key names may be up to 255 characters and keys up to 512 levels deep; one more of either gives
  // ERROR_INVALID_PARAMETER, wherever in the path the long name stands.
  const LimitCase cases[] = {
      {"longest key name", std::string(255, 'k'), os::ERROR_SUCCESS},
      {"key name too long", std::string(256, 'k'), os::ERROR_INVALID_PARAMETER},
      {"key name too long below others", "a\\b\\" + std::string(256, 'k'), os::ERROR_INVALID_PARAMETER},
      {"deepest key", pathOfDepth(512), os::ERROR_SUCCESS},
      {"one level too deep", pathOfDepth(513), os::ERROR_INVALID_PARAMETER},
      {"far too deep", pathOfDepth(20000), os::ERROR_INVALID_PARAMETER},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RegistryKey::create(os::HKEY_CURRENT_USER, c.path).status(), c.status);
    // Opening a path that create refused gives ERROR_INVALID_PARAMETER and not
    // ERROR_FILE_NOT_FOUND, so the limits apply before any lookup.
    EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, c.path, RegistryAccess::Read).status(),
              c.status == os::ERROR_SUCCESS ? os::ERROR_SUCCESS : os::ERROR_INVALID_PARAMETER);
  }
  // What was refused left nothing: the store holds the two keys made.
  RegistryKey root(os::HKEY_CURRENT_USER, "", RegistryAccess::AllAccess);
  EXPECT_EQ(root.deleteSubkey(std::string(255, 'k')), os::ERROR_SUCCESS);
  // The refused path under a\b left no key a behind.
  EXPECT_EQ(root.deleteSubkey("a"), os::ERROR_FILE_NOT_FOUND);
  // The deepest store reads back and is written again whole.
  RegistryKey deepest(os::HKEY_CURRENT_USER, pathOfDepth(512), RegistryAccess::AllAccess);
  ASSERT_TRUE(deepest.isOpen());
  EXPECT_EQ(deepest.setValue("v", os::stringValue("bottom")), os::ERROR_SUCCESS);
  EXPECT_EQ(contents(store / "HKEY_CURRENT_USER"), [] {
    std::string file = storeOfDepth(512);
    // The value line goes just before the closing "E\n", two bytes from the end, with the string's
    // terminating NUL written as %00.
    return file.insert(file.size() - 2, "V v 1 bottom%00\n");
  }());
}

TEST_F(RegistryStoreTest, ValueNamesBeyondTheRegistrysLimitAreRefused) {
  RegistryKey key = RegistryKey::create(os::HKEY_CURRENT_USER, "Software");
  const std::string longest(16383, 'v');
  const std::string tooLong(16384, 'v');
  RegistryValue value;
  EXPECT_EQ(key.setValue(longest, os::stringValue("1")), os::ERROR_SUCCESS);
  EXPECT_EQ(key.queryValue(longest, value), os::ERROR_SUCCESS);
  EXPECT_EQ(key.setValue(tooLong, os::stringValue("1")), os::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(key.queryValue(tooLong, value), os::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(key.deleteValue(tooLong), os::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(key.deleteValue(longest), os::ERROR_SUCCESS);
}

// Another program that holds the store's change lock until told to let go
// (or for a minute at most), in a child process.
class LockHolder {
 public:
  // Two pipes: ready carries one byte saying whether the child got the lock, and release stays
  // open until the parent closes its write end, which ends the child's poll.
  explicit LockHolder(const fs::path& lockFile) {
    int ready[2];
    // If a pipe cannot be made, pid_ stays -1 and held_ false, and letGo then does nothing.
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(release_[1]);  // so that the parent's close is the end of the pipe
      const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CREAT, 0600);
      // flock takes an exclusive lock that lasts while the child lives; any failure to open or
      // lock is sent as 'n'.
      const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &held, 1);
      // poll returns when the parent's end closes or after sixty seconds; the child then exits,
      // and its lock goes with it.
      pollfd until{release_[0], POLLIN, 0};
      ::poll(&until, 1, 60000);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char held = 'n';
    // Blocks until the child reports, so held() is settled when the constructor returns.
    held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  ~LockHolder() { letGo(); }

  bool held() const { return held_; }
  void letGo() {
    // A second call, or a call after a failed fork, returns at once because pid_ is no longer
    // positive.
    if (pid_ <= 0) return;
    ::close(release_[1]);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

// The other program holds its lock for real; only the waiting writer's
// clock is a test's, so the wait is measured exactly and costs no time.
TEST_F(RegistryStoreTest, AWriterWaitsForAnotherProgramsChangeOnlyAFewSeconds) {
  RegistryKey key = RegistryKey::create(os::HKEY_CURRENT_USER, "Software");
  ASSERT_EQ(key.setValue("v", os::stringValue("before")), os::ERROR_SUCCESS);
  const std::string before = contents(store / "HKEY_CURRENT_USER");
  LockHolder holder(store / "HKEY_CURRENT_USER.lock");
  ASSERT_TRUE(holder.held());
  ManualClock clock;
  // The override puts the ManualClock in force for this scope, so the writer's waits move it
  // forward instead of taking real time.
  host::Override clockInForce({.clock = &clock});
  const std::chrono::milliseconds wait(os::registry_store::kChangeLockWaitMilliseconds);

  EXPECT_EQ(key.setValue("v", os::stringValue("during")), os::ERROR_TIMEOUT);
  // The whole wait and not much more: the tries are 2 ms apart.
  EXPECT_GE(clock.elapsed(), wait);
  EXPECT_LE(clock.elapsed(), wait + std::chrono::milliseconds(2));
  EXPECT_EQ(RegistryKey::create(os::HKEY_CURRENT_USER, "Software\\New").status(), os::ERROR_TIMEOUT);
  // The create waits a whole period of its own, so the clock now shows at least twice the wait.
  EXPECT_GE(clock.elapsed(), 2 * wait);
  // Neither timed-out change reached the file.
  EXPECT_EQ(contents(store / "HKEY_CURRENT_USER"), before);
  RegistryValue value;
  EXPECT_EQ(key.queryValue("v", value), os::ERROR_SUCCESS);  // readers never wait

  holder.letGo();
  EXPECT_EQ(key.setValue("v", os::stringValue("after")), os::ERROR_SUCCESS);
}

TEST_F(RegistryStoreTest, TheMachineWideKeysLiveInOneFolderForEveryUser) {
  // With umask 077 new entries would be private, yet the machine folder must still be readable by
  // every user.
  const mode_t umask = ::umask(077);  // an administrator's strict umask
  os::overrideRegistryAdministrator(true);
  RegistryKey installed = RegistryKey::create(os::HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor");
  ASSERT_TRUE(installed.isOpen());
  ASSERT_EQ(installed.setValue("Path", os::stringValue("/opt/vendor")), os::ERROR_SUCCESS);
  ASSERT_TRUE(RegistryKey::create(os::HKEY_CURRENT_USER, "Software").isOpen());
  ::umask(umask);

  EXPECT_EQ(entries(machine), (std::vector<std::string>{"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE.lock",
                                                        "HKEY_LOCAL_MACHINE.queue"}));
  for (const std::string& name : entries(machine)) {
    SCOPED_TRACE(name);
    // Store, lock and queue files get 0644 and the folder 0755, whatever the umask.
    EXPECT_EQ(fs::status(machine / name).permissions(), fs::perms(0644));
  }
  EXPECT_EQ(fs::status(machine).permissions(), fs::perms(0755));
  // The user's own keys stay the user's.
  EXPECT_EQ(fs::status(store / "HKEY_CURRENT_USER").permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(store).permissions(), fs::perms(0700));

  // Another user, with a per-user store of his own, reads the same key.
  ::setenv("MOVIRA_REGISTRY_DIR", (folder.path() / "other-user").c_str(), 1);
  RegistryValue value;
  ASSERT_EQ(read(os::HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "Path", value), os::ERROR_SUCCESS);
  EXPECT_EQ(value.data, std::string("/opt/vendor", 12));
  // The new per-user folder is empty, so the current user's key is not found there.
  EXPECT_EQ(RegistryKey(os::HKEY_CURRENT_USER, "Software", RegistryAccess::Read).status(),
            os::ERROR_FILE_NOT_FOUND);
}

// Runs `steps` as a user who may not write the machine-wide folder, and
// gives what they return: in a child process as "nobody" when the tests run
// as the super-user (whom no permission stops), else here with the folder
// made read-only.
int asUserWithoutRights(const fs::path& machine, const std::function<int()>& steps) {
  // When not root, the folder's permissions bind this process, so making it read-only for the
  // steps is enough; the permissions are put back afterwards.
  if (::geteuid() != 0) {
    fs::permissions(machine, fs::perms(0555));
    const int result = steps();
    fs::permissions(machine, fs::perms(0755));
    return result;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    const uid_t nobody = 65534;
    // Groups are dropped before the gid and the gid before the uid, because after setuid the
    // process could no longer change them; exit code 100 marks a failed switch.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(100);
    ::_exit(steps());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal gives 200, which differs from every code the steps return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST_F(RegistryStoreTest, WithoutTheRightToWriteTheMachineFolderItsKeysAreOnlyRead) {
  // The child running as nobody must be able to reach the machine folder inside the temporary
  // folder.
  fs::permissions(folder.path(), fs::perms(0755));  // reachable by every user, as /var/lib is
  // nullopt drops the override, so administrator status is decided by whether the machine folder
  // can be written.
  os::overrideRegistryAdministrator(std::nullopt);
  ASSERT_TRUE(os::registryAdministrator());  // the folder is the test's own
  RegistryKey installed = RegistryKey::create(os::HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor");
  ASSERT_EQ(installed.setValue("Path", os::stringValue("/opt/vendor")), os::ERROR_SUCCESS);
  const std::string before = contents(machine / "HKEY_LOCAL_MACHINE");

  // Each step that goes wrong gives its own exit code.
  EXPECT_EQ(asUserWithoutRights(machine, [] {
    if (os::registryAdministrator()) return 1;
    RegistryKey reader(os::HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", RegistryAccess::Read);
    RegistryValue value;
    if (reader.queryValue("Path", value) != os::ERROR_SUCCESS) return 2;
    if (value.data != std::string("/opt/vendor", 12)) return 3;
    if (RegistryKey::create(os::HKEY_LOCAL_MACHINE, "SOFTWARE\\Other").status() != os::ERROR_ACCESS_DENIED) return 4;
    if (RegistryKey(os::HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", RegistryAccess::AllAccess).status() !=
        os::ERROR_ACCESS_DENIED) {
      return 5;
    }
    return 0;
  }), 0);
  // The attempts made without rights left the machine store unchanged.
  EXPECT_EQ(contents(machine / "HKEY_LOCAL_MACHINE"), before);

  // A folder not made yet counts as the folder above it.
  ::setenv("MOVIRA_MACHINE_REGISTRY_DIR", (machine / "not" / "yet").c_str(), 1);
  // machine/not/yet does not exist, so rights are judged on machine, which is read-only during the
  // steps and writable again afterwards.
  EXPECT_EQ(asUserWithoutRights(machine, [] { return os::registryAdministrator() ? 1 : 0; }), 0);
  EXPECT_TRUE(os::registryAdministrator());
}

// Values for MOVIRA_REGISTRY_DIR, XDG_CONFIG_HOME and HOME, where null means unset, and the folder
// expected from them.
struct LocationCase {
  const char* storeVariable;
  const char* configHome;
  const char* home;
  const char* folder;
};

TEST_F(RegistryStoreTest, TheMachineWideFolderFollowsItsSetting) {
  EXPECT_EQ(os::machineRegistryFolder(), machine.string());
  ::setenv("MOVIRA_MACHINE_REGISTRY_DIR", "", 1);
  // An empty setting counts as unset, and both fall back to the same fixed folder.
  EXPECT_EQ(os::machineRegistryFolder(), "/var/lib/movira/registry");
  ::unsetenv("MOVIRA_MACHINE_REGISTRY_DIR");
  EXPECT_EQ(os::machineRegistryFolder(), "/var/lib/movira/registry");
}

TEST_F(RegistryStoreTest, TheStoreFolderFollowsTheEnvironment) {
  // A set store variable wins. Otherwise an absolute XDG_CONFIG_HOME, or else HOME/.config, gets
  // movira/registry appended. An empty store variable counts as unset, and a relative
  // XDG_CONFIG_HOME is ignored.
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
    // Only variables present before the test are saved; any that were absent are unset again
    // afterwards.
    if (const char* value = std::getenv(restored[i])) saved[i] = value;
  }
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.folder);
    auto set = [](const char* name, const char* value) {
      // A null value unsets the variable, so a case can test a setting that is absent.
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
