// The notice window on a real X display under a window manager (run under
// Xvfb and twm): the notice has no close box, so the user's Alt+F4 leaves it
// where the host put it, and the host's next notice shows as ever.
#include "QZVLIBOO/notice.h"

#include "gui/gui_fixture.h"
#include "gui/window_manager.h"
#include "support/throwing_handler.h"

namespace {

using window_manager::pressAltF4;

const char kWindow[] = "CARTEL";

bool shown() { return gui::getProperty(kWindow, "", "visible").logical(); }
std::string noticeText() { return gui::getProperty(kWindow, "text_1", "value").text(); }

class NoticeX11Test : public GuiTest {
 protected:
  ThrowingErrorHandler throwing_;

  void SetUp() override {
    GuiTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    gui::defineWindow({.name = "host", .title = "Contabilidad", .width = 600, .height = 400, .kind = gui::WindowKind::Main});
    gui::endWindow();
    // Another window of the host, one the user may close.
    gui::defineWindow({.name = "consulta", .title = "Consulta", .col = 20, .row = 500, .width = 300, .height = 200});
    gui::endWindow();
    gui::activateWindow({"host", "consulta"}, true);
    qzv::INICCARTEL({});
  }

  static bool framed(const char* window) {
    QWidget* qt = widget(window);
    return processUntil([qt] { return qt->frameGeometry() != qt->geometry(); });
  }
};

TEST_F(NoticeX11Test, AltF4LeavesTheNoticeShownAndTheNextNoticeShowsAsEver) {
  qzv::CARTEL({rt::Value("Importando asientos...")});
  ASSERT_TRUE(framed(kWindow)) << "no window manager framed the notice";
  ASSERT_TRUE(framed("consulta"));

  // Keys reach the window manager in order: once the other window has gone,
  // the request to the notice has been delivered before it.
  ASSERT_TRUE(pressAltF4(widget(kWindow)));
  ASSERT_TRUE(pressAltF4(widget("consulta")));
  ASSERT_TRUE(processUntil([] { return !gui::isWindowDefined("consulta"); })) << "the close request never came";
  ASSERT_TRUE(gui::isWindowDefined(kWindow));
  EXPECT_TRUE(shown());
  EXPECT_EQ(noticeText(), "Importando asientos...");

  qzv::CARTEL({rt::Value("Listo"), rt::Value(1)});
  EXPECT_TRUE(shown());
  EXPECT_EQ(noticeText(), "Listo");
  EXPECT_TRUE(processUntil([] { return !shown(); })) << "the timer did not hide the notice";
  EXPECT_EQ(noticeText(), "");
}

}  // namespace
