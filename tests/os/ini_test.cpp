#include "os/ini.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "os/files.h"
#include "support/runtime_fixture.h"
#include "support/temp_folder.h"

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

}  // namespace
