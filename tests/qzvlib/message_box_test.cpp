/*
 * Tests the runtime's WALERT message box and its FT_AEMAXLEN array measure. Each WALERT test calls
 * the procedure through walert, which arms a WindowDriver. Once the box is active and takes keys,
 * the driver reads it through the toolkit's properties and through Qt into seen_, then answers it
 * as a person would. WALERT then returns, and the test compares seen_ and the result with what its
 * case expects. FT_AEMAXLEN is checked on plain runtime values with no window.
 */
#include "QZVLIBOO/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "gui/application.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/windows.h"
#include "support/runtime_fixture.h"
#include "support/toolkit_start.h"
#include "host/host.h"
#include "support/throwing_handler.h"
#include "support/window_driver.h"

namespace {

// Name under which WALERT defines its box; every toolkit query in capture addresses the box by it.
const char kBox[] = "walert";
const char kSpanishInformation[] = "Informaci\xF3n...";

// What the box shows of one of its controls, read through the toolkit while
// the box is open.
struct ControlSeen {
  // col and row are the control's left and top in the box, and width and height come from its
  // rectangle.
  std::string name;
  int col = 0, row = 0, width = 0, height = 0;
  std::string caption;
  std::string tooltip;  // buttons only
  // Compares every field, including caption and tooltip, so one EXPECT_EQ on a vector of controls
  // checks the whole layout and the operator<< below prints any mismatch.
  friend bool operator==(const ControlSeen&, const ControlSeen&) = default;
};

std::ostream& operator<<(std::ostream& out, const ControlSeen& c) {
  return out << c.name << " at " << c.col << "," << c.row << " size " << c.width << "x" << c.height
             << " caption \"" << c.caption << "\" tooltip \"" << c.tooltip << "\"";
}

// Every line label is expected 15 pixels high and without a tooltip.
ControlSeen label(const char* name, int col, int row, int width, const char* line) {
  return {name, col, row, width, 15, line, ""};
}

// Every button is expected 28 pixels high.
ControlSeen button(const char* name, int col, int row, int width, const char* caption,
                   const char* tooltip) {
  return {name, col, row, width, 28, caption, tooltip};
}

// Everything stays at its default until capture runs, so a test that never reached the box sees
// shown false.
struct BoxSeen {
  bool shown = false;
  std::string title;
  int width = 0, height = 0;
  gui::Rect onScreen;
  std::vector<ControlSeen> controls;
  // Stays -1 unless read while the box is open.
  int closeModeWhileOpen = -1;
  bool objectInOWALERT = false;
  // Read through Qt: what the toolkit's properties do not tell.
  std::vector<QWidget*> widgets;  // by control, valid only while open
  QWidget* focus = nullptr;
  Qt::WindowFlags flags;
  bool fixedSize = false;
  bool modal = false;
  QImage icon;
};

// Walks the controls in the order the toolkit lists them and pushes one widget per control, so
// controls[i] and widgets[i] always describe the same control.
BoxSeen capture(QWidget* window) {
  BoxSeen box;
  box.shown = true;
  box.title = gui::getProperty(kBox, "", "title").text();
  box.width = int(gui::getProperty(kBox, "", "width").num());
  box.height = int(gui::getProperty(kBox, "", "height").num());
  box.onScreen = gui::windowRect(kBox);
  for (const std::string& name : gui::controlNames(kBox)) {
    const gui::Rect rect = gui::controlRect(kBox, name);
    ControlSeen control{name, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        gui::getProperty(kBox, name, "caption").text(), ""};
    if (gui::controlKind(kBox, name) == "BUTTON")
      control.tooltip = gui::getProperty(kBox, name, "tooltip").text();
    box.controls.push_back(control);
    // Takes the Qt widget under the centre of the control's rectangle; for a rectangle at 46,40 of
    // size 59x28 that is the point 75,54.
    box.widgets.push_back(window->childAt(QPoint(rect.left + (rect.right - rect.left) / 2,
                                                 rect.top + (rect.bottom - rect.top) / 2)));
  }
  box.closeModeWhileOpen = gui::interactiveClose();
  // Counts only when OWALERT holds a window object named like the box that is not yet released.
  const std::optional<rt::Value> held = rt::findVar("OWALERT");
  const auto* heldWindow =
      held && held->isObject() ? dynamic_cast<const gui::Window*>(held->object().get()) : nullptr;
  box.objectInOWALERT = heldWindow && heldWindow->name() == kBox && !heldWindow->released();
  box.focus = window->focusWidget();
  box.flags = window->windowFlags();
  // Equal minimum and maximum sizes mean the user cannot resize the box.
  box.fixedSize = window->minimumSize() == window->maximumSize();
  box.modal = window->isModal();
  // Rendered at 16x16 so the icon test can read one pixel colour.
  box.icon = window->windowIcon().pixmap(16, 16).toImage();
  return box;
}

// How the test answers the box, as a person would.
struct Reply {
  // LeaveOpen does nothing, so only something other than the reply can end the box's wait.
  enum Kind { Click, Escape, CloseBox, AccessKey, LeaveOpen } kind;
  int button = 0;         // Click: 1 to 5
  Qt::Key key = Qt::Key_unknown;  // AccessKey, pressed with Alt
};
// The button number becomes the control name Button_1 to Button_5 in answer.
Reply click(int button) { return {Reply::Click, button}; }
Reply accessKey(Qt::Key key) { return {Reply::AccessKey, 0, key}; }
const Reply kEscape{Reply::Escape};
const Reply kCloseBox{Reply::CloseBox};
const Reply kLeaveOpen{Reply::LeaveOpen};

// Runs inside the driver's callback while WALERT waits; the ASSERT and FAIL here only leave this
// function and mark the test failed.
void answer(QWidget* window, const BoxSeen& box, const Reply& reply) {
  switch (reply.kind) {
    case Reply::Click: {
      // Finds the widget through the index shared by controls and widgets.
      const std::string name = "Button_" + std::to_string(reply.button);
      for (size_t i = 0; i < box.controls.size(); ++i) {
        if (box.controls[i].name != name) continue;
        auto* pushButton = qobject_cast<QAbstractButton*>(box.widgets[i]);
        ASSERT_NE(pushButton, nullptr) << name << " is not a button on screen";
        QTest::mouseClick(pushButton, Qt::LeftButton);
        return;
      }
      FAIL() << "no " << name;
    }
    case Reply::Escape: QTest::keyClick(window, Qt::Key_Escape); return;
    case Reply::CloseBox: window->close(); return;
    case Reply::AccessKey: QTest::keyClick(window, reply.key, Qt::AltModifier); return;
    case Reply::LeaveOpen: return;
  }
}


// Fixture for every test that opens the box: a host main window exists, and any box the toolkit
// itself shows fails the test in TearDown.
class MessageBoxTest : public RuntimeTest {
 protected:
  // Kept for each test's whole life, so the error tests can catch failures as rt::Error.
  ThrowingErrorHandler throwing_;

