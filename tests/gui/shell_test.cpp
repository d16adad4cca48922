#include "gui/shell.h"

#include "gui_fixture.h"

namespace {

class ShellTest : public GuiTest {
 protected:
  std::vector<std::string> opened;
  gui::AddressOpener previous;

  void SetUp() override {
    GuiTest::SetUp();
    previous = gui::setAddressOpener([this](const std::string& address) {
      opened.push_back(address);
      return true;
    });
  }
  void TearDown() override {
    gui::setAddressOpener(previous);
    GuiTest::TearDown();
  }
};

TEST_F(ShellTest, TheUrlHandlerRequestOpensTheAddressAsOneArgument) {
  EXPECT_EQ(gui::shellExecute("open", "rundll32.exe", "url.dll,FileProtocolHandler mailto:soporte@example.com"),
            gui::kShellOk);
  EXPECT_EQ(gui::shellExecute("OPEN", "C:\\Windows\\RUNDLL32.EXE",
                              "url.dll,FileProtocolHandler http://example.com/a b?x=$(y)&z"),
            gui::kShellOk);
  EXPECT_EQ(opened, (std::vector<std::string>{"mailto:soporte@example.com", "http://example.com/a b?x=$(y)&z"}));
}

TEST_F(ShellTest, OtherRequestsStartNothing) {
  EXPECT_EQ(gui::shellExecute("open", "notepad.exe", "x.txt"), gui::kShellNoAssociation);
  EXPECT_EQ(gui::shellExecute("print", "rundll32.exe", "url.dll,FileProtocolHandler x"), gui::kShellNoAssociation);
  EXPECT_EQ(gui::shellExecute("open", "rundll32.exe", "shell32.dll,Control_RunDLL"), gui::kShellNoAssociation);
  EXPECT_TRUE(opened.empty());
}

}  // namespace
