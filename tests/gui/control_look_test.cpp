// What the user sees of a few controls: a group box inside exactly its
// window's colour, and a disabled button that held the focus handing it to
// no other control.
#include "gui_fixture.h"

namespace {

class ControlLookTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "movira", .width = 550, .height = 332, .kind = gui::WindowKind::Main,
                       .backColor = gui::Color{255, 255, 204}});
    gui::defineTextBox({.name = "cCuit", .col = 150, .row = 63, .width = 100, .height = 20});
    gui::defineButton({.name = "button_4", .caption = "Generar CSR", .col = 269, .row = 229, .width = 100, .height = 28});
    gui::defineGroupBox({.name = "frame_1", .col = 27, .row = 45, .width = 481, .height = 119});
    gui::defineTextBox({.name = "nBytes", .col = 371, .row = 63, .width = 45, .height = 20, .kind = gui::TextBoxKind::Numeric,
                        .value = rt::Value(2048)});
    gui::endWindow();
    gui::activateWindow({"movira"}, true);
  }
};

TEST_F(ControlLookTest, AFrameTakesExactlyItsWindowsColourInside) {
  const QImage shot = widget("movira")->grab().toImage();
  // Inside the frame, away from its lines and its controls.
  for (const QPoint inside : {QPoint(40, 100), QPoint(300, 150), QPoint(500, 120)})
    EXPECT_EQ(shot.pixelColor(inside), QColor(255, 255, 204)) << inside.x() << "," << inside.y();
  // The frame's line is still drawn.
  EXPECT_NE(shot.pixelColor(28, 100), QColor(255, 255, 204));
}

TEST_F(ControlLookTest, DisablingTheFocusedButtonHandsTheFocusToNoOtherControl) {
  gui::doMethod("movira", "button_4", "SetFocus");
  ASSERT_EQ(focusName(), "button_4");
  gui::setProperty("movira", "button_4", "enabled", rt::Value(false));
  EXPECT_EQ(focusName(), "");
  EXPECT_FALSE(textBox("movira", "nBytes")->hasSelectedText() && textBox("movira", "nBytes")->hasFocus());
  gui::setProperty("movira", "button_4", "enabled", rt::Value(true));
  gui::doMethod("movira", "cCuit", "SetFocus");
  EXPECT_EQ(focusName(), "cCuit");
}

}  // namespace
