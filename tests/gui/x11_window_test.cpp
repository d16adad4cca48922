// Windows on a real X display with a window manager (run under Xvfb and
// twm): the size given is the outer size, frame and caption included, the
// position given is the frame's top-left corner, and a window without a
// close box stays when the window manager asks it to close.
#include "gui_fixture.h"
#include "window_manager.h"

namespace {

using window_manager::pressAltF4;

class X11WindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  }

  // True once the window manager has framed the window.
  static bool framed(const std::string& window) {
    QWidget* widget = GuiTest::widget(window);
    return processUntil([&] { return widget->frameGeometry() != widget->geometry(); });
  }

  // True once the frame has the outer size (the client area is fitted to
  // what the frame leaves of it some time after the frame appears).
  static bool outerSizeIs(const std::string& window, int width, int height) {
    return processUntil([&] {
      const gui::Rect outer = gui::windowRect(window);
      return outer.right - outer.left == width && outer.bottom - outer.top == height;
    });
  }

  static bool outerTopLeftIs(const std::string& window, int left, int top) {
    return processUntil([&] {
      const gui::Rect outer = gui::windowRect(window);
      return outer.left == left && outer.top == top;
    });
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
  ASSERT_TRUE(framed("movira")) << "no window manager framed the window";
  EXPECT_TRUE(outerSizeIs("movira", 550, 332));

  QWidget* window = widget("movira");
  EXPECT_LT(window->width(), 550);
  EXPECT_LT(window->height(), 332);
  const gui::Rect box = gui::controlRect("movira", "cCuit");
  EXPECT_EQ(box.left, 150);
  EXPECT_EQ(box.top, 63);
  EXPECT_TRUE(outerTopLeftIs("movira", (gui::desktopWidth() - 550 - 1) / 2, (gui::desktopHeight() - 332 - 1) / 2));
}

TEST_F(X11WindowTest, TheDefinedPositionIsTheFramesTopLeftCorner) {
  gui::defineWindow({.name = "host", .col = 60, .row = 40, .width = 400, .height = 300, .kind = gui::WindowKind::Main});
  gui::endWindow();
  gui::defineWindow({.name = "fixed", .col = 500, .row = 300, .width = 290, .height = 163, .sizable = false});
  gui::endWindow();
  gui::activateWindow({"host", "fixed"}, true);
  ASSERT_TRUE(framed("host")) << "no window manager framed the window";
  ASSERT_TRUE(framed("fixed"));
  EXPECT_TRUE(outerSizeIs("host", 400, 300));
  EXPECT_TRUE(outerSizeIs("fixed", 290, 163));
  EXPECT_TRUE(outerTopLeftIs("host", 60, 40));
  EXPECT_TRUE(outerTopLeftIs("fixed", 500, 300));
  EXPECT_EQ(gui::getProperty("host", "", "col").num(), 60);
  EXPECT_EQ(gui::getProperty("host", "", "row").num(), 40);

  // Moved once framed, the frame goes where it is told.
  gui::setProperty("host", "", "col", rt::Value(100));
  gui::setProperty("host", "", "row", rt::Value(80));
  EXPECT_TRUE(outerTopLeftIs("host", 100, 80));
  EXPECT_TRUE(outerSizeIs("host", 400, 300));
}

TEST_F(X11WindowTest, OnlyAWindowWithACloseBoxHeedsTheWindowManagersCloseRequest) {
  gui::defineWindow({.name = "host", .width = 400, .height = 300, .kind = gui::WindowKind::Main});
  gui::endWindow();
  gui::defineWindow({.name = "notice", .title = "Aviso", .col = 360, .row = 218, .width = 290, .height = 163,
                     .systemMenu = false, .onInteractiveClose = [] { ADD_FAILURE() << "no close box to use"; }});
  gui::endWindow();
  gui::defineWindow({.name = "editor", .title = "Editor", .col = 20, .row = 400, .width = 300, .height = 200});
  gui::endWindow();
  gui::activateWindow({"host", "notice", "editor"}, true);
  for (const char* window : {"host", "notice", "editor"}) ASSERT_TRUE(framed(window)) << window;

  // The window manager handles key presses in order: once the window with a
  // close box has gone, the request to the other one has been delivered too.
  ASSERT_TRUE(pressAltF4(widget("notice")));
  ASSERT_TRUE(pressAltF4(widget("editor")));
  EXPECT_TRUE(processUntil([] { return !gui::isWindowDefined("editor"); })) << "the close request never came";
  EXPECT_TRUE(gui::isWindowDefined("notice"));
  EXPECT_TRUE(gui::getProperty("notice", "", "visible").logical());
}

}  // namespace
