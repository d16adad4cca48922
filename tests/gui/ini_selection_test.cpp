/*
 * Tests choosing a settings (INI) file: through the registered procedures it is created, selected,
 * written and released without any message box, while beginIni on a file it cannot open shows one
 * information box with the error code and leaves no file selected.
 */
#include "gui/ini_selection.h"

#include <unistd.h>

#include "gui/procedures.h"
#include "gui_fixture.h"
#include "os/ini.h"
#include "os/procedures.h"
#include "support/temp_folder.h"

namespace {

class IniSelectionTest : public GuiTest {
 protected:
  TempFolder folder;

  void TearDown() override {
    // Ends any selection so the next test starts with no settings file chosen.
    os::endIni();
    GuiTest::TearDown();
  }
};

TEST_F(IniSelectionTest, TheSettingsFileIsWrittenThroughTheProcedures) {
  gui::registerProcedures();
  os::registerProcedures();
  rt::call("MEMOWRIT", {"movira.ini", "[VALORES]"});
  EXPECT_TRUE(rt::call("BEGININI", {"", "movira.ini"}).logical());
  EXPECT_TRUE(rt::call("_SETINI", {"VALORES", "camino", " "}).logical());
  rt::call("_ENDINI");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(os::readIni("movira.ini", "VALORES", "camino"), " ");
}

TEST_F(IniSelectionTest, AFileThatCannotBeCreatedGivesTheInformationBox) {
  // sysfs refuses new files even to root; elsewhere a folder without write
  // permission does.
  std::string folderName = "\\sys";
  if (::geteuid() != 0) {
    std::filesystem::create_directory("locked");
    std::filesystem::permissions("locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    folderName = "locked";
  }
  EXPECT_FALSE(gui::beginIni(folderName + "\\movira.ini"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Info);
  EXPECT_EQ(boxes[0].title, "");
  EXPECT_EQ(boxes[0].text, "Error opening a file INI. DOS ERROR: 13");
  EXPECT_EQ(os::selectedIni(), "");
  // With no file selected, writing a value fails.
  EXPECT_FALSE(os::setIni("VALORES", "camino", " "));
}

TEST_F(IniSelectionTest, AOneDigitCodeIsAlignedRight) {
  EXPECT_FALSE(gui::beginIni("missing\\movira.ini"));
  ASSERT_EQ(boxes.size(), 1u);
  // A one-digit code is padded to two characters, giving two blanks after the colon.
  EXPECT_EQ(boxes[0].text, "Error opening a file INI. DOS ERROR:  2");
}

}  // namespace
