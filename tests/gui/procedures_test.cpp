/*
 * Tests the toolkit's procedures as host code calls them: by name through rt::call, with run-time
 * values as arguments. SetUp registers the procedures and then builds one main window "movira" of
 * 550 by 332 pixels. The window holds a status bar with one text item, a text box and a label.
 * Each test reads back through GETPROPERTY or a toolkit query what a SETPROPERTY, DOMETHOD or mode
 * call changed. Number cases check that values no int holds are clamped or refused, and are never
 * turned into 0.
 */
#include <QTest>
#include <cmath>
#include <vector>

#include "gui/procedures.h"
#include "gui_fixture.h"
#include "support/throwing_handler.h"

namespace {

// The toolkit as host code reaches it: procedures called by name with the
// run time's values.
class ProceduresTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Registration must come before any rt::call in the tests, or the procedure names would not be
    // found.
    gui::registerProcedures();
    gui::defineWindow({.name = "movira", .width = 550, .height = 332, .kind = gui::WindowKind::Main});
    gui::defineStatusBar({});
    gui::addStatusItem({.text = "ROMBIX"});
    gui::endStatusBar();
    gui::defineTextBox({.name = "cCuit"});
    gui::defineLabel({.name = "label_3", .row = 40});
    gui::endWindow();
  }
};

TEST_F(ProceduresTest, PropertiesMethodsAndObjectsByName) {
  // Status bar item 1 is the "ROMBIX" text item. The read on the next line spells window, control
  // and property in other cases, so lookup by name ignores case.
  rt::call("SETPROPERTY", {"movira", "statusbar", "item", 1, " "});
  EXPECT_EQ(rt::call("GETPROPERTY", {"MOVIRA", "StatusBar", "Item", 1}).text(), " ");
  rt::call("SETPROPERTY", {"movira", "label_3", "value", ""});
  EXPECT_EQ(rt::call("GETPROPERTY", {"movira", "label_3", "value"}).text(), "");
  // With no control name, the property belongs to the window itself.
  rt::call("SETPROPERTY", {"movira", "title", "Otro"});
  EXPECT_EQ(rt::call("GETPROPERTY", {"movira", "title"}).text(), "Otro");

  rt::Value window = rt::call("GETFORMOBJECT", {"movira"});
  ASSERT_TRUE(window.isObject());
  EXPECT_EQ(window.object()->className(), "TFORM");
  // An unknown window name gives nil here, not a run-time error.
  EXPECT_TRUE(rt::call("GETFORMOBJECT", {"nothing"}).isNil());
  // A window object stands for its name.
  rt::call("DOMETHOD", {window, "Center"});
  rt::Value rect = rt::call("GETWINDOWRECT", {window});
  const int screenWidth = int(rt::call("GETDESKTOPWIDTH").num());
  // Centering leaves the spare width split with the odd pixel dropped: on a 1920-pixel screen,
  // (1920 - 550 - 1) / 2 = 684.
  EXPECT_EQ(rect.arr()[0].num(), (screenWidth - 550 - 1) / 2);
  EXPECT_EQ(rect.arr()[2].num() - rect.arr()[0].num(), 550);
  // Control and window names are matched without regard to case here too.
  EXPECT_EQ(rt::call("GETEXISTINGCONTROLOBJECT", {"CCUIT", "movira"}).object()->className(), "TTEXT");
}

TEST_F(ProceduresTest, ActivationWithoutWaitAndAKeyBoundToABlock) {
  int pressed = 0;
  // The block counts its runs, so the test can tell that the Escape key reached it exactly once.
  rt::call("_DEFINEANYKEY", {"movira", "ESCAPE", rt::Value::block([&](const rt::Args&) {
                              ++pressed;
                              return rt::Value();
                            })});
  // The second argument true makes the window show without waiting, so the test carries on while
  // the window is open.
  rt::call("_ACTIVATEWINDOW", {rt::Value::array({"movira"}), true});
  EXPECT_TRUE(rt::call("GETPROPERTY", {"movira", "visible"}).logical());
  // Focus inside the window makes QApplication::focusWidget() a widget of "movira", so the key
  // event reaches the binding.
  rt::call("DOMETHOD", {"movira", "cCuit", "SetFocus"});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // The bound block runs only once pending events are dispatched.
  rt::call("PROCESSMESSAGES");
  EXPECT_EQ(pressed, 1);
}

