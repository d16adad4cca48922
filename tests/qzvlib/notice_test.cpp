/*
 * Drives the notice window that qzv::INICCARTEL defines and that qzv::CARTEL shows, retexts and
 * hides, and checks its look, the N_TIEMPO and N_DURACION publics it keeps, and how its one-second
 * timer counts a duration down. Each test starts from a fixture that defines and activates a main
 * window "host" and then defines the notice once, with the library's errors reaching the test as
 * rt::Error throws. Time moves only when a test advances the manual clock, and due ticks run only
 * when messages are then processed. So a test decides which ticks fire before it reads the result
 * back through toolkit properties or Qt.
 */
#include "QZVLIBOO/notice.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <functional>
#include <set>

#include "gui/gui_fixture.h"
#include "support/manual_timers.h"
#include "support/process_until.h"
#include "support/throwing_handler.h"

namespace {

// The notice's window name, which every helper below reads through.
const char kWindow[] = "CARTEL";


// These readers go through toolkit properties and runtime variables as host code would, not
// through Qt.
bool shown() { return gui::getProperty(kWindow, "", "visible").logical(); }
std::string noticeText() { return gui::getProperty(kWindow, "text_1", "value").text(); }
bool timerRunning() { return gui::getProperty(kWindow, "timer_1", "enabled").logical(); }
// A variable counts as present only when it is both visible and public, so a caller's private of
// the same name does not pass.
bool publicExists(const char* name) { return rt::isVisible(name) && rt::isPublic(name); }
// Dereferences the lookup unchecked, so callers first make sure N_TIEMPO is still visible when a
// tick may have released it.
double count() { return rt::findVar("N_TIEMPO")->num(); }

constexpr std::chrono::seconds kTick{1};  // the notice timer's interval

// Fixture shared by every notice test; its members live for the whole test.
class NoticeTest : public GuiTest {
 protected:
  ThrowingErrorHandler throwing_;
  // Advanced only by the tests, so no tick falls due on its own.
  ManualTime time_;

  // The host main window must exist before INICCARTEL, because the notice is parented to "host".
  // INICCARTEL runs only here, since a second call throws.
  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "host", .kind = gui::WindowKind::Main});
    gui::endWindow();
    gui::activateWindow({"host"}, true);
    qzv::INICCARTEL({});
  }

  static QWidget* qtWindow() { return widget(kWindow); }

  // Lets `span` pass while the host idles in its loop: the ticks that fall
  // due meanwhile run.
  void idleFor(std::chrono::milliseconds span) {
    // Advancing the clock alone runs nothing; only the message processing that follows lets the
    // ticks now due fire.
    time_.clock.advance(span);
    gui::processMessages();
  }

  // The counts that N_TIEMPO goes through while the notice stays on screen:
  // the time passes one tick at a time with messages handled after each, so
  // reading between ticks sees every count. A notice still up after a
  // hundred ticks ends the reading.
  std::set<double> countsUntilHidden() {
    // A set, so repeats collapse and order is lost. With a duration of 3 the readings are 0 before
    // the first tick, then 1 and 2, and the third tick hides the notice, giving {0, 1, 2}.
    std::set<double> seen;
    for (int ticks = 0; shown() && ticks < 100; ++ticks) {
      // The tick that hides the notice releases N_TIEMPO, so the count is read only while the
      // variable is visible.
      if (rt::isVisible("N_TIEMPO")) seen.insert(count());
      idleFor(kTick);
    }
    return seen;
  }

  // Shows a notice that a test then changes; its count never matters.
  void showWithoutLimit(const char* text) {
    qzv::CARTEL({text});
    ASSERT_TRUE(shown());
  }
};