  static void SetUpTestSuite() {
    // The toolkit is started once for the whole suite, not per test.
    startToolkit("qzvlib_message_box_tests");
  }

  void SetUp() override {
    RuntimeTest::SetUp();
    // Every test starts from close mode 1, and the close-mode test changes it per pass.
    gui::setInteractiveClose(1);
    // The host's own window, which the box blocks while it is open.
    gui::defineWindow({.name = "host", .kind = gui::WindowKind::Main});
    // The window definition must be ended before it can be activated.
    gui::endWindow();
    gui::activateWindow({"host"}, true);
  }

  void TearDown() override {
    // The streamed message is built only when the expectation fails, so front() is read only on a
    // non-empty list.
    EXPECT_TRUE(toolkitBoxes_.empty()) << "the toolkit showed a box: " << toolkitBoxes_.front();
    gui::resetWindows();
    RuntimeTest::TearDown();
  }

  // Calls WALERT with `args`; once its box is on screen and takes keys,
  // notes what it shows in seen_ and answers it with `reply`.
  int walert(const rt::Args& args, const Reply& reply) {
    // Cleared first, so seen_ never carries a box from an earlier call.
    seen_ = {};
    WindowDriver driver;
    driver.whenActive(kBox, [this, reply] {
      QWidget* window = WindowDriver::shownWindow(kBox);
      seen_ = capture(window);
      answer(window, seen_, reply);
    });
    return int(qzv::WALERT(args).num());
  }

  BoxSeen seen_;

