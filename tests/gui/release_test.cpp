/*
 * Tests how windows are released and when window or control definitions are refused. SetUp defines
 * "main" as the main window and "child" and "other" as child windows. Each of these three gets a
 * timer named timer_1 and an onRelease action that records its name in released. A fourth child
 * window, "main2", has no action. Releasing a child removes only that child. Releasing the main
 * window removes every window, in reverse order of definition, and ends the process with code 0.
 */
#include "gui/procedures.h"
#include "gui_fixture.h"
#include "support/throwing_handler.h"

namespace {

class ReleaseTest : public GuiTest {
 protected:
  std::vector<std::string> released;

  void SetUp() override {
    GuiTest::SetUp();
    for (auto [name, kind] : {std::pair{"main", gui::WindowKind::Main}, {"child", gui::WindowKind::Child},
                              {"other", gui::WindowKind::Child}}) {
      gui::defineWindow({.name = name, .kind = kind, .onRelease = [this, n = std::string(name)] { released.push_back(n); }});
      gui::defineTimer({.name = "timer_1", .intervalMs = 1000, .action = [] {}});
      gui::endWindow();
    }
    // main2 has no onRelease, so it never appears in released.
    gui::defineWindow({.name = "main2", .kind = gui::WindowKind::Child});
    gui::endWindow();
  }
};

TEST_F(ReleaseTest, ReleasingAChildReleasesOnlyIt) {
  gui::releaseWindow("CHILD");
  EXPECT_EQ(released, std::vector<std::string>{"child"});
  EXPECT_FALSE(gui::isWindowDefined("child"));
  EXPECT_TRUE(gui::isWindowDefined("main"));
  gui::releaseWindow("child");  // a second release does nothing
  EXPECT_EQ(released.size(), 1u);
}

TEST_F(ReleaseTest, ReleasingTheMainWindowReleasesEveryWindowAndEndsWithZero) {
  // The object is taken before the release so that it can be inspected after its window is gone.
  rt::Value mainObject = gui::getFormObject("Main");
  try {
    gui::doMethod("main", "", "Release");
    FAIL() << "the process should have ended";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 0);
  }
  // Windows are released last-defined first, and main comes last.
  EXPECT_EQ(released, (std::vector<std::string>{"other", "child", "main"}));
  for (const char* name : {"main", "child", "other", "main2"}) EXPECT_FALSE(gui::isWindowDefined(name)) << name;
  // The object taken earlier still exists and now reports that it is released.
  EXPECT_TRUE(static_cast<gui::Window&>(*mainObject.object()).released());
}

TEST_F(ReleaseTest, TheOnReleaseActionStillFindsItsWindow) {
  std::string title;
  // The action reads the window's title, so the window must still be defined while its onRelease
  // runs.
  gui::defineWindow({.name = "notice", .title = "Aviso", .onRelease = [&] {
                       title = gui::getProperty("notice", "", "title").text();
                     }});
  gui::endWindow();
  gui::releaseWindow("notice");
  EXPECT_EQ(title, "Aviso");
  EXPECT_FALSE(gui::isWindowDefined("notice"));
}

TEST_F(ReleaseTest, ReleaseAllWindowsByName) {
  gui::registerProcedures();
  EXPECT_THROW(rt::call("RELEASEALLWINDOWS"), rt::ProcessEnded);
  // The count is 3 because main2 has no onRelease action.
  EXPECT_EQ(released.size(), 3u);
}

TEST_F(ReleaseTest, ASecondWindowOrControlOfTheSameNameIsFatal) {
  ThrowingErrorHandler throwing;
  EXPECT_THROW(gui::defineWindow({.name = "CHILD"}), rt::Error);
  // Only one main window may exist; a new name does not help.
  EXPECT_THROW(gui::defineWindow({.name = "second", .kind = gui::WindowKind::Main}), rt::Error);
  gui::defineWindow({.name = "third"});
  gui::defineLabel({.name = "label_1"});
  EXPECT_THROW(gui::defineTextBox({.name = "LABEL_1"}), rt::Error);
  gui::endWindow();
  // After endWindow no window is open for definition, so a control cannot be defined.
  EXPECT_THROW(gui::defineLabel({.name = "outside"}), rt::Error);
  EXPECT_THROW(gui::getExistingControlObject("text_1", "third"), rt::Error);
  // getExistingFormObject raises an error for an unknown name, while getFormObject returns nil.
  EXPECT_THROW(gui::getExistingFormObject("cartel"), rt::Error);
  EXPECT_TRUE(gui::getFormObject("cartel").isNil());
}

}  // namespace
