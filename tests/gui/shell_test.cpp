/*
 * Tests how shell requests and plain addresses are turned into one opened URL. The fixture swaps
 * the host's address opener for one that records each address in opened and reports success, so
 * nothing is launched. shellExecute accepts only the "open" verb with the URL-handler call and
 * passes on the address that follows it. Any other request returns kShellNoAssociation.
 * openAddress returns whether it opened anything.
 */
#include "gui/shell.h"

#include "gui_fixture.h"
#include "host/host.h"

namespace {

class ShellTest : public GuiTest {
 protected:
  std::vector<std::string> opened;
  host::Override opener_{{.addressOpener = [this](const std::string& address) {
    opened.push_back(address);
    return true;
  }}};
};

TEST_F(ShellTest, TheUrlHandlerRequestOpensTheAddressAsOneArgument) {
  // The verb and the program path are matched without regard to case, and a full path is also
  // accepted.
  EXPECT_EQ(gui::shellExecute("open", "rundll32.exe", "url.dll,FileProtocolHandler mailto:soporte@example.com"),
            gui::kShellOk);
  EXPECT_EQ(gui::shellExecute("OPEN", "C:\\Windows\\RUNDLL32.EXE",
                              "url.dll,FileProtocolHandler http://example.com/a b?x=$(y)&z"),
            gui::kShellOk);
  // The space becomes %20, while the $, parentheses and & pass unchanged inside a single address.
  EXPECT_EQ(opened, (std::vector<std::string>{"mailto:soporte@example.com", "http://example.com/a%20b?x=$(y)&z"}));
}

struct AddressCase {
  const char* address;
  const char* url;  // "" when nothing is opened
};

TEST_F(ShellTest, AnAddressLeavesAsACompleteUrlOrNotAtAll) {
  const AddressCase cases[] = {
      {"www.example.com", "http://www.example.com"},
      {"ftp.example.com", "ftp://ftp.example.com"},
      {"HTTPS://Example.com/X", "https://example.com/X"},
      {"/usr/share/doc", "file:///usr/share/doc"},
      {"mailto:a@b.c", "mailto:a@b.c"},
      {"mailto:--version", "mailto:--version"},
      {"--version", ""},
      {"--gpu-launcher=/tmp/x", ""},
      {"-", ""},
      {"", ""},
      {"javascript:alert(1)", ""},
      {"smb://server/share", ""},
      {"nowhere:x", ""},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.address);
    opened.clear();
    // openAddress returns true exactly when an address was opened.
    EXPECT_EQ(gui::openAddress(c.address), *c.url != 0);
    EXPECT_EQ(opened, *c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{});
  }
}

TEST_F(ShellTest, OtherRequestsStartNothing) {
  EXPECT_EQ(gui::shellExecute("open", "notepad.exe", "x.txt"), gui::kShellNoAssociation);
  // The handler call is refused for any verb other than open.
  EXPECT_EQ(gui::shellExecute("print", "rundll32.exe", "url.dll,FileProtocolHandler x"), gui::kShellNoAssociation);
  EXPECT_EQ(gui::shellExecute("open", "rundll32.exe", "shell32.dll,Control_RunDLL"), gui::kShellNoAssociation);
  EXPECT_TRUE(opened.empty());
}

}  // namespace
