#include <QElapsedTimer>

#include "gui_fixture.h"
#include "os/process.h"
#include "runtime/dates.h"

namespace {

class TimerTest : public GuiTest {
 protected:
  int ticks = 0;

  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "cartel", .kind = gui::WindowKind::Main});
    gui::defineTimer({.name = "timer_1", .intervalMs = 10, .action = [this] { ++ticks; }, .enabled = false});
    gui::endWindow();
  }

  // Processes messages for about `ms` milliseconds.
  static void pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) gui::processMessages();
  }
};

TEST_F(TimerTest, ATimerTicksOnlyWhileEnabledAndMessagesAreProcessed) {
  pump(60);
  EXPECT_EQ(ticks, 0);
  gui::setProperty("cartel", "timer_1", "enabled", true);
  EXPECT_TRUE(gui::getProperty("cartel", "timer_1", "enabled").logical());
  pump(80);
  EXPECT_GE(ticks, 2);
  gui::setProperty("cartel", "timer_1", "enabled", false);
  const int stopped = ticks;
  pump(60);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(TimerTest, TimersStandStillDuringWaitRunAndTheHalfSecondPause) {
  gui::setProperty("cartel", "timer_1", "enabled", true);
  pump(30);
  const int before = ticks;
  EXPECT_EQ(os::waitRun("/bin/sleep", {"0.2"}), 0);
  EXPECT_EQ(ticks, before);
  rt::pause(0.2);
  EXPECT_EQ(ticks, before);
  // Once messages run again, the timer goes on; missed ticks are not replayed.
  pump(15);
  EXPECT_GT(ticks, before);
  EXPECT_LT(ticks, before + 5);
}

}  // namespace
