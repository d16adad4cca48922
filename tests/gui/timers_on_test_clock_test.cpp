// The toolkit's timers under a test clock: their ticks follow the clock the
// test moves and run, like the system's, only when messages are handled.
#include <chrono>
#include <string>

#include "gui_fixture.h"
#include "support/manual_timers.h"

namespace {

using std::chrono::milliseconds;

class TimersOnTestClockTest : public GuiTest {
 protected:
  ManualTime time_;
  std::string ticks;  // one letter per tick, the timer's name

  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "reloj", .kind = gui::WindowKind::Main});
    for (const auto& [name, interval] : {std::pair{"a", 250}, std::pair{"b", 400}})
      gui::defineTimer({.name = name, .intervalMs = interval, .action = [this, name = name] { ticks += name; }});
    gui::endWindow();
  }

  void idleFor(milliseconds span) {
    time_.clock.advance(span);
    gui::processMessages();
  }
};

TEST_F(TimersOnTestClockTest, ATickFallsDueWithTheClockAndRunsWhenMessagesAreHandled) {
  time_.clock.advance(milliseconds(249));
  gui::processMessages();
  EXPECT_EQ(ticks, "");
  time_.clock.advance(milliseconds(1));
  EXPECT_EQ(ticks, "");  // due, but no message was handled yet
  gui::processMessages();
  EXPECT_EQ(ticks, "a");
  // Stepping through time, each tick runs at its turn.
  for (int step = 0; step < 6; ++step) idleFor(milliseconds(125));
  EXPECT_EQ(ticks, "abaaba");  // a at 250, 500, 750, 1000; b at 400, 800
}

// A program busy for a long time sees one tick of each timer when it
// handles messages again, the one due first first, and the rhythm goes on
// from then.
TEST_F(TimersOnTestClockTest, MissedTicksAreNotReplayed) {
  idleFor(milliseconds(1000));
  EXPECT_EQ(ticks, "ab");
  idleFor(milliseconds(249));
  EXPECT_EQ(ticks, "ab");
  idleFor(milliseconds(1));
  EXPECT_EQ(ticks, "aba");
}

TEST_F(TimersOnTestClockTest, AStoppedTimerDropsTheTickItHadDue) {
  time_.clock.advance(milliseconds(400));
  gui::setProperty("reloj", "a", "enabled", false);
  gui::processMessages();
  EXPECT_EQ(ticks, "b");
  // Started again, its rhythm starts from now; a new interval restarts it too.
  gui::setProperty("reloj", "a", "enabled", true);
  idleFor(milliseconds(200));
  gui::setProperty("reloj", "a", "value", 100);
  idleFor(milliseconds(100));
  EXPECT_EQ(ticks, "ba");
}

// A tick may release the window that holds its timer.
TEST_F(TimersOnTestClockTest, ATickMayReleaseItsOwnWindow) {
  gui::defineWindow({.name = "aviso", .kind = gui::WindowKind::Child});
  gui::defineTimer({.name = "fin", .intervalMs = 10, .action = [] { gui::releaseWindow("aviso"); }});
  gui::endWindow();
  idleFor(milliseconds(10));
  EXPECT_FALSE(gui::isWindowDefined("aviso"));
  idleFor(milliseconds(100));
  EXPECT_EQ(ticks, "");
}

}  // namespace