 private:
  std::vector<std::string> toolkitBoxes_;
  // A stop box of the toolkit would mean a refused close: note it, never wait.
  host::Override responder_{{.messageBoxResponder = [this](const gui::MessageBoxRecord& shown) {
    toolkitBoxes_.push_back(shown.text);
    return gui::Answer::Ok;
  }}};
};

// Builds a runtime array of texts; an empty list gives an empty array, which WALERT treats as no
// captions.
rt::Value texts(std::initializer_list<const char*> items) {
  rt::Array array;
  for (const char* item : items) array.emplace_back(item);
  return rt::Value::array(std::move(array));
}

// ---- Layout: the whole box as the toolkit holds it -------------------------

struct LayoutCase {
  // Names the test instance and is all that operator<< prints.
  const char* what;
  rt::Args args;
  const char* language;
  const char* title;
  int width, height;
  std::vector<ControlSeen> controls;
};

std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.what; }

class WalertLayout : public MessageBoxTest, public ::testing::WithParamInterface<LayoutCase> {};

// Escape closes the box, so WALERT must return 0 in every layout case.
TEST_P(WalertLayout, ShowsEveryControlWhereTheRulesPutIt) {
  const LayoutCase& c = GetParam();
  rt::SET(rt::kSetLanguage, c.language);
  EXPECT_EQ(walert(c.args, kEscape), 0);
  ASSERT_TRUE(seen_.shown);
  EXPECT_EQ(seen_.title, c.title);
  EXPECT_EQ(seen_.width, c.width);
  EXPECT_EQ(seen_.height, c.height);
  EXPECT_EQ(seen_.controls, c.controls);
}

