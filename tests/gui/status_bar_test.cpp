/*
 * Tests the status bar of the main window and its notification-area icon. The bar holds the text
 * item (1), the keyboard items Num, Caps and Ins (2 to 4), the date (5) and the clock (6). SetUp
 * shows the window without waiting, while ManualTime holds the program's clock. The tests move
 * that clock forward and process events to make the clock item tick. They also check that clicks
 * and the Insert key flip the insert mode, and that the icon is deleted when the window is
 * released.
 */
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>

#include "gui/keyboard_state.h"
#include "gui_fixture.h"
#include "support/manual_timers.h"

namespace {

// The status bar of the tool's main window and its notification-area icon,
// made two seconds before midnight on the program's clock.
class StatusBarTest : public GuiTest {
 protected:
  ManualTime time_{ManualClock::localTime(2024, 2, 28, 23, 59, 58)};

  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "movira", .width = 550, .height = 332, .kind = gui::WindowKind::Main});
    gui::defineNotifyIcon({.icon = "", .tooltip = "Generador de certificados CSR"});
    gui::defineStatusBar({});
    gui::addStatusItem({.text = "ROMBIX"});
    gui::addStatusKeyboard();
    gui::addStatusDate();
    gui::addStatusClock();
    gui::endStatusBar();
    gui::defineTextBox({.name = "cCuit"});
    gui::endWindow();
    gui::activateWindow({"movira"}, true);
  }

  // statusItem returns the QLabel drawn for item `number`, which a click can target.
  static QLabel* item(int number) { return statusItem("movira", number); }
  static std::string itemText(int number) { return gui::getProperty("movira", "StatusBar", "item", number).text(); }
};

TEST_F(StatusBarTest, AClickOnInsOrTheInsertKeyTogglesTheInsertMode) {
  const bool before = gui::lockKeyOn(gui::LockKey::Insert);
  // A click on item 4 toggles the insert mode, and the Insert key on the next lines flips it back.
  // The item text stays "Ins" either way.
  QTest::mouseClick(item(4), Qt::LeftButton);
  EXPECT_NE(gui::lockKeyOn(gui::LockKey::Insert), before);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
  EXPECT_EQ(gui::lockKeyOn(gui::LockKey::Insert), before);
  EXPECT_EQ(itemText(4), "Ins");
}

TEST_F(StatusBarTest, WithoutAnX11DisplayNumAndCapsShowOffAndClicksChangeNothing) {
  // Only the offscreen platform lacks a keyboard state, so the test skips anywhere else.
  if (QGuiApplication::platformName() != "offscreen") GTEST_SKIP() << "a real display has a keyboard state";
  for (int number : {2, 3}) {
    QTest::mouseClick(item(number), Qt::LeftButton);
  }
  EXPECT_FALSE(gui::lockKeyOn(gui::LockKey::Num));
  EXPECT_FALSE(gui::lockKeyOn(gui::LockKey::Caps));
}

// Each tick of the bar's clock shows the time of day; the date, written
// once, stays as it was when the day changes.
TEST_F(StatusBarTest, TheClockFollowsTheTimeOfDayAndTheDateStaysFixed) {
  // The date text is taken before the clock crosses midnight, so it can be compared after the day
  // has changed.
  const std::string day = rt::DTOC(rt::DATE());
  EXPECT_EQ(itemText(5), day);
  EXPECT_EQ(itemText(6), "23:59:58");
  for (const char* second : {"23:59:59", "00:00:00", "00:00:01"}) {
    // The clock item changes only when the advanced clock's timer fires, and processMessages lets
    // that happen.
    time_.clock.advance(std::chrono::seconds(1));
    gui::processMessages();
    EXPECT_EQ(itemText(6), second);
  }
  EXPECT_NE(rt::DTOC(rt::DATE()), day);
  EXPECT_EQ(itemText(5), day);
  EXPECT_EQ(item(6)->toolTip(), "Clock");
}

TEST_F(StatusBarTest, TheNotificationIconLivesUntilTheReleaseAndMayBeAbsent) {
  QWidget* window = widget("movira");
  auto icons = window->findChildren<QSystemTrayIcon*>();
  ASSERT_EQ(icons.size(), 1);
  EXPECT_EQ(icons[0]->toolTip(), "Generador de certificados CSR");
  // The icon is shown only where the system provides a tray.
  EXPECT_EQ(icons[0]->isVisible(), QSystemTrayIcon::isSystemTrayAvailable());
  // QPointer becomes null once the icon is deleted, which tells whether the release destroyed it.
  QPointer<QSystemTrayIcon> icon = icons[0];
  // Releasing the main window ends the process, and this test expects that.
  EXPECT_THROW(gui::releaseWindow("movira"), rt::ProcessEnded);
  EXPECT_TRUE(icon.isNull());
}

}  // namespace