// Hiding, kind, geometry, colours, label and timer as the definition leaves them. The lookups by
// "cartel" and "TEXT_1" expect the toolkit to match names regardless of case.
TEST_F(NoticeTest, IsDefinedHiddenCentredAndStoppedWithItsLabel) {
  EXPECT_FALSE(shown());
  EXPECT_EQ(gui::windowKind(kWindow), "CHILD");
  EXPECT_EQ(gui::getProperty("cartel", "", "title").text(), "Aviso");
  const gui::Rect outer = gui::windowRect(kWindow);
  EXPECT_EQ(outer.right - outer.left, 290);
  EXPECT_EQ(outer.bottom - outer.top, 163);
  // Centred with one pixel taken off. On a 1024-pixel-wide desktop the left edge is (1024 - 290 -
  // 1) / 2 = 366 under integer division.
  EXPECT_EQ(outer.left, (gui::desktopWidth() - 290 - 1) / 2);
  EXPECT_EQ(outer.top, (gui::desktopHeight() - 163 - 1) / 2);
  const rt::Array back = gui::getProperty(kWindow, "", "backcolor").arr();
  EXPECT_EQ(back[0].num(), 87);
  EXPECT_EQ(back[1].num(), 147);
  EXPECT_EQ(back[2].num(), 139);

  const gui::Rect label = gui::controlRect(kWindow, "TEXT_1");
  EXPECT_EQ(label.left, 43);
  EXPECT_EQ(label.top, 21);
  EXPECT_EQ(label.right - label.left, 210);
  EXPECT_EQ(label.bottom - label.top, 27);
  EXPECT_EQ(noticeText(), "procesando....");
  const rt::Array ink = gui::getProperty(kWindow, "text_1", "fontcolor").arr();
  EXPECT_EQ(ink[0].num() + ink[1].num() + ink[2].num(), 0);
  const rt::Array labelBack = gui::getProperty(kWindow, "text_1", "backcolor").arr();
  // Only this one component of the label's background is compared with the window's.
  EXPECT_EQ(labelBack[1].num(), 147);

  EXPECT_EQ(gui::controlKind(kWindow, "timer_1"), "TIMER");
  EXPECT_FALSE(timerRunning());
  // 1000 is the timer value that kTick, one second, stands for in these tests.
  EXPECT_EQ(gui::getProperty(kWindow, "timer_1", "value").num(), 1000);

  // What the toolkit's properties do not tell, read from Qt.
  QWidget* window = qtWindow();
  ASSERT_NE(window, nullptr);
  // Parented to the host's main window, which the fixture created first.
  ASSERT_NE(window->parentWidget(), nullptr);
  EXPECT_EQ(window->parentWidget()->objectName(), "host");
  EXPECT_FALSE(window->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
  // Unequal limits mean the notice is not fixed in size.
  EXPECT_NE(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->font().pointSize(), 10);
  EXPECT_TRUE(window->windowIcon().isNull());
  auto* text = window->findChild<QLabel*>("text_1");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->wordWrap());
  EXPECT_TRUE(text->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(text->font().pointSize(), 10);
  EXPECT_FALSE(text->font().bold());
  EXPECT_EQ(text->frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(text->autoFillBackground());
}

TEST_F(NoticeTest, IsDefinedOnlyOnce) {
  // The fixture already ran INICCARTEL, so this second definition must throw.
  EXPECT_THROW(qzv::INICCARTEL({}), rt::Error);
}

// With no duration the timer stays off and N_DURACION is nil, so 1.5 s of idling leaves N_TIEMPO
// at 0. "APAGA" then hides the notice, blanks its label and releases both publics.
TEST_F(NoticeTest, WithoutDurationStaysUntilHiddenAndCountsNothing) {
  qzv::CARTEL({"procesando...."});
  EXPECT_TRUE(shown());
  EXPECT_EQ(noticeText(), "procesando....");
  EXPECT_FALSE(timerRunning());
  ASSERT_TRUE(publicExists("N_DURACION"));
  EXPECT_TRUE(rt::findVar("N_DURACION")->isNil());
  ASSERT_TRUE(publicExists("N_TIEMPO"));

  idleFor(std::chrono::milliseconds(1500));
  EXPECT_TRUE(shown());
  EXPECT_EQ(count(), 0);

  qzv::CARTEL({"APAGA"});
  EXPECT_FALSE(shown());
  EXPECT_EQ(noticeText(), "");
  EXPECT_FALSE(rt::isVisible("N_TIEMPO"));
  EXPECT_FALSE(rt::isVisible("N_DURACION"));
}

TEST_F(NoticeTest, ShownThenActivated) {
  qzv::CARTEL({"aviso"});
  // Activation may come after CARTEL returns, so the test polls for it for up to five seconds.
  processUntil([] { return QApplication::activeWindow() == qtWindow(); }, std::chrono::seconds(5));
  EXPECT_EQ(QApplication::activeWindow(), qtWindow());
}

// How long a notice with a duration stays: the counts seen before the tick
// that hides it.
struct DurationCase {
  rt::Value seconds;
  std::set<double> countsWhileShown;
};

// N_DURACION keeps the seconds exactly as given (2.5 stays 2.5), yet the notice is hidden on whole
// ticks. 2.5 lasts as long as 3, and any value of 1 or less hides it at the first tick.
TEST_F(NoticeTest, DurationIsCountedInWholeTicks) {
  const DurationCase cases[] = {
      {rt::Value(3), {0, 1, 2}},      // hidden by the third tick
      {rt::Value(1), {0}},
      {rt::Value(2.5), {0, 1, 2}},    // a fraction takes the next whole tick
      {rt::Value(-1), {0}},           // below zero: the first tick
  };
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.seconds.num());
    qzv::CARTEL({"aviso", c.seconds});
    EXPECT_EQ(rt::findVar("N_DURACION")->num(), c.seconds.num());
    EXPECT_TRUE(timerRunning());
    EXPECT_EQ(countsUntilHidden(), c.countsWhileShown);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(timerRunning());
    EXPECT_EQ(noticeText(), "");
    EXPECT_FALSE(rt::isVisible("N_TIEMPO"));
    EXPECT_FALSE(rt::isVisible("N_DURACION"));
  }
}

