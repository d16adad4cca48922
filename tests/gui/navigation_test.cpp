/*
 * Builds a miniature main window with text boxes, labels, a group box and two buttons, then drives
 * it with key presses to check focus movement. Tab and Backtab follow creation order and skip the
 * labels and the group box. Enter moves on only when enter navigation is switched on, wraps from
 * the last stop and skips disabled ones, and Enter on a button presses it. The press helper sends
 * each key to whatever has focus and then processes messages, so focus moves and actions have run
 * before the test looks.
 */
#include <QTest>

#include "gui_fixture.h"
#include "support/process_until.h"

namespace {

// The main window of the tool in miniature: three text boxes, two buttons
// and a numeric box last in creation order, with labels between them.
class NavigationTest : public GuiTest {
 protected:
  // Counts of runs of the two buttons' actions.
  int generated = 0;
  int left = 0;

  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "movira", .width = 550, .height = 332, .kind = gui::WindowKind::Main});
    gui::defineTextBox({.name = "cCuit", .col = 150, .row = 63, .width = 100, .height = 20});
    // An Upper box turns typed text to capitals: "acme" reads back as "ACME".
    gui::defineTextBox({.name = "cNombre", .col = 150, .row = 93, .width = 335, .height = 20, .kind = gui::TextBoxKind::Upper});
    gui::defineLabel({.name = "label_2", .caption = "RAZON SOCIAL", .col = 49, .row = 96, .width = 88, .height = 16});
    gui::defineTextBox({.name = "cResponsable", .col = 150, .row = 123, .width = 335, .height = 20});
    gui::defineButton({.name = "button_4", .caption = "Generar CSR", .col = 269, .row = 229, .action = [this] { ++generated; }});
    gui::defineGroupBox({.name = "frame_1", .col = 27, .row = 45, .width = 481, .height = 119});
    gui::defineButton({.name = "button_3", .caption = "Salir", .col = 395, .row = 229, .action = [this] { ++left; }});
    // Created last, so it is the last tab stop even though it sits beside cCuit on screen.
    gui::defineTextBox({.name = "nBytes", .col = 371, .row = 63, .width = 45, .height = 20,
                        .kind = gui::TextBoxKind::Numeric, .value = 2048});
    gui::endWindow();
    gui::activateWindow({"movira"}, true);
  }

  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to the focused widget, so a test never names its target.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    gui::processMessages();
  }
};

TEST_F(NavigationTest, TheFirstTabStopHasTheFocusAndTabFollowsCreationOrder) {
  EXPECT_EQ(focusName(), "cCuit");
  // The labels and frame_1 are absent because they are not tab stops; after nBytes the order wraps
  // back to cCuit.
  const std::vector<std::string> order = {"cNombre", "cResponsable", "button_4", "button_3", "nBytes", "cCuit"};
  for (const std::string& expected : order) {
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), expected);
  }
  // Backtab from cCuit wraps backwards to the last stop.
  press(Qt::Key_Backtab);
  EXPECT_EQ(focusName(), "nBytes");
}

TEST_F(NavigationTest, EnterMovesOnOnlyWhenEnterNavigationIsOn) {
  // Enter navigation is off by default, so Return leaves focus where it is.
  press(Qt::Key_Return);
  EXPECT_EQ(focusName(), "cCuit");
  gui::setEnterNavigation(true);
  press(Qt::Key_Return);
  EXPECT_EQ(focusName(), "cNombre");
  // Enter on the keypad moves on just as Return does.
  press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(focusName(), "cResponsable");
}

TEST_F(NavigationTest, EnterThroughTheFieldsEndsOnTheButtonThatEnterPresses) {
  gui::setEnterNavigation(true);
  for (const char* text : {"20123456786", "acme", "juan"}) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    // Return after cResponsable moves to button_4 without pressing it, which is why the count is
    // still 0 below.
    press(Qt::Key_Return);
  }
  EXPECT_EQ(focusName(), "button_4");
  EXPECT_EQ(generated, 0);
  // Return on a focused button runs its action, and focus stays on it.
  press(Qt::Key_Return);
  EXPECT_EQ(generated, 1);
  EXPECT_EQ(focusName(), "button_4");
  EXPECT_EQ(gui::getProperty("movira", "cNombre", "value").text(), "ACME");
}

TEST_F(NavigationTest, EnterInTheLastBoxWrapsToTheFirstAndSkipsDisabledStops) {
  gui::setEnterNavigation(true);
  gui::doMethod("movira", "nBytes", "SetFocus");
  // Enter in the last stop wraps to the first.
  press(Qt::Key_Return);
  EXPECT_EQ(focusName(), "cCuit");
  // Once disabled, button_4 is passed over: Enter in cResponsable lands on button_3.
  gui::setProperty("movira", "button_4", "enabled", false);
  gui::doMethod("movira", "cResponsable", "SetFocus");
  press(Qt::Key_Return);
  EXPECT_EQ(focusName(), "button_3");
  press(Qt::Key_Return);
  EXPECT_EQ(left, 1);
}

TEST_F(NavigationTest, AnAccessKeyPressesItsButton) {
  // The "&" makes S the access key, so Alt+S presses the button.
  gui::setProperty("movira", "button_3", "caption", "&Salir");
  // The key goes to cCuit, which has focus, not to the button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
  // The button shows itself pressed for a moment before its action runs.
  EXPECT_TRUE(processUntil([this] { return left != 0; }));
  EXPECT_EQ(left, 1);
}

TEST_F(NavigationTest, ATextBoxOwnEnterActionRunsFirstAndMayMoveTheFocusItself) {
  // Drops the fixture's window so this test works on one of its own.
  gui::resetWindows();
  gui::setEnterNavigation(true);
  std::vector<std::string> seen;
  gui::defineWindow({.name = "w", .kind = gui::WindowKind::Main});
  // Box a's own Enter action runs first and moves the focus to c itself; navigation does not move
  // it a further step.
  gui::defineTextBox({.name = "a", .onEnter = [&] {
                        seen.push_back("a");
                        gui::doMethod("w", "c", "SetFocus");
                      }});
  gui::defineTextBox({.name = "b", .row = 30});
  gui::defineTextBox({.name = "c", .row = 60, .onEnter = [&] { seen.push_back("c"); }});
  gui::endWindow();
  gui::activateWindow({"w"}, true);
  press(Qt::Key_Return);
  EXPECT_EQ(focusName(), "c");
  // Box c's action leaves the focus alone, so navigation wraps it from the last box to a.
  press(Qt::Key_Return);
  EXPECT_EQ(focusName(), "a");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
}

}  // namespace
