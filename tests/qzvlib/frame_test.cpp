/*
 * Tests QZV_FRAME and QZV_STATUSBAR, both called while a window definition is open. The frame
 * "frm1" is placed at 10,10 and sized once from the named window: 28 narrower and 55 shorter, and
 * 22 shorter still if that window already has a status bar. For example, 640x480 with a bar gives
 * 612x403. The status bar holds six items: a blank, Num, Caps, Ins, the date and a clock. The
 * clock is rewritten on each timer tick, while the date keeps its text from the definition.
 */
#include "QZVLIBOO/frame.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <functional>
#include <regex>

#include "QZVLIBOO/QZVLIBOO.h"
#include "gui/gui_fixture.h"
#include "gui/status_bar.h"
#include "support/manual_timers.h"
#include "support/throwing_handler.h"

namespace {


// Reads a status bar item's text by its number, counting from 1.
std::string item(const char* window, int number) {
  return gui::getProperty(window, "StatusBar", "item", number).text();
}

// Comparable and printable, so gtest can show a wrong frame size as width x height.
struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

std::ostream& operator<<(std::ostream& out, const Size& size) { return out << size.width << "x" << size.height; }

class FrameTest : public GuiTest {
 protected:
  // MisuseIsARunTimeError expects a thrown rt::Error and relies on this handler being in place.
  ThrowingErrorHandler throwing_;

  void SetUp() override {
    GuiTest::SetUp();
  }

  // Opens a definition and leaves it open, so the caller can add controls before calling
  // endWindow.
  static void openWindow(const char* name, int width, int height) {
    gui::defineWindow({.name = name, .col = 20, .row = 30, .width = width, .height = height});
  }

  // Checks that the frame sits at 10,10, then returns its size taken from the rectangle.
  static Size frameSize(const char* window) {
    const gui::Rect rect = gui::controlRect(window, "frm1");
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 10);
    return {rect.right - rect.left, rect.bottom - rect.top};
  }
};

