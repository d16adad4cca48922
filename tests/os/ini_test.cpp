#include "os/ini.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "os/files.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"
#include "support/throwing_handler.h"

namespace {

class IniTest : public RuntimeTest {
 protected:
  TempFolder folder;

  void TearDown() override {
    os::endIni();
    RuntimeTest::TearDown();
  }
  static std::string contents(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(os::readFile(name, bytes)) << name;
    return bytes;
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
};

TEST_F(IniTest, TheSettingsFileKeepsItsFirstTenBytesAndTheKeyReadsBack) {
  ASSERT_TRUE(os::memoWrit("movira.ini", "[VALORES]"));
  ASSERT_EQ(os::beginIni("movira.ini"), 0);
  EXPECT_EQ(os::selectedIni(), ".\\movira.ini");
  ASSERT_TRUE(os::setIni("VALORES", "camino", " "));
  os::endIni();

  const std::string bytes = contents("movira.ini");
  EXPECT_EQ(bytes.substr(0, 10), std::string("[VALORES]\x1A"));
  EXPECT_EQ(os::readIni("movira.ini", "valores", "CAMINO"), " ");
  EXPECT_EQ(os::readIni("movira.ini", "VALORES", "other", "none"), "none");
}

TEST_F(IniTest, KeysAreReplacedOrAddedToTheirSectionAndSectionsAtTheEnd) {
  write("app.ini", "; head\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  ASSERT_EQ(os::beginIni("app.ini"), 0);
  EXPECT_TRUE(os::setIni("a", "Y", "20"));   // replaced, found in any case
  EXPECT_TRUE(os::setIni("A", "w", "4"));    // added after the section's last key
  EXPECT_TRUE(os::setIni("C", "v", "5"));    // a new section at the end
  EXPECT_EQ(contents("app.ini"), "; head\r\n[A]\r\nx=1\r\nY=20\r\nw=4\r\n\r\n[B]\r\nz=3\r\n[C]\r\nv=5\r\n");
  EXPECT_EQ(os::readIni("app.ini", "B", "z"), "3");
}

TEST_F(IniTest, AMissingFileIsCreatedEmptyByTheSelection) {
  ASSERT_EQ(os::beginIni("new.ini"), 0);
  EXPECT_TRUE(os::fileExists("new.ini"));
  EXPECT_EQ(contents("new.ini"), "");
  EXPECT_TRUE(os::setIni("S", "k", "v"));
  EXPECT_EQ(contents("new.ini"), "[S]\r\nk=v\r\n");
}

TEST_F(IniTest, NothingIsWrittenWithoutASelection) {
  EXPECT_FALSE(os::setIni("S", "k", "v"));
  ASSERT_EQ(os::beginIni("x.ini"), 0);
  os::endIni();
  EXPECT_EQ(os::selectedIni(), "");
  EXPECT_FALSE(os::setIni("S", "k", "v"));
  EXPECT_EQ(contents("x.ini"), "");
}

// A folder this process cannot create files in: one without write
// permission, or (for root, who writes anywhere) sysfs, which refuses every
// new file.
std::string unwritableFolder() {
  if (::geteuid() == 0) return "\\sys";
  std::filesystem::create_directory("locked");
  ::chmod("locked", 0500);
  return "locked";
}

TEST_F(IniTest, AnUnwritableFolderGivesTheErrorCodeAndSelectsNothing) {
  EXPECT_EQ(os::beginIni(unwritableFolder() + "\\movira.ini"), EACCES);
  EXPECT_EQ(os::selectedIni(), "");
}

TEST_F(IniTest, AMissingFolderGivesTheErrorCode) {
  EXPECT_EQ(os::beginIni("nowhere\\movira.ini"), ENOENT);
  EXPECT_EQ(os::selectedIni(), "");
}

struct Entry {
  std::string section;
  std::string key;
  std::string value;
};

// Each of these once went into the file as given and read back otherwise:
// as another section, another key or not at all (a key found never again
// added a line at each write).
TEST_F(IniTest, WhatWouldNotReadBackAsWrittenIsRefusedAndNothingIsWritten) {
  const std::string before = "[S]\r\nk=1\r\n";
  write("app.ini", before);
  ASSERT_EQ(os::beginIni("app.ini"), 0);
  ThrowingErrorHandler throwing;
  const Entry refused[] = {
      {"S", "x", "x\r\n[EVIL]\r\nk=injected"},
      {"S", "k", "1\nz=2"},
      {"S", "k", "1\r"},
      {"S", "k\n", "1"},
      {"S\r\n[T", "k", "1"},
      {"S]", "k", "1"},
      {"S", "a=b", "1"},
      {"S", "[k", "1"},
      {"S", "[k]", "1"},
      {"S", " k", "1"},
      {"S", "k\t", "1"},
      {" S", "k", "1"},
  };
  for (const Entry& e : refused) {
    const std::string shown = e.section + "|" + e.key + "|" + e.value;
    for (bool selected : {true, false}) {
      try {
        selected ? os::setIni(e.section, e.key, e.value) : os::writeIni("app.ini", e.section, e.key, e.value);
        ADD_FAILURE() << "written: " << shown;
      } catch (const rt::Error& error) {
        EXPECT_EQ(error.genCode, rt::GenCode::Argument) << shown;
        EXPECT_EQ(error.operation, "_SETINI") << shown;
      }
    }
  }
  EXPECT_EQ(contents("app.ini"), before);
}

TEST_F(IniTest, NamesAndValuesNearTheRefusedOnesReadBackAndAreReplacedInPlace) {
  const Entry accepted[] = {
      {"S", "k", "a=b"}, {"S", "k", " v "}, {"S", "k]", "1"}, {"a[b", "k", "["}, {"S", "k[", "1"}, {"S T", "k l", ""},
  };
  for (const Entry& e : accepted) {
    for (int write = 0; write < 2; ++write) ASSERT_TRUE(os::writeIni("app.ini", e.section, e.key, e.value));
    EXPECT_EQ(os::readIni("app.ini", e.section, e.key, "none"), e.value) << e.section << "|" << e.key;
  }
  EXPECT_EQ(contents("app.ini"), "[S]\r\nk= v \r\nk]=1\r\nk[=1\r\n[a[b]\r\nk=[\r\n[S T]\r\nk l=\r\n");
}

// A lone CR was taken for part of the line, so that the next line was
// replaced along with the key.
TEST_F(IniTest, ALoneCarriageReturnEndsALine) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"[S]\rk=1\rz=2\r", "[S]\rk=9\rz=2\r"},
      {"[S]\r\nk=1\rz=2\r\n", "[S]\r\nk=9\rz=2\r\n"},
      {"[S]\rz=2\r[T]\rk=1", "[S]\rz=2\rk=9\r\n[T]\rk=1"},
      {"[S]\n\rk=1\n", "[S]\n\rk=9\n"},
  };
  for (const Case& c : cases) {
    write("app.ini", c.before);
    ASSERT_TRUE(os::writeIni("app.ini", "S", "k", "9"));
    EXPECT_EQ(contents("app.ini"), c.after) << c.before;
    EXPECT_EQ(os::readIni("app.ini", "S", "z", "none"), std::string(c.before).find("z=2") != std::string::npos ? "2" : "none");
  }
}

// Runs `body` in a child process and gives its exit code, or -1 when it has
// not ended within twenty seconds (it is then killed): a call that waits
// for ever fails the test instead of hanging the run.
int exitCodeWithin(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= giveUp) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A named pipe blocked the program until another opened its other end; a
// folder was selected and then failed every write.
TEST_F(IniTest, ANameThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("pipe.ini", 0600), 0);
  std::filesystem::create_directory("folder.ini");
  struct Case {
    const char* name;
    int code;
  } cases[] = {{"pipe.ini", EINVAL}, {"folder.ini", EISDIR}};
  for (const Case& c : cases) {
    const int failed = exitCodeWithin([&] {
      if (os::beginIni(c.name) != c.code) return 1;
      if (!os::selectedIni().empty()) return 2;
      if (os::writeIni(c.name, "S", "k", "v")) return 3;
      if (os::readIni(c.name, "S", "k", "none") != "none") return 4;
      return 0;
    });
    EXPECT_EQ(failed, 0) << c.name << " (-1: it waited; else the number of the check that failed)";
  }
}

}  // namespace