struct TextCase {
  const char* text;
  bool hides;
};

// Each case first shows "antes", so every text acts on a visible notice. Only texts whose first
// five characters are exactly "APAGA" hide; any other text, even an empty one, replaces the label.
TEST_F(NoticeTest, OnlyFiveLeadingCapitalsHide) {
  const TextCase cases[] = {
      {"APAGA", true},          {"APAGAR", true},       {"APAGA el aviso", true},
      {"apaga", false},         {"Apaga", false},       {"APAG", false},
      {" APAGA", false},        {"", false},            {"procesando....", false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    showWithoutLimit("antes");
    qzv::CARTEL({c.text});
    EXPECT_EQ(shown(), !c.hides);
    EXPECT_EQ(noticeText(), c.hides ? "" : c.text);
    EXPECT_EQ(rt::isVisible("N_TIEMPO"), !c.hides);
  }
}

// A nil text creates N_TIEMPO at 0 and N_DURACION with the given 5, but shows nothing and leaves
// the defined label alone. An empty call over a shown notice keeps it and its text while
// N_DURACION becomes nil.
TEST_F(NoticeTest, NilTextOnlySetsTheVariables) {
  qzv::CARTEL({rt::Value(), rt::Value(5)});
  EXPECT_FALSE(shown());
  EXPECT_FALSE(timerRunning());
  EXPECT_EQ(noticeText(), "procesando....");
  ASSERT_TRUE(publicExists("N_TIEMPO"));
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(rt::findVar("N_DURACION")->num(), 5);

  // Over a notice on screen it leaves the notice as it is.
  showWithoutLimit("sigue");
  qzv::CARTEL({});
  EXPECT_TRUE(shown());
  EXPECT_EQ(noticeText(), "sigue");
  EXPECT_FALSE(timerRunning());
  EXPECT_TRUE(rt::findVar("N_DURACION")->isNil());
}

// A second duration resets the count to 0 mid-count and then runs its full four ticks, giving {0,
// 1, 2, 3}.
TEST_F(NoticeTest, NewDurationStartsTheCountAgain) {
  qzv::CARTEL({"primero", rt::Value(3)});
  idleFor(kTick);
  ASSERT_TRUE(rt::isVisible("N_TIEMPO"));
  ASSERT_EQ(count(), 1);
  qzv::CARTEL({"segundo", rt::Value(4)});
  EXPECT_EQ(noticeText(), "segundo");
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(rt::findVar("N_DURACION")->num(), 4);
  EXPECT_EQ(countsUntilHidden(), (std::set<double>{0, 1, 2, 3}));
  EXPECT_FALSE(rt::isVisible("N_DURACION"));
}

// A zero duration keeps the timer running, and the very next tick hides the notice, so only 0 is
// seen.
TEST_F(NoticeTest, ZeroOverACountingNoticeHidesAtTheNextTick) {
  qzv::CARTEL({"primero", rt::Value(3)});
  idleFor(kTick);
  ASSERT_TRUE(rt::isVisible("N_TIEMPO"));
  ASSERT_EQ(count(), 1);
  qzv::CARTEL({"segundo", rt::Value(0)});
  EXPECT_TRUE(shown());
  EXPECT_EQ(noticeText(), "segundo");
  EXPECT_TRUE(timerRunning());
  EXPECT_EQ(countsUntilHidden(), (std::set<double>{0}));
  EXPECT_EQ(noticeText(), "");
}

// Right after the call the timer still runs. The next tick still counts (0 to 1) and then stops
// the timer because N_DURACION is nil, so the count stays at 1 while the notice stays up.
TEST_F(NoticeTest, NoLimitOverACountingNoticeStopsTheCountAndStays) {
  qzv::CARTEL({"primero", rt::Value(3)});
  qzv::CARTEL({"segundo"});
  EXPECT_TRUE(timerRunning());
  idleFor(kTick);
  ASSERT_FALSE(timerRunning());
  EXPECT_TRUE(shown());
  EXPECT_EQ(noticeText(), "segundo");
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(rt::findVar("N_DURACION")->isNil());
  idleFor(std::chrono::milliseconds(1500));
  EXPECT_TRUE(shown());
  EXPECT_EQ(count(), 1);
}

// The show lets waiting messages run, so a tick that fell due while the host
// was busy counts against the new duration at once; when that tick hides
// the notice, the timer must stay stopped with the variables gone.
TEST_F(NoticeTest, ATickDueDuringTheShowThatHidesLeavesTheTimerStopped) {
  qzv::CARTEL({"primero", rt::Value(5)});
  // 1300 ms pass with no messages handled, so one tick of the first notice's timer is already due.
  time_.clock.advance(std::chrono::milliseconds(1300));  // the host is busy: no message is handled
  // The show handles that due tick against the new duration of 1, which hides the notice before
  // CARTEL returns.
  qzv::CARTEL({"segundo", rt::Value(1)});
  EXPECT_FALSE(shown());
  EXPECT_FALSE(timerRunning());
  EXPECT_FALSE(rt::isVisible("N_TIEMPO"));
  // Further idling must not show the notice again or restart the count.
  idleFor(std::chrono::milliseconds(1500));
  EXPECT_FALSE(shown());
}

// "APAGA" over a notice that was never shown still releases both publics and starts no timer.
TEST_F(NoticeTest, HidingAHiddenNoticeOnlyReleasesTheVariables) {
  qzv::CARTEL({rt::Value(), rt::Value(5)});
  qzv::CARTEL({"APAGA"});
  EXPECT_FALSE(shown());
  EXPECT_FALSE(timerRunning());
  EXPECT_FALSE(rt::isVisible("N_TIEMPO"));
  EXPECT_FALSE(rt::isVisible("N_DURACION"));
}

// A public N_TIEMPO that already exists is reused: its 7 is reset to 0, and it is released when
// the notice hides.
TEST_F(NoticeTest, ExistingPublicsAreReusedAndReleased) {
  rt::declarePublic("N_TIEMPO", rt::Value(7));
  qzv::CARTEL({"aviso", rt::Value(1)});
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(countsUntilHidden(), (std::set<double>{0}));
  EXPECT_FALSE(rt::isVisible("N_TIEMPO"));
}

struct WrongArguments {
  const char* what;
  rt::Args args;
};

// A text that is not a string, or a duration given as text, throws before any public is made or
// anything is shown.
TEST_F(NoticeTest, WrongArgumentTypesAreErrorsBeforeAnythingChanges) {
  const WrongArguments cases[] = {
      {"number as text", {rt::Value(123)}},
      {"logical as text", {rt::Value(true)}},
      {"text as duration", {rt::Value("aviso"), rt::Value("3")}},
  };
  for (const WrongArguments& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(qzv::CARTEL(c.args), rt::Error);
    EXPECT_FALSE(rt::isVisible("N_TIEMPO"));
    EXPECT_FALSE(shown());
  }
}

TEST_F(NoticeTest, ATextBeforeTheWindowIsDefinedIsAnError) {
  // Drops every window definition, the notice included, so showing a text can no longer find its
  // window.
  gui::resetWindows();
  EXPECT_THROW(qzv::CARTEL({"aviso"}), rt::Error);
}

}  // namespace
