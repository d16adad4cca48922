/*
 * Drives a small modal box, defined fresh for each run, through gui::activateWindow, whose call
 * returns only once the box is released. runBox queues its step on a zero-delay timer, so the step
 * runs inside that nested loop after the box is active; the step's button, key or close box sets
 * `result` and releases the window. Further tests check that timers keep firing during the loop
 * and that a failure inside an action ends the process with exit code 1, a Stop box and an error
 * log.
 */
#include <QTest>
#include <QTimer>

#include "gui/event_guard.h"
#include "gui_fixture.h"
#include "support/temp_folder.h"

namespace {

// A box in the manner of the library's five-button box: a modal window
// whose buttons, Escape and close box set a result and release it.
class ModalWindowTest : public GuiTest {
 protected:
  // -1 means that no release path has run.
  int result = -1;

  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "main", .kind = gui::WindowKind::Main});
    gui::endWindow();
    gui::activateWindow({"main"}, true);
  }

  void defineBox() {
    // Builds one action per result: it stores the value and then releases "walert", which ends the
    // nested loop that activateWindow is waiting in.
    auto releaseWith = [this](int value) {
      return [this, value] {
        result = value;
        gui::releaseWindow("walert");
      };
    };
    gui::defineWindow({.name = "walert", .title = "Seleccione...", .width = 163, .height = 154,
                       .kind = gui::WindowKind::Modal, .minimizeBox = false, .maximizeBox = false,
                       .sizable = false, .onInteractiveClose = releaseWith(0)});
    // Escape is bound on the window as a whole, so it works whichever control has focus.
    gui::defineAnyKey("walert", "ESCAPE", releaseWith(0));
    gui::defineButton({.name = "Button_1", .caption = "&Si", .col = 20, .row = 76, .width = 59, .action = releaseWith(1)});
    gui::defineButton({.name = "Button_2", .caption = "&No", .col = 84, .row = 76, .width = 59, .action = releaseWith(2)});
    gui::endWindow();
  }

  // Runs `step` once the modal loop is running, then activates the box.
  void runBox(std::function<void()> step) {
    defineBox();
    // A zero-delay timer fires only once the event loop runs, which is the nested loop entered at
    // the activateWindow call below, since that call blocks.
    QTimer::singleShot(0, [step] {
      // Activation reaches the window through the platform's events.
      EXPECT_TRUE(QTest::qWaitForWindowActive(widget("walert"), 2000));
      gui::runGuarded(step);
    });
    gui::activateWindow({"walert"});
  }
};

TEST_F(ModalWindowTest, TheNestedLoopReturnsTheResultOfTheButtonPressed) {
  runBox([] { qobject_cast<QPushButton*>(widget("walert", "Button_2"))->click(); });
  EXPECT_EQ(result, 2);
  // Releasing removes the definition, which is what lets runBox define the same name again.
  EXPECT_FALSE(gui::isWindowDefined("walert"));
  // The name is free again for the next box.
  runBox([] {
    // Focus starts on Button_1, the first button, so Return presses it and gives 1.
    QWidget* focus = widget("walert")->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), "Button_1");
    QTest::keyClick(focus, Qt::Key_Return);
  });
  EXPECT_EQ(result, 1);
}

TEST_F(ModalWindowTest, EscapeRunsItsBoundAction) {
  // The key is sent to a button, yet the window's Escape binding still runs.
  runBox([] { QTest::keyClick(widget("walert", "Button_1"), Qt::Key_Escape); });
  EXPECT_EQ(result, 0);
}

TEST_F(ModalWindowTest, TheCloseBoxRunsTheWindowsOwnActionUnderEveryMode) {
  for (int mode : {0, 1, 2, 3}) {
    // Under each interactive-close mode, 0 to 3, the close box must run the window's own
    // onInteractiveClose action.
    gui::setInteractiveClose(mode);
    result = -1;
    runBox([] { widget("walert")->close(); });
    EXPECT_EQ(result, 0) << "mode " << mode;
  }
  // No mode shows a message box of its own.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ModalWindowTest, TimersKeepTickingDuringTheModalLoop) {
  int ticks = 0;
  gui::defineWindow({.name = "notice", .kind = gui::WindowKind::Child});
  // A timer on another window ticks every 5 ms; its third tick releases the box, so activateWindow
  // returns with exactly three ticks counted.
  gui::defineTimer({.name = "timer_1", .intervalMs = 5, .action = [&] {
                      if (++ticks == 3) gui::releaseWindow("walert");
                    }});
  gui::endWindow();
  defineBox();
  // No runBox here: the timer alone ends the modal loop.
  gui::activateWindow({"walert"});
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(gui::isWindowDefined("walert"));
}

TEST_F(ModalWindowTest, AFatalErrorInsideTheLoopShowsTheStopBoxAndEndsWithOne) {
  TempFolder folder;  // the error log is written here
  try {
    runBox([] {
      // The frame's name reappears in the Stop box as "Called from GENERARCSR".
      rt::Frame frame("GENERARCSR");
      // The control does not exist, which is the fatal error.
      gui::doMethod("walert", "nothing", "SetFocus");
    });
    // Reached only if the loop returned normally instead of ending the process.
    FAIL() << "the process should have ended";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Stop);
  EXPECT_NE(boxes[0].text.find("Control nothing of walert not defined"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("\r\nCalled from GENERARCSR"), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(std::filesystem::exists("ErrorLog.htm"));
}

TEST_F(ModalWindowTest, AnUnexpectedFailureInAnActionIsAFatalErrorToo) {
  TempFolder folder;
  gui::defineWindow({.name = "form", .kind = gui::WindowKind::Child});
  // at(3) on an empty vector throws std::out_of_range, a failure that is not one of the runtime's
  // own errors.
  gui::defineButton({.name = "button_1", .action = [] { std::vector<int>().at(3); }});
  gui::endWindow();
  qobject_cast<QPushButton*>(widget("form", "button_1"))->click();
  try {
    // The failure comes out during processMessages rather than at the click, which is why only
    // this call sits inside the try.
    gui::processMessages();
    FAIL() << "the process should have ended";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Stop);
  EXPECT_NE(boxes[0].text.find("window action"), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(std::filesystem::exists("ErrorLog.htm"));
}

}  // namespace
