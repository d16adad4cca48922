// The keyboard indicators on a real X display (run under Xvfb): Num Lock
// and Caps Lock are the display's own, read and toggled through XKB.
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTest>

#include "gui/keyboard_state.h"
#include "gui_fixture.h"
#include "support/process_until.h"

namespace {

class KeyboardX11Test : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    gui::defineWindow({.name = "movira", .width = 550, .height = 332, .kind = gui::WindowKind::Main});
    gui::defineNotifyIcon({.icon = "", .tooltip = "Generador de certificados CSR"});
    gui::defineStatusBar({});
    gui::addStatusItem({.text = " "});
    gui::addStatusKeyboard();
    gui::endStatusBar();
    gui::endWindow();
    gui::activateWindow({"movira"}, true);
  }

  static QLabel* item(int number) { return statusItem("movira", number); }

  // Processes messages until the indicator shows `state`; false when it
  // never does.
  static bool indicatorShows(int number, const QString& state) {
    return processUntil([&] { return item(number)->accessibleName().endsWith(state); });
  }
};

TEST_F(KeyboardX11Test, AClickTogglesTheLockKeyAndTheIndicatorFollows) {
  const std::pair<int, gui::LockKey> keys[] = {{2, gui::LockKey::Num}, {3, gui::LockKey::Caps}};
  for (auto [number, key] : keys) {
    const bool before = gui::lockKeyOn(key);
    QTest::mouseClick(item(number), Qt::LeftButton);
    EXPECT_NE(gui::lockKeyOn(key), before) << number;
    EXPECT_TRUE(indicatorShows(number, before ? " off" : " on")) << number;
    QTest::mouseClick(item(number), Qt::LeftButton);
    EXPECT_EQ(gui::lockKeyOn(key), before) << number;
  }
}

TEST_F(KeyboardX11Test, TheIndicatorFollowsAKeyChangedOutsideTheWindow) {
  const bool before = gui::lockKeyOn(gui::LockKey::Caps);
  gui::x11ToggleLock(gui::LockKey::Caps);  // as the keyboard's own key would
  EXPECT_TRUE(indicatorShows(3, before ? " off" : " on"));
  gui::x11ToggleLock(gui::LockKey::Caps);
  EXPECT_TRUE(indicatorShows(3, before ? " on" : " off"));
}

TEST_F(KeyboardX11Test, WithoutATrayHostTheNotificationIconIsSimplyAbsent) {
  auto icons = widget("movira")->findChildren<QSystemTrayIcon*>();
  ASSERT_EQ(icons.size(), 1);
  EXPECT_EQ(icons[0]->isVisible(), QSystemTrayIcon::isSystemTrayAvailable());
}

}  // namespace
