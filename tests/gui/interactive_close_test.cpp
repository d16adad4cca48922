/*
 * Tests the close box of a main and a child window under interactive close modes 0 to 3, with
 * GuiTest's queue answering any question. closeBox closes the widget, processes messages and
 * reports true when the run time ends the process. By the cases, mode 0 refuses with a stop box, 1
 * closes without asking, 2 asks and closes only on Yes, and 3 closes the child without asking but
 * asks for the main window; closing the main window also removes the child.
 */
#include "gui_fixture.h"
#include "support/throwing_handler.h"

namespace {

// The close box of a main and of a child window under each interactive
// close mode, answering the question with Yes or No.
class InteractiveCloseTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "main", .kind = gui::WindowKind::Main});
    gui::endWindow();
    gui::defineWindow({.name = "child", .kind = gui::WindowKind::Child});
    gui::endWindow();
    gui::activateWindow({"main", "child"}, true);
  }

  // Uses the close box; true when the process ended (with exit code 0).
  static bool closeBox(const std::string& window) {
    try {
      widget(window)->close();
      // Processing messages lets the close take effect, along with any question it asks and any
      // end of the process.
      gui::processMessages();
    } catch (const rt::ProcessEnded& ended) {
      EXPECT_EQ(ended.exitCode, 0);
      return true;
    }
    return false;
  }
};

TEST_F(InteractiveCloseTest, EachModeDecidesForTheChildWindow) {
  struct Case {
    int mode;
    gui::Answer answer;
    bool closed;
    std::vector<gui::MessageBoxKind> asked;
  };
  using K = gui::MessageBoxKind;
  const std::vector<Case> cases = {
      {0, gui::Answer::Ok, false, {K::Stop}},
      {1, gui::Answer::Ok, true, {}},
      {2, gui::Answer::No, false, {K::YesNo}},
      {2, gui::Answer::Yes, true, {K::YesNo}},
      {3, gui::Answer::No, true, {}},
  };
  for (const Case& c : cases) {
    // A case that closed the child leaves it undefined, so it is defined and shown again before
    // the next case.
    if (!gui::isWindowDefined("child")) {
      gui::defineWindow({.name = "child", .kind = gui::WindowKind::Child});
      gui::endWindow();
      gui::activateWindow({"child"}, true);
    }
    boxes.clear();
    // One answer per case, replacing any answer left unused by the previous case.
    answers = {c.answer};
    gui::setInteractiveClose(c.mode);
    // Closing the child never ends the process, in any mode.
    EXPECT_FALSE(closeBox("child"));
    EXPECT_EQ(!gui::isWindowDefined("child"), c.closed) << "mode " << c.mode;
    std::vector<K> asked;
    for (auto& box : boxes) asked.push_back(box.kind);
    EXPECT_EQ(asked, c.asked) << "mode " << c.mode;
    // The main window survives every case, whatever happens to the child.
    EXPECT_TRUE(gui::isWindowDefined("main"));
  }
}

TEST_F(InteractiveCloseTest, TheMainWindowRefusesUnderModeZeroAndAsksUnderThree) {
  gui::setInteractiveClose(0);
  EXPECT_FALSE(closeBox("main"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, gui::MessageBoxKind::Stop);
  EXPECT_EQ(boxes[0].text, "Closing this window is not allowed.");

  gui::setInteractiveClose(3);
  answers = {gui::Answer::No};
  EXPECT_FALSE(closeBox("main"));
  EXPECT_EQ(boxes.back().kind, gui::MessageBoxKind::YesNo);
  EXPECT_TRUE(gui::isWindowDefined("main"));

  answers = {gui::Answer::Yes};
  EXPECT_TRUE(closeBox("main"));
  // Ending the process on the main window's close removes the child too.
  EXPECT_FALSE(gui::isWindowDefined("child"));
}

TEST_F(InteractiveCloseTest, UnderModeOneTheMainWindowClosesWithoutAQuestionAndEndsTheProcess) {
  EXPECT_TRUE(closeBox("main"));
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(gui::isWindowDefined("main"));
  EXPECT_FALSE(gui::isWindowDefined("child"));
}

TEST_F(InteractiveCloseTest, AModeOutsideZeroToThreeIsAnError) {
  // With this handler the run-time error surfaces as an exception.
  ThrowingErrorHandler throwing;
  EXPECT_THROW(gui::setInteractiveClose(4), rt::Error);
  // The refused mode leaves mode 1, the one in force at the start of each test, unchanged.
  EXPECT_EQ(gui::interactiveClose(), 1);
}

}  // namespace
