/*
 * Tests turning key names into Qt key combinations. By the cases, names are trimmed and read in
 * any case, ALT, CONTROL and SHIFT may come in any order and may repeat, F keys run from 1 to 12
 * with leading zeros allowed, and a single letter or digit names its key. Anything else names no
 * key, and defineAnyKey raises a run-time error for such a name.
 */
#include "gui/key_names.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "support/throwing_handler.h"

namespace {

// A name and the combination expected for it, nullopt when it names no key.
struct KeyNameCase {
  const char* name;
  std::optional<QKeyCombination> key;
};

TEST(KeyNamesTest, NamesWithTheirModifiersGiveTheKeyPressQtReports) {
  const KeyNameCase cases[] = {
      {"ESCAPE", Qt::Key_Escape},
      {"RETURN", Qt::Key_Return},
      {"ENTER", Qt::Key_Return},
      {"TAB", Qt::Key_Tab},
      {"BACK", Qt::Key_Backspace},
      {"INSERT", Qt::Key_Insert},
      {"DELETE", Qt::Key_Delete},
      {"HOME", Qt::Key_Home},
      {"END", Qt::Key_End},
      {"PRIOR", Qt::Key_PageUp},
      {"NEXT", Qt::Key_PageDown},
      {"UP", Qt::Key_Up},
      {"DOWN", Qt::Key_Down},
      {"LEFT", Qt::Key_Left},
      {"RIGHT", Qt::Key_Right},
      {"SPACE", Qt::Key_Space},
      {" escape ", Qt::Key_Escape},
      {"a", Qt::Key_A},
      {"F", Qt::Key_F},
      {"7", Qt::Key_7},
      {"F1", Qt::Key_F1},
      {"f12", Qt::Key_F12},
      {"F01", Qt::Key_F1},
      {"ALT+F4", Qt::AltModifier | Qt::Key_F4},
      {"control+shift+a", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_A},
      {"SHIFT+CONTROL+A", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_A},
      {"ALT+CONTROL+SHIFT+DELETE", Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Delete},
      {"ALT+ALT+X", Qt::AltModifier | Qt::Key_X},
      {"SHIFT+TAB", Qt::ShiftModifier | Qt::Key_Tab},
      // Names that stand for no key.
      {"", std::nullopt},
      {"F0", std::nullopt},
      {"F13", std::nullopt},
      {"F99999999999", std::nullopt},
      {"F1X", std::nullopt},
      {"AB", std::nullopt},
      {"ESC", std::nullopt},
      {"ALT+", std::nullopt},
      {"ALT+ X", std::nullopt},
      {"CTRL+A", std::nullopt},
      {"+", std::nullopt},
      {"\xF1", std::nullopt},  // a letter beyond ASCII
  };
  // The name is printed in quotes so a blank or empty name shows in a failure.
  for (const KeyNameCase& c : cases) EXPECT_EQ(gui::keyCombination(c.name), c.key) << '"' << c.name << '"';
}

class DefineAnyKeyTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The window is defined but never activated.
    gui::defineWindow({.name = "host", .width = 200, .height = 100, .kind = gui::WindowKind::Child});
    gui::endWindow();
  }
};

TEST_F(DefineAnyKeyTest, AKeyNameThatNamesNoKeyIsARunTimeError) {
  ThrowingErrorHandler throwing;
  // An F number too large for any integer still names no key.
  for (const char* name : {"F13", "F99999999999", "CTRL+A", ""})
    EXPECT_THROW(gui::defineAnyKey("host", name, [] {}), rt::Error) << name;
}

}  // namespace