// The window name matches regardless of letter case. A status bar defined after the frame does not
// shrink it, because the frame measured the window earlier.
TEST_F(FrameTest, FillsTheWindowLeavingRoomForAStatusBarDefinedBefore) {
  struct Case {
    const char* what;
    std::function<void()> define;
    Size frame;
  };
  const Case cases[] = {
      {"frame alone", [] { qzv::QZV_FRAME({"host"}); }, {772, 545}},
      {"status bar first",
       [] {
         qzv::QZV_STATUSBAR({});
         qzv::QZV_FRAME({"HOST"});
       },
       {772, 523}},
      {"status bar after the frame",
       [] {
         qzv::QZV_FRAME({"Host"});
         qzv::QZV_STATUSBAR({});
       },
       {772, 545}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openWindow("host", 800, 600);
    const gui::Rect outer = gui::windowRect("host");
    ASSERT_EQ((Size{outer.right - outer.left, outer.bottom - outer.top}), (Size{800, 600}));
    c.define();
    gui::endWindow();
    EXPECT_EQ(frameSize("host"), c.frame);
    EXPECT_EQ(gui::controlKind("host", "frm1"), "FRAME");
    EXPECT_EQ(gui::getProperty("host", "frm1", "caption").text(), "");
    // Drops the windows so the next case can define "host" again.
    gui::resetWindows();
  }
}

// The frame takes its size from "other", not from the window it sits in. Resizing either window
// afterwards leaves it at 612x403.
TEST_F(FrameTest, MeasuresTheNamedWindowOnceWhenDefined) {
  openWindow("other", 640, 480);
  qzv::QZV_STATUSBAR({});
  gui::endWindow();
  openWindow("host", 800, 600);
  qzv::QZV_FRAME({"other"});
  gui::endWindow();
  EXPECT_EQ(frameSize("host"), (Size{612, 403}));

  widget("other")->resize(300, 200);
  widget("host")->resize(300, 200);
  EXPECT_EQ(frameSize("host"), (Size{612, 403}));
}

// Each case must throw; resetWindows then discards the half-made definition.
TEST_F(FrameTest, MisuseIsARunTimeError) {
  struct Case {
    const char* what;
    std::function<void()> define;
  };
  const Case cases[] = {
      {"window name not a text", [] { qzv::QZV_FRAME({rt::Value(5)}); }},
      {"window name missing", [] { qzv::QZV_FRAME({}); }},
      {"no such window", [] { qzv::QZV_FRAME({"nowhere"}); }},
      {"second frame",
       [] {
         qzv::QZV_FRAME({"host"});
         qzv::QZV_FRAME({"host"});
       }},
      {"second status bar",
       [] {
         qzv::QZV_STATUSBAR({});
         qzv::QZV_STATUSBAR({});
       }},
      {"frame outside a definition",
       [] {
         // Closing the definition first leaves no open definition for the call to add to.
         gui::endWindow();
         qzv::QZV_FRAME({"host"});
       }},
      {"status bar outside a definition",
       [] {
         gui::endWindow();
         qzv::QZV_STATUSBAR({});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openWindow("host", 800, 600);
    EXPECT_THROW(c.define(), rt::Error);
    gui::resetWindows();
  }
}

// With ManualTime in place, the clock moves only when the test advances it. The bar is found by
// its object name "StatusBar".
class StatusBarTest : public FrameTest {
 protected:
  ManualTime time_;

  void SetUp() override {
    FrameTest::SetUp();
    openWindow("host", 800, 600);
    qzv::QZV_STATUSBAR({});
    gui::endWindow();
    gui::activateWindow({"host"}, true);
    bar_ = dynamic_cast<gui::StatusBarWidget*>(widget("host")->findChild<QWidget*>("StatusBar"));
    ASSERT_NE(bar_, nullptr);
  }

  gui::StatusBarWidget* bar_ = nullptr;
};

TEST_F(StatusBarTest, HoldsTheStandardItems) {
  EXPECT_EQ(gui::controlKind("host", "statusbar"), "MESSAGEBAR");
  ASSERT_EQ(bar_->itemCount(), 6);
  const std::string expected[] = {" ", "Num", "Caps", "Ins", rt::DTOC(rt::DATE())};
  for (int number = 1; number <= 5; ++number) EXPECT_EQ(item("host", number), expected[number - 1]) << number;
  EXPECT_TRUE(std::regex_match(item("host", 6), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")));

  EXPECT_EQ(bar_->font().family(), "Arial");
  EXPECT_EQ(bar_->font().pointSize(), 9);
  EXPECT_FALSE(bar_->font().bold() || bar_->font().italic() || bar_->font().underline() || bar_->font().strikeOut());
  // The date and clock items are fixed at 80 wide; the three keyboard items are at least 45 wide.
  EXPECT_EQ(bar_->itemGeometry(5).width(), 80);
  EXPECT_EQ(bar_->itemGeometry(6).width(), 80);
  for (int keyboard = 2; keyboard <= 4; ++keyboard) EXPECT_GE(bar_->itemGeometry(keyboard).width(), 45);
  // Along the bottom of the window's client area, its whole width.
  EXPECT_EQ(bar_->geometry().bottom(), widget("host")->height() - 1);
  EXPECT_EQ(bar_->width(), widget("host")->width());

  // The clock label is recognised by its "Clock" tooltip and must show the same text as item 6.
  bool clockTip = false;
  for (QLabel* label : bar_->findChildren<QLabel*>())
    clockTip = clockTip || (label->toolTip() == "Clock" && label->text().toStdString() == item("host", 6));
  EXPECT_TRUE(clockTip);
}

TEST_F(StatusBarTest, ClockFollowsTheTimeWhileTheDateStaysAsDefined) {
  const std::string date = item("host", 5);
  // Another date form stands in for another day: the item must not be
  // written again, whatever DTOC would give now.
  rt::SET(rt::kSetDateFormat, rt::Value("yyyy-mm-dd"));
  ASSERT_NE(rt::DTOC(rt::DATE()), date);

  const std::string first = item("host", 6);
  // Advancing the manual clock makes the clock timer due, and processMessages lets it tick.
  time_.clock.advance(std::chrono::seconds(1));
  gui::processMessages();
  const std::string refreshed = item("host", 6);
  // Written by the tick: the time of day to the second.
  EXPECT_NE(refreshed, first);
  EXPECT_EQ(refreshed, rt::TIME());
  EXPECT_EQ(item("host", 5), date);
}

// Lookup ignores letter case ("qzv_frame", "DefPublic", "cartel") and returns the procedure's own
// address.
TEST(LibraryRegistrationTest, FrameProceduresAreCalledByName) {
  qzv::registerProcedures();
  EXPECT_EQ(rt::findProcedure("qzv_frame"), &qzv::QZV_FRAME);
  EXPECT_EQ(rt::findProcedure("QZV_STATUSBAR"), &qzv::QZV_STATUSBAR);
  EXPECT_EQ(rt::findProcedure("DefPublic"), &qzv::DEFPUBLIC);
  EXPECT_EQ(rt::findProcedure("INICCARTEL"), &qzv::INICCARTEL);
  EXPECT_EQ(rt::findProcedure("cartel"), &qzv::CARTEL);
  EXPECT_EQ(rt::findProcedure("SUMA1"), &qzv::SUMA1);
}

}  // namespace