// Line labels step 18 rows from 16, and buttons start 24 below the last line, so each extra line
// adds 18 to the height (118 for one line, 154 for three). Buttons step 5 wider than their width.
// Five buttons span 4 x 64 + 59 = 315, so (385 - 315) / 2 = 35. Six span 379, and (459 - 379) / 2
// = 40. Three 80-wide buttons span 250, and (300 - 250) / 2 = 25. Labels centre their unrounded
// width: "abcdefg" is 56.7, and (163 - 56.7) / 2 = 53.15 gives 53.
INSTANTIATE_TEST_SUITE_P(
    MessageBox, WalertLayout,
    ::testing::Values(
        LayoutCase{"NoArguments", {}, "ES", kSpanishInformation, 150, 118,
                   {label("text1", 75, 16, 0, ""),
                    button("Button_1", 46, 40, 59, "&OK", "pulse aqui para continuar")}},
        // 8.1 x 4 = 32.4: the text width rounds, the label drops the fraction;
        // (150 - 32.4) / 2 = 58.8 and (150 - 59) / 2 = 45.5 round up.
        LayoutCase{"OneLineOfFour", {"Hola"}, "EN", "Information...", 150, 118,
                   {label("text1", 59, 16, 32, "Hola"),
                    button("Button_1", 46, 40, 59, "&OK", "push here to continue")}},
        LayoutCase{"BlankInnerLineAndTwoCaptions", {"abc;;abcdefg", texts({"Si", "No"})}, "ES",
                   "Seleccione...", 163, 154,
                   {label("text1", 69, 16, 24, "abc"), label("text2", 77, 34, 8, " "),
                    label("text3", 53, 52, 56, "abcdefg"),
                    button("Button_1", 20, 76, 59, "&Si", "Si"),
                    button("Button_2", 84, 76, 59, "&No", "No")}},
        LayoutCase{"LongCaptionsWidenButtonsAndWindow",
                   {"123456789;abcdefghi", texts({"Aceptar", "Cancelar", "Reintentar"})}, "ES",
                   "Seleccione...", 300, 136,
                   {label("text1", 114, 16, 72, "123456789"),
                    label("text2", 114, 34, 72, "abcdefghi"),
                    button("Button_1", 25, 58, 80, "&Aceptar", "Aceptar"),
                    button("Button_2", 110, 58, 80, "&Cancelar", "Cancelar"),
                    button("Button_3", 195, 58, 80, "&Reintentar", "Reintentar")}},
        LayoutCase{"FiveButtonsSideBySide",
                   {"x", texts({"Uno", "Dos", "Tres", "Cuatro", "Cinco"})}, "EN",
                   "Please select...", 385, 118,
                   {label("text1", 188, 16, 8, "x"), button("Button_1", 35, 40, 59, "&Uno", "Uno"),
                    button("Button_2", 99, 40, 59, "&Dos", "Dos"),
                    button("Button_3", 163, 40, 59, "&Tres", "Tres"),
                    button("Button_4", 227, 40, 59, "&Cuatro", "Cuatro"),
                    button("Button_5", 291, 40, 59, "&Cinco", "Cinco")}},
        // The sixth caption gets no button but still counts: the row of five
        // starts where a row of six would, and is not centred.
        LayoutCase{"SixCaptionsShowFiveButtons",
                   {"x", texts({"Uno", "Dos", "Tres", "Cuatro", "Cinco", "Seis"})}, "EN",
                   "Please select...", 459, 118,
                   {label("text1", 225, 16, 8, "x"), button("Button_1", 40, 40, 59, "&Uno", "Uno"),
                    button("Button_2", 104, 40, 59, "&Dos", "Dos"),
                    button("Button_3", 168, 40, 59, "&Tres", "Tres"),
                    button("Button_4", 232, 40, 59, "&Cuatro", "Cuatro"),
                    button("Button_5", 296, 40, 59, "&Cinco", "Cinco")}},
        // A single caption keeps the continue text as its tooltip.
        LayoutCase{"OneCaptionGivenKeepsTheContinueTooltip", {"x", texts({"Listo"}), "Fin"}, "ES",
                   "Fin", 150, 118,
                   {label("text1", 71, 16, 8, "x"),
                    button("Button_1", 46, 40, 59, "&Listo", "pulse aqui para continuar")}}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- Lines ----------------------------------------------------------------

std::vector<std::string> captionsOf(const BoxSeen& box, const char* prefix) {
  std::vector<std::string> captions;
  for (const ControlSeen& control : box.controls)
    if (control.name.rfind(prefix, 0) == 0) captions.push_back(control.caption);
  return captions;
}

// Names in the order capture read them, which is the toolkit's control order.
std::vector<std::string> namesOf(const BoxSeen& box) {
  std::vector<std::string> names;
  for (const ControlSeen& control : box.controls) names.push_back(control.name);
  return names;
}

struct LinesCase {
  const char* text;
  std::vector<std::string> lines;
};

class WalertLines : public MessageBoxTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(WalertLines, CutsTheTextAtEverySemicolon) {
  EXPECT_EQ(walert({GetParam().text}, kEscape), 0);
  EXPECT_EQ(captionsOf(seen_, "text"), GetParam().lines);
}

// By these cases, an empty line before the last shows as one blank while a final empty line stays
// empty. The text's outer whitespace, carriage return and line feed included, is dropped, while
// the blank and tab inside the first line are kept.
INSTANTIATE_TEST_SUITE_P(MessageBox, WalertLines,
                         ::testing::Values(LinesCase{" ; ;x", {" ", " ", "x"}},
                                           LinesCase{"x;", {"x", ""}},
                                           LinesCase{"", {""}},
                                           LinesCase{"  Hola \t;\r\n mundo  ", {"Hola \t", "mundo"}},
                                           LinesCase{";", {" ", ""}}));

// Ten lines give 118 + 9 x 18 = 280 in height; the tenth label, named text*, sits at 16 + 9 x 18 =
// 178 and the button 24 below it at 202.
TEST_F(MessageBoxTest, TenLinesEndWithTheLabelStar) {
  EXPECT_EQ(walert({"1;2;3;4;5;6;7;8;9;10"}, kEscape), 0);
  EXPECT_EQ(seen_.height, 280);
  EXPECT_EQ(namesOf(seen_), (std::vector<std::string>{"text1", "text2", "text3", "text4", "text5",
                                                      "text6", "text7", "text8", "text9", "text*",
                                                      "Button_1"}));
  // Two characters are 16.2 pixels wide, so the label is 16 wide at (150 - 16.2) / 2 = 66.9,
  // rounded to 67.
  EXPECT_EQ(seen_.controls[9], label("text*", 67, 178, 16, "10"));
  EXPECT_EQ(seen_.controls[10].row, 202);
}

// Twelve lines give 118 + 11 x 18 = 316, and line twelve sits at 16 + 11 x 18 = 214.
TEST_F(MessageBoxTest, LinesBeyondTheTenthAreShownBelowIt) {
  EXPECT_EQ(walert({"1;2;3;4;5;6;7;8;9;10;11;12"}, kEscape), 0);
  EXPECT_EQ(seen_.height, 316);
  const std::vector<std::string> names = namesOf(seen_);
  EXPECT_EQ(std::vector<std::string>(names.begin() + 9, names.end()),
            (std::vector<std::string>{"text*", "text11", "text12", "Button_1"}));
  EXPECT_EQ(seen_.controls[11], label("text12", 67, 214, 16, "12"));
}

TEST_F(MessageBoxTest, ALineWiderThanTheScreenIsShownInRowsAndTheBoxFitsTheScreen) {
  // 280 characters: 8.1 x 280 + 30 pixels would pass any screen's width.
  std::string longLine;
  while (longLine.size() < 280) longLine += "importe ";
  // Repeating the eight-character word overshoots 280, and the cut leaves exactly 280 characters.
  longLine.resize(280);
  EXPECT_EQ(walert({rt::Value("Total;" + longLine + ";Fin")}, kEscape), 0);
  // Measured against the desktop's available width, not its full width.
  const int room = gui::availableDesktopWidth();
  EXPECT_LE(seen_.width, room);
  EXPECT_GE(seen_.onScreen.left, 0);
  EXPECT_LE(seen_.onScreen.right, gui::desktopWidth());
  // The long line's label holds its rows, each within the box, the whole
  // line kept but the blanks where it was cut.
  const ControlSeen& rows = seen_.controls[1];
  const std::string shown = rows.caption;
  size_t count = 1, widest = 0, start = 0;
  // Splits the caption at each line feed to count its rows and find the widest; the last row runs
  // to the end of the text.
  for (size_t end = shown.find('\n'); ; end = shown.find('\n', start)) {
    widest = std::max(widest, (end == std::string::npos ? shown.size() : end) - start);
    if (end == std::string::npos) break;
    ++count;
    start = end + 1;
  }
  EXPECT_GT(count, 1U);
  // The same 8.1 pixels a character plus 30, in integer arithmetic, that made the whole line too
  // wide.
  EXPECT_LE(int(widest * 81 / 10) + 30, room);
  std::string joined = shown;
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  // Cut points become blanks again, and trailing blanks are ignored on both sides.
  EXPECT_EQ(rt::RTRIM(joined), rt::RTRIM(longLine));
  EXPECT_GE(rows.height, 15 + 18 * int(count - 1));
  // The line after it stands below its last row, the buttons below that.
  EXPECT_EQ(seen_.controls[2].row, 18 * int(count + 2) - 2);
  EXPECT_EQ(seen_.controls[3].row, 18 * int(count + 2) + 22);
}

// ---- Titles and texts by language --------------------------------------------

struct TitleCase {
  // firstTooltip is checked on the box's last control, which in these cases is its only button.
  const char* language;
  rt::Args args;
  const char* title;
  const char* firstTooltip;
};

class WalertTitle : public MessageBoxTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(WalertTitle, FollowsTheLanguageAndTheCaller) {
  // Set directly: SET keeps the identifier in capitals, and the box must
  // still tell "es" from "ES".
  rt::settings().language = GetParam().language;
  EXPECT_EQ(walert(GetParam().args, kEscape), 0);
  EXPECT_EQ(seen_.title, GetParam().title);
  ASSERT_FALSE(seen_.controls.empty());
  EXPECT_EQ(seen_.controls.back().tooltip, GetParam().firstTooltip);
}

// The default title is the information one when no caption is given and the selection one when any
// is, in either language. A third argument replaces it.
INSTANTIATE_TEST_SUITE_P(
    MessageBox, WalertTitle,
    ::testing::Values(
        TitleCase{"ES", {}, kSpanishInformation, "pulse aqui para continuar"},
        TitleCase{"EN", {}, "Information...", "push here to continue"},
        // Only exactly "ES" speaks Spanish.
        TitleCase{"es", {}, "Information...", "push here to continue"},
        TitleCase{"ES ", {}, "Information...", "push here to continue"},
        TitleCase{"FR", {}, "Information...", "push here to continue"},
        // An empty array of captions is no caption at all.
        TitleCase{"ES", {"x", texts({})}, kSpanishInformation, "pulse aqui para continuar"},
        TitleCase{"ES", {"x", texts({"Si"})}, "Seleccione...", "pulse aqui para continuar"},
        TitleCase{"EN", {"x", texts({"Yes"})}, "Please select...", "push here to continue"},
        // A caller's title stands whatever the captions, an empty one too.
        TitleCase{"ES", {"x", rt::Value(), ""}, "", "pulse aqui para continuar"},
        TitleCase{"ES", {"x", rt::Value(), "Aviso"}, "Aviso", "pulse aqui para continuar"},
        TitleCase{"EN", {"x", texts({"Yes"}), ""}, "", "push here to continue"}));

// ---- Answers -------------------------------------------------------------

struct AnswerCase {
  // result is what WALERT must return for the reply.
  const char* what;
  Reply reply;
  int result;
};

std::ostream& operator<<(std::ostream& out, const AnswerCase& c) { return out << c.what; }

class WalertAnswer : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

// After any answer the box window must be gone and the OWALERT variable released.
TEST_P(WalertAnswer, ReturnsTheButtonOrZeroAndReleasesTheBox) {
  const rt::Args args{"Guardar los cambios?", texts({"Si", "No", "Cancelar", "Ayuda", "Mas"})};
  EXPECT_EQ(walert(args, GetParam().reply), GetParam().result);
  EXPECT_TRUE(seen_.shown);
  EXPECT_FALSE(gui::isWindowDefined(kBox));
  EXPECT_FALSE(rt::findVar("OWALERT").has_value());
}

// Alt+A presses Button_4, whose caption Ayuda is shown as "&Ayuda"; Escape and the close box
// return 0.
INSTANTIATE_TEST_SUITE_P(
    MessageBox, WalertAnswer,
    ::testing::Values(AnswerCase{"Button1", click(1), 1}, AnswerCase{"Button2", click(2), 2},
                      AnswerCase{"Button3", click(3), 3}, AnswerCase{"Button5", click(5), 5},
                      AnswerCase{"Escape", kEscape, 0}, AnswerCase{"CloseBox", kCloseBox, 0},
                      AnswerCase{"AccessKeyOfButton4", accessKey(Qt::Key_A), 4}),
    [](const auto& info) { return std::string(info.param.what); });

// Three calls in one test also show the box can be opened again after each way of closing it.
TEST_F(MessageBoxTest, TheLoneOkButtonAnswersOne) {
  EXPECT_EQ(walert({}, click(1)), 1);
  EXPECT_EQ(walert({}, kCloseBox), 0);
  EXPECT_EQ(walert({}, kEscape), 0);
}

// ---- The window itself -----------------------------------------------------

TEST_F(MessageBoxTest, IsAFixedModalWindowWithoutMinimizeOrMaximize) {
  // objectInOWALERT was read while the box stood open, before it was answered.
  walert({"x", texts({"Si", "No"})}, kEscape);
  EXPECT_TRUE(seen_.modal);
  EXPECT_TRUE(seen_.fixedSize);
  EXPECT_FALSE(seen_.flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(seen_.flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(seen_.objectInOWALERT);
}

TEST_F(MessageBoxTest, StandsInTheMiddleOfTheScreen) {
  walert({"Un texto algo mas largo;de dos lineas"}, kEscape);
  // With a desktop 1920 wide and a box 150 wide, the box stands at (1920 - 150 - 1) / 2 = 884.
  EXPECT_EQ(seen_.onScreen.left, (gui::desktopWidth() - seen_.width - 1) / 2);
  EXPECT_EQ(seen_.onScreen.top, (gui::desktopHeight() - seen_.height - 1) / 2);
}

TEST_F(MessageBoxTest, GivesTheFocusToTheFirstButton) {
  walert({"x", texts({"Si", "No"})}, kEscape);
  // Three controls: the line label, then Button_1 and Button_2, so widgets[1] is the first button.
  ASSERT_EQ(seen_.controls.size(), 3u);
  EXPECT_EQ(seen_.focus, seen_.widgets[1]);
}

TEST_F(MessageBoxTest, WritesLinesAndCaptionsInTheMonospacedFont) {
  walert({"x", texts({"Si", "No"})}, kEscape);
  ASSERT_EQ(seen_.controls.size(), 3u);
  const auto* line = qobject_cast<QLabel*>(seen_.widgets[0]);
  ASSERT_NE(line, nullptr);
  // The line is centred and written at 10 points, the button caption at 9.
  EXPECT_EQ(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(line->font().pointSize(), 10);
  EXPECT_FALSE(line->font().bold());
  EXPECT_EQ(seen_.widgets[1]->font().pointSize(), 9);
  // The face may be served by a metric equivalent; the request stays fixed-pitch.
  EXPECT_TRUE(QFontInfo(line->font()).fixedPitch());
  EXPECT_TRUE(QFontInfo(seen_.widgets[1]->font()).fixedPitch());
}

// The host's icon resource of this test program is solid blue; the program's
// own icon is made solid red, so the box's icon tells which one it shows.
class MessageBoxIconTest : public MessageBoxTest {
 protected:
  // A red program icon tells apart a box that shows the application's icon.
  void SetUp() override {
    MessageBoxTest::SetUp();
    // Restored in TearDown so the red icon does not reach other tests.
    previousIcon_ = QApplication::windowIcon();
    QPixmap programIcon(16, 16);
    programIcon.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(programIcon));
  }
  void TearDown() override {
    QApplication::setWindowIcon(previousIcon_);
    MessageBoxTest::TearDown();
  }

  // "#0000ff" for the host's icon, "#ff0000" for the program's, "" for none.
  std::string iconColour() {
    walert({}, kEscape);
    // The centre pixel's colour name, as "#rrggbb", tells which icon the box shows.
    return seen_.icon.isNull() ? "" : seen_.icon.pixelColor(8, 8).name().toStdString();
  }

 private:
  QIcon previousIcon_;
};

TEST_F(MessageBoxIconTest, ShowsTheHostsIconResource) { EXPECT_EQ(iconColour(), "#0000ff"); }

// ---- Interactive close mode ----------------------------------------------------

TEST_F(MessageBoxTest, LeavesTheInteractiveCloseModeAtZero) {
  // From each mode 1 to 3, the box reads 0 while open and leaves 0 behind after the close box
  // answers it.
  for (int before : {1, 2, 3}) {
    gui::setInteractiveClose(before);
    EXPECT_EQ(walert({}, kCloseBox), 0) << "mode " << before;
    EXPECT_EQ(seen_.closeModeWhileOpen, 0);
    EXPECT_EQ(gui::interactiveClose(), 0);
  }
}

// ---- Argument types -------------------------------------------------------------

std::string errorOperation(const std::function<void()>& call) {
  try {
    call();
  } catch (const rt::Error& error) {
    return error.operation;
  }
  return "no error";
}

TEST_F(MessageBoxTest, WrongArgumentTypesAreRunTimeErrorsBeforeAnyWindow) {
  // A number as text, a text as captions, an array holding a number as captions, and a logical as
  // title.
  const rt::Args wrong[] = {{rt::Value(5)},
                            {"x", "not an array"},
                            {"x", rt::Value::array({rt::Value(1)})},
                            {"x", rt::Value(), rt::Value(true)}};
  for (const rt::Args& args : wrong) {
    EXPECT_EQ(errorOperation([&] { qzv::WALERT(args); }), "WALERT");
    EXPECT_FALSE(gui::isWindowDefined(kBox));
  }
}

// The clock window's timer fires every 20 ms but fails only once seen_ shows the box, and
// LeaveOpen means only that failure ends WALERT's wait.
TEST_F(MessageBoxTest, AHostErrorDuringTheWaitReleasesTheBox) {
  // A timer of the host keeps firing while the box waits; its failure ends
  // the wait and must not leave the box behind. It fails once the box has
  // been seen, however late a loaded machine shows it.
  gui::defineWindow({.name = "clock", .kind = gui::WindowKind::Child});
  gui::defineTimer({.name = "tick", .intervalMs = 20, .action = [this] {
                      if (seen_.shown) rt::argumentError("TICK", "host failure");
                    }});
  gui::endWindow();
  EXPECT_EQ(errorOperation([&] { walert({}, kLeaveOpen); }), "TICK");
  EXPECT_TRUE(seen_.shown);
  EXPECT_FALSE(gui::isWindowDefined(kBox));
  // Releasing the clock stops the timer, so the following call must open and answer normally.
  gui::releaseWindow("clock");
  EXPECT_EQ(walert({}, click(1)), 1);
}

// ---- FT_AEMAXLEN ---------------------------------------------------------------

struct MeasureCase {
  // Arguments run array, column, first position and count; rt::Value() leaves the column out.
  const char* what;
  rt::Args args;
  long length;
};

std::ostream& operator<<(std::ostream& out, const MeasureCase& c) { return out << c.what; }

// Uses only the runtime fixture: measuring opens no window.
class ArrayMaxLength : public RuntimeTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(ArrayMaxLength, MeasuresTheLongestElement) {
  EXPECT_EQ(qzv::FT_AEMAXLEN(GetParam().args).num(), GetParam().length);
}

// Builds one row for the cases that measure a column of nested arrays.
rt::Value row(rt::Array elements) { return rt::Value::array(std::move(elements)); }

// Blanks count in a plain text element ("  de" is 4) but not in a column ("  de" in column 1 is
// 2). A first of 2 with count 1 measures only "abc", giving 3. A count past the end stops there. A
// count of 1e300 is taken as the largest long, so "abcdef" gives 6, while NaN and firsts too large
// for a long give 0.
INSTANTIATE_TEST_SUITE_P(
    MessageBox, ArrayMaxLength,
    ::testing::Values(
        MeasureCase{"EmptyArray", {texts({})}, 0},
        MeasureCase{"BlanksOfATextCount", {texts({"abc", "  de"})}, 4},
        MeasureCase{"LeadingBlanksOfAColumnDoNot", {rt::Value::array({row({"  de", 5})})}, 2},
        MeasureCase{"NumberAtColumnTwo", {rt::Value::array({row({"  de", 5})}), 2}, 1},
        MeasureCase{"NegativeNumberIsWrittenDB", {rt::Value::array({row({"  de", -5})}), 2}, 4},
        MeasureCase{"NegativeNumberOnItsOwn", {rt::Value::array({rt::Value(-5)})}, 4},
        MeasureCase{"NumberWithDecimals", {rt::Value::array({rt::Value::number(3.25, 6, 2)})}, 4},
        MeasureCase{"LogicalTrue", {rt::Value::array({rt::Value(true)})}, 1},
        MeasureCase{"DateInTheDateFormat", {rt::Value::array({rt::Value(rt::Date{2451545})})}, 8},
        MeasureCase{"FirstPositionPastTheEnd", {texts({"ab", "cd"}), rt::Value(), 3}, 0},
        MeasureCase{"OnePositionFromTheSecond", {texts({"a", "abc", "abcdef"}), rt::Value(), 2, 1},
                    3},
        MeasureCase{"CountPastTheEndStopsAtIt", {texts({"a", "abc"}), rt::Value(), 2, 10}, 3},
        MeasureCase{"CountOfZero", {texts({"abc"}), rt::Value(), 1, 0}, 0},
        // Numbers no long holds: as the nearest one it holds, not a number as 0.
        MeasureCase{"CountBeyondALong", {texts({"a", "abcdef"}), rt::Value(), 1, 1e300}, 6},
        MeasureCase{"CountNotANumber", {texts({"a", "abcdef"}), rt::Value(), 1, std::nan("")}, 0},
        MeasureCase{"FirstBeyondALong", {texts({"a", "abcdef"}), rt::Value(), 1e300}, 0},
        MeasureCase{"FirstPlusCountBeyondALong", {texts({"a", "abcdef"}), rt::Value(), 5e18, 5e18}, 0},
        MeasureCase{"ColumnBeyondALongOfTexts", {texts({"a", "abcdef"}), 1e300}, 6},
        MeasureCase{"MixedElements", {rt::Value::array({"ab", rt::Value(12345), row({"abc"})})}, 5}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(MessageBoxProcedures, AreCalledByName) {
  // Registration makes both procedures reachable by lower-case name, one as the same function
  // pointer and one through rt::call.
  qzv::registerMessageBoxProcedures();
  EXPECT_EQ(rt::findProcedure("walert"), &qzv::WALERT);
  EXPECT_EQ(rt::call("ft_aemaxlen", {texts({"abc", "  de"})}).num(), 4);
}

class ArrayMaxLengthErrors : public RuntimeTest {};

TEST_F(ArrayMaxLengthErrors, RejectsWhatItCannotMeasure) {
  // A local handler, since this fixture lacks the one MessageBoxTest holds.
  ThrowingErrorHandler throwing;
  // Missing or non-array arguments, a first of 0, a column past a one-element row, a null element,
  // a row nested in a row, a column given as text, a count of -1e300 and a column of 1e300 over
  // rows.
  const rt::Args wrong[] = {
      {},
      {"not an array"},
      {texts({"a"}), rt::Value(), rt::Value(0)},
      {rt::Value::array({row({"a"})}), rt::Value(2)},
      {rt::Value::array({rt::Value()})},
      {rt::Value::array({row({row({"a"})})})},
      {texts({"a"}), "1"},
      {texts({"a"}), rt::Value(), rt::Value(-1e300)},
      {rt::Value::array({row({"a"})}), rt::Value(1e300)},
  };
  for (const rt::Args& args : wrong)
    EXPECT_EQ(errorOperation([&] { qzv::FT_AEMAXLEN(args); }), "FT_AEMAXLEN");
}

}  // namespace
