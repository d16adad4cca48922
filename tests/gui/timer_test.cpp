#include <chrono>

#include "gui_fixture.h"
#include "os/process.h"
#include "runtime/dates.h"
#include "support/process_until.h"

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
};

using std::chrono::milliseconds;

// A tick that must not come has no condition to wait on: messages run for
// six of the timer's intervals, and a faulty timer ticks within them
// however loaded the machine, since a late tick is still a tick.
TEST_F(TimerTest, ATimerTicksOnlyWhileEnabledAndMessagesAreProcessed) {
  processFor(milliseconds(60));
  EXPECT_EQ(ticks, 0);
  gui::setProperty("cartel", "timer_1", "enabled", true);
  EXPECT_TRUE(gui::getProperty("cartel", "timer_1", "enabled").logical());
  EXPECT_TRUE(processUntil([this] { return ticks >= 2; }));
  gui::setProperty("cartel", "timer_1", "enabled", false);
  const int stopped = ticks;
  processFor(milliseconds(60));
  EXPECT_EQ(ticks, stopped);
}

TEST_F(TimerTest, TimersStandStillDuringWaitRunAndTheHalfSecondPause) {
  gui::setProperty("cartel", "timer_1", "enabled", true);
  ASSERT_TRUE(processUntil([this] { return ticks >= 1; }));
  const int before = ticks;
  EXPECT_EQ(os::waitRun("/bin/sleep", {"0.2"}), 0);
  EXPECT_EQ(ticks, before);
  rt::pause(0.2);
  EXPECT_EQ(ticks, before);
  // Once messages run again, the timer goes on; missed ticks are not
  // replayed: the first round of messages brings one tick, not the forty
  // that the pauses held back.
  EXPECT_TRUE(processUntil([&] { return ticks > before; }));
  EXPECT_LT(ticks, before + 5);
}

}  // namespace