TEST_F(ProceduresTest, ModesByName) {
  // Each call returns the mode in force before it: setting 0 returns the earlier 1, and a call
  // with no argument returns the 0 just set.
  EXPECT_EQ(rt::call("SETINTERACTIVECLOSE", {0}).num(), 1);
  EXPECT_EQ(rt::call("SETINTERACTIVECLOSE").num(), 0);
  // SETBROWSESYNC returns the value it replaces, so the second call returns the true that the
  // first one set.
  EXPECT_FALSE(rt::call("SETBROWSESYNC", {true}).logical());
  EXPECT_TRUE(rt::call("SETBROWSESYNC", {false}).logical());
}

// Numbers from host code that no int holds: positions and sizes become the
// nearest a widget may measure, indexes and modes the nearest int (and are
// then refused as unknown), not a number 0.
TEST_F(ProceduresTest, NumbersNoIntHoldsAreTheNearestOneTheToolkitTakes) {
  struct Geometry {
    const char* control;
    const char* property;
    double number;
    double expected;
  };
  // An empty control name stands for the window's own property. 4e9 lies just past the int range,
  // and NaN is expected to read back as 0.
  const Geometry cases[] = {
      {"label_3", "col", 1e300, QWIDGETSIZE_MAX},   {"label_3", "row", -1e300, -QWIDGETSIZE_MAX},
      {"label_3", "width", 1e300, QWIDGETSIZE_MAX}, {"label_3", "height", std::nan(""), 0},
      {"label_3", "width", 4e9, QWIDGETSIZE_MAX},   {"", "col", -1e300, -QWIDGETSIZE_MAX},
  };
  for (const Geometry& c : cases) {
    const rt::Args set = *c.control ? rt::Args{"movira", c.control, c.property, c.number}
                                    : rt::Args{"movira", c.property, c.number};
    rt::call("SETPROPERTY", set);
    const rt::Args get = *c.control ? rt::Args{"movira", c.control, c.property} : rt::Args{"movira", c.property};
    EXPECT_EQ(rt::call("GETPROPERTY", get).num(), c.expected) << c.control << "." << c.property << " " << c.number;
  }
  // No expectation follows; the test only requires that colour components out of range or NaN are
  // taken without failing.
  rt::call("SETPROPERTY", {"movira", "label_3", "fontcolor", rt::Value::array({1e300, -1e300, std::nan("")})});

  ThrowingErrorHandler throwing;
  for (const rt::Args& refused : std::vector<rt::Args>{{"GETPROPERTY", "movira", "statusbar", "item", 1e300},
                                                     {"SETPROPERTY", "movira", "statusbar", "item", -1e300, "x"},
                                                     {"SETINTERACTIVECLOSE", 1e300}}) {
    // The first element of each entry is the procedure name, and the rest are its arguments.
    const rt::Args args(refused.begin() + 1, refused.end());
    EXPECT_THROW(rt::call(refused[0].text(), args), rt::Error) << refused[0].text();
  }
  // The refused SETINTERACTIVECLOSE left the mode at 1.
  EXPECT_EQ(gui::interactiveClose(), 1);
}

TEST_F(ProceduresTest, TheToolkitSpeaksSpanishAfterInitMessages) {
  rt::settings().language = "ES";
  rt::call("INITMESSAGES");
  // With interactive close off, closing the window brings up the refusal message box recorded in
  // boxes.
  gui::setInteractiveClose(0);
  widget("movira")->close();
  // Switching back to English after the close shows that the message text was fixed when it was
  // shown.
  rt::settings().language = "EN";
  rt::call("INITMESSAGES");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No se permite cerrar esta ventana.");
}

}  // namespace
