/*
 * Tests a child window defined hidden, with a label and a stopped timer: it shows under the main
 * window, its timer hides it again, its controls are found by name in any case, and an open error
 * that may default gives the fallback value and sets the network-error flag without a message box.
 */
#include "gui_fixture.h"
#include "support/process_until.h"

namespace {

// A notice window in the manner of the library's: a child window defined
// hidden, a label and a stopped timer, shown and hidden by its methods.
class ChildWindowTest : public GuiTest {
 protected:
  // Counts the timer's ticks; the action hides the window on the second.
  int ticks = 0;

  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "main", .kind = gui::WindowKind::Main});
    gui::endWindow();
    // The main window is active before the child is defined; the first test expects it as the
    // child's parent widget.
    gui::activateWindow({"main"}, true);
    gui::defineWindow({.name = "CARTEL", .title = "Aviso", .col = 360, .row = 218, .width = 290, .height = 163,
                       .kind = gui::WindowKind::Child, .backColor = gui::Color{87, 147, 139},
                       .font = {"Sans serif", 10}, .systemMenu = false});
    // The timer fires every 5 ms; only the second tick hides the window, and any later tick just
    // counts.
    gui::defineTimer({.name = "timer_1", .intervalMs = 5, .action = [this] {
                        if (++ticks == 2) gui::doMethod("cartel", "", "Hide");
                      }});
    // Stopped until the test enables it, so the window cannot be hidden before it is shown.
    gui::setProperty("cartel", "timer_1", "enabled", false);
    gui::defineLabel({.name = "text_1", .caption = "procesando....", .col = 43, .row = 21, .width = 210, .height = 27,
                      .backColor = gui::Color{87, 147, 139}, .centered = true, .wrap = true});
    gui::setProperty("cartel", "text_1", "fontcolor", rt::Value::array({0, 0, 0}));
    gui::endWindow();
    gui::doMethod("cartel", "", "Center");
  }
};

TEST_F(ChildWindowTest, ItIsHiddenUntilShownAndItsTimerHidesItAgain) {
  EXPECT_FALSE(gui::getProperty("cartel", "", "visible").logical());
  // The window was defined as "CARTEL" and is looked up as "Cartel".
  EXPECT_EQ(gui::windowKind("Cartel"), "CHILD");
  gui::setProperty("cartel", "text_1", "value", "Copiando archivos");
  gui::doMethod("cartel", "", "Show");
  EXPECT_TRUE(gui::getProperty("cartel", "", "visible").logical());
  EXPECT_EQ(widget("cartel")->parentWidget(), widget("main"));
  gui::setProperty("cartel", "timer_1", "enabled", true);
  // ASSERT stops the test here if the window never hides, before the tick count is checked.
  ASSERT_TRUE(processUntil([] { return !gui::getProperty("cartel", "", "visible").logical(); }));
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(gui::getProperty("cartel", "text_1", "value").text(), "Copiando archivos");
  // fontcolor was set to {0, 0, 0}; element [1] is its second component.
  EXPECT_EQ(gui::getProperty("cartel", "text_1", "fontcolor").arr()[1].num(), 0);
}

TEST_F(ChildWindowTest, TheControlObjectsAreFoundByNameInAnyCase) {
  rt::Value window = gui::getExistingFormObject("cartel");
  auto& form = static_cast<gui::Window&>(*window.object());
  EXPECT_EQ(form.name(), "CARTEL");
  EXPECT_EQ(static_cast<gui::Control&>(*form.control("TEXT_1").object()).kind(), "LABEL");
  EXPECT_EQ(static_cast<gui::Control&>(*form.control("Timer_1").object()).kind(), "TIMER");
  // An unknown control name gives a nil value rather than an error.
  EXPECT_TRUE(form.control("text_2").isNil());
}

TEST_F(ChildWindowTest, SettledErrorsPassSilently) {
  rt::Error refused("Open error", "DBUSEAREA");
  refused.genCode = rt::GenCode::Open;
  refused.osCode = rt::kSharingViolation;
  refused.canDefault = true;
  // canDefault is set, so the test expects guarded to give the fallback -1 instead of passing the
  // error on.
  EXPECT_EQ(rt::guarded("DBUSEAREA", [&]() -> int { throw refused; }, -1), -1);
  EXPECT_TRUE(rt::netErr());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
