// Windows on a real X display with a window manager (run under Xvfb and
// twm): the size given is the outer size, frame and caption included.
#include <QElapsedTimer>

#include "gui_fixture.h"

namespace {

class X11WindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  }

  // Processes messages for `ms` milliseconds.
  static void pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) gui::processMessages();
  }

  // Processes messages until the window manager has framed the window,
  // then a moment more for the client area to follow the frame.
  static bool framed(QWidget* window) {
    QElapsedTimer clock;
    clock.start();
    while (window->frameGeometry() == window->geometry() && clock.elapsed() < 3000) gui::processMessages();
    pump(300);
    return window->frameGeometry() != window->geometry();
  }
};

TEST_F(X11WindowTest, TheDefinedSizeIsTheOuterSize) {
  gui::defineWindow({.name = "movira", .title = "GENERADOR DE CERTIFICADOS CSR", .col = 181, .row = 321,
                     .width = 550, .height = 332, .kind = gui::WindowKind::Main, .maximizeBox = false,
                     .sizable = false});
  gui::defineTextBox({.name = "cCuit", .col = 150, .row = 63, .width = 100, .height = 20});
  gui::endWindow();
  // Centred before it is first shown, as the tool does: the frame is not
  // known yet, the outer size is.
  gui::doMethod("movira", "", "Center");
  gui::activateWindow({"movira"}, true);
  QWidget* window = widget("movira");
  ASSERT_TRUE(framed(window)) << "no window manager framed the window";

  const gui::Rect outer = gui::windowRect("movira");
  EXPECT_EQ(outer.right - outer.left, 550);
  EXPECT_EQ(outer.bottom - outer.top, 332);
  EXPECT_LT(window->width(), 550);
  EXPECT_LT(window->height(), 332);
  const gui::Rect box = gui::controlRect("movira", "cCuit");
  EXPECT_EQ(box.left, 150);
  EXPECT_EQ(box.top, 63);
  EXPECT_EQ(outer.left, (gui::desktopWidth() - 550 - 1) / 2);
  EXPECT_EQ(outer.top, (gui::desktopHeight() - 332 - 1) / 2);
}

}  // namespace
