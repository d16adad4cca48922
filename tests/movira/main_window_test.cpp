// The main window as the user meets it: its frame, controls and tab order,
// what the fields accept, Enter navigation, the support hyperlink and the
// ways it is closed.
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "gui/shell.h"
#include "main_window_fixture.h"
#include "movira/addresses.h"
#include "host/host.h"

namespace {

using movira::kMainWindow;

TEST_F(MainWindowTest, ShownCentredFixedAndReadyForTheFirstRequest) {
  const gui::Rect rect = gui::windowRect(kMainWindow);
  EXPECT_EQ(rect.right - rect.left, 550);
  EXPECT_EQ(rect.bottom - rect.top, 332);
  // The outer corner is half the free desktop space less one, using integer division: on a 1024 by
  // 768 desktop that gives (1024-550-1)/2 = 236 and (768-332-1)/2 = 217.
  EXPECT_EQ(rect.left, (gui::desktopWidth() - 550 - 1) / 2);
  EXPECT_EQ(rect.top, (gui::desktopHeight() - 332 - 1) / 2);
  EXPECT_EQ(gui::getProperty(kMainWindow, "", "title").text(), "GENERADOR DE CERTIFICADOS CSR");
  // Only index 2 of the backcolor array is checked; 204 matches the last component of the pale
  // yellow that the pixel test expects.
  EXPECT_EQ(gui::getProperty(kMainWindow, "", "backcolor").arr()[2].num(), 204);

  QWidget* window = widget(kMainWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  // Equal minimum and maximum sizes are how Qt keeps a window from being resized.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  // actualSize never returns more than the size asked for, so 32 by 32 means the icon holds an
  // image at least that large.
  EXPECT_EQ(window->windowIcon().actualSize(QSize(32, 32)), QSize(32, 32));

  EXPECT_EQ(focusName(), "cCuit");
  EXPECT_EQ(value("label_3").text(), "");
  EXPECT_EQ(value("cCuit").text(), "");
  EXPECT_EQ(value("cNombre").text(), "");
  EXPECT_EQ(value("cResponsable").text(), "");
  EXPECT_EQ(value("nBytes").num(), 2048);
  EXPECT_EQ(gui::getProperty(kMainWindow, "statusbar", "item", 1).text(), " ");
  EXPECT_TRUE(enabled("button_4"));
  EXPECT_TRUE(enabled("button_3"));
  // OWIN, a private of the fixture's MAIN frame, must hold a TFORM object once the window is
  // prepared.
  EXPECT_EQ(rt::findVar("OWIN")->object()->className(), "TFORM");
}

TEST_F(MainWindowTest, FourteenControlsInTabOrderWithTheirPlacesAndTooltips) {
  struct Control {
    std::string name, kind;
    gui::Rect rect;  // left, top, right, bottom
    std::string tooltip;
  };
  const std::vector<Control> controls = {
      {"cCuit", "TEXT", {150, 63, 250, 83}, "CUIT NUMERICO O ALFANUMERICO CON GUIONES"},
      {"cNombre", "TEXT", {150, 93, 485, 113}, "Raz\xF3n Social o Nombre de la Empresa"},
      {"label_2", "LABEL", {49, 96, 137, 112}, ""},
      {"label_1", "LABEL", {330, 65, 362, 80}, ""},
      {"cResponsable", "TEXT", {150, 123, 485, 143}, "Nombre del Responsable o del Contacto T\xE9" "cnico"},
      {"button_4", "BUTTON", {269, 229, 369, 257}, "Generar CSR"},
      {"frame_1", "FRAME", {27, 45, 508, 164}, ""},
      {"button_3", "BUTTON", {395, 229, 495, 257}, "Abandonar programa"},
      {"label_3", "LABEL", {49, 180, 490, 205}, ""},
      {"label_4", "LABEL", {49, 126, 140, 145}, ""},
      {"nBytes", "NUMTEXT", {371, 63, 416, 83}, "Bits de encriptaci\xF3n"},
      {"Hyperlink_1", "HYPERLINK", {171, 13, 376, 33}, ""},
      {"label_5", "LABEL", {49, 68, 99, 85}, ""},
  };
  // The status bar comes first in controlNames, then the table's order, so this one table gives
  // both the expected tab order and the checks for each control.
  std::vector<std::string> expectedNames = {"StatusBar"};
  for (const Control& c : controls) expectedNames.push_back(c.name);
  EXPECT_EQ(gui::controlNames(kMainWindow), expectedNames);
  // The status bar's kind is checked here; its place and tooltip are not.
  EXPECT_EQ(gui::controlKind(kMainWindow, "StatusBar"), "MESSAGEBAR");
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gui::controlKind(kMainWindow, c.name), c.kind);
    const gui::Rect rect = gui::controlRect(kMainWindow, c.name);
    // Comparing the sides as vectors reports all four together when one of them differs.
    EXPECT_EQ(std::vector<int>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<int>({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
    EXPECT_EQ(gui::getProperty(kMainWindow, c.name, "tooltip").text(), c.tooltip);
  }
  EXPECT_EQ(value("Hyperlink_1").text(), "Trevin Murva Consultor\xED" "a Inform\xE1tica");
  EXPECT_EQ(value("label_5").text(), "CUIT");
  EXPECT_EQ(value("button_4").text(), "Generar CSR");
}

TEST_F(MainWindowTest, StatusBarShowsKeysTodayInTheDateFormatAndTheClock) {
  auto item = [](int index) { return gui::getProperty(kMainWindow, "StatusBar", "item", index).text(); };
  EXPECT_EQ(item(1), " ");
  EXPECT_EQ(item(2), "Num");
  EXPECT_EQ(item(3), "Caps");
  EXPECT_EQ(item(4), "Ins");
  EXPECT_EQ(item(5), rt::DTOC(rt::DATE()));
  EXPECT_EQ(item(5).size(), 10u);  // dd/mm/yyyy
  const std::string clock = item(6);
  // The clock changes while the test runs, so only its hh:mm:ss shape is checked.
  ASSERT_EQ(clock.size(), 8u);
  EXPECT_EQ(clock[2], ':');
  EXPECT_EQ(clock[5], ':');
}

TEST_F(MainWindowTest, FieldsTakeCapitalsDigitsAndTheirLengthsOnly) {
  struct Case {
    const char* field;
    std::string typed, kept;
  };
  // cCuit loses its fourteenth character but keeps lower case; cNombre and cResponsable turn to
  // capitals and are cut at 50 and 30 characters; nBytes keeps only digits, and of 1,0,2,4,8 the
  // fifth, 8, is not kept.
  const std::vector<Case> cases = {
      {"cCuit", "20-12345678-6X", "20-12345678-6"},
      {"cCuit", "abc", "abc"},
      {"cNombre", "acme s.a.", "ACME S.A."},
      {"cNombre", std::string(55, 'x'), std::string(50, 'X')},
      {"cResponsable", "juan p\xE9rez", "JUAN P\xC9REZ"},
      {"cResponsable", std::string(35, 'y'), std::string(30, 'Y')},
      {"nBytes", "1a0b2c4d8", "1024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + (": " + c.typed));
    gui::doMethod(kMainWindow, c.field, "SetFocus");
    type(c.typed);
    const rt::Value kept = value(c.field);
    // A number is turned back to text with STR at width 4, so nBytes holding 1024 compares as
    // "1024".
    EXPECT_EQ(kept.isNumber() ? rt::STR(kept.num(), 4) : kept.text(), c.kept);
  }
}

// Return moves focus forward through the text fields onto Generar CSR; nBytes is reached only by
// Tab past button_3, and Return there wraps back to cCuit.
TEST_F(MainWindowTest, EnterWalksTheFieldsToGenerarCsrAndFromTheKeySizeToTheCuit) {
  for (const char* expected : {"cNombre", "cResponsable", "button_4"}) {
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), expected);
  }
  press(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "button_3");
  press(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "nBytes");
  press(Qt::Key_Return);
  EXPECT_EQ(focusName(), "cCuit");
}

TEST_F(MainWindowTest, OnlyTheWindowsBackgroundIsPaleYellowAndTheFrameStartsWhereDefined) {
  // grab renders only the window's client area, so the points below are in the same coordinates as
  // the control rectangles.
  const QImage window = widget(kMainWindow)->grab().toImage();
  const QPalette system = QApplication::palette();
  const QColor paleYellow(255, 255, 204);
  const gui::Rect bar = gui::controlRect(kMainWindow, "StatusBar");
  struct Spot {
    const char* what;
    QPoint at;
    QColor expected;
  };
  // The fields must not take the pale yellow: the key-size box shows the palette's Base colour,
  // the CUIT box plain white, and the status bar the palette's Window colour.
  const std::vector<Spot> spots = {
      {"the window's background", {10, 215}, paleYellow},
      {"inside the key-size box, right of its text", {410, 73}, system.color(QPalette::Base)},
      {"inside the CUIT box", {245, 73}, QColor(255, 255, 255)},
      {"the status bar's first item", {bar.left + 20, (bar.top + bar.bottom) / 2},
       system.color(QPalette::Window)},
      {"just above frame_1", {227, 44}, paleYellow},
  };
  for (const Spot& spot : spots)
    EXPECT_EQ(window.pixelColor(spot.at), spot.expected) << spot.what;
  // frame_1's top edge lies on the row it is defined at.
  EXPECT_NE(window.pixelColor(227, 45), paleYellow);
}

TEST_F(MainWindowTest, GenerarCsrReachedByEnterShowsItsFocusAndDefaultFrameAsAfterATab) {
  auto* generate = qobject_cast<QPushButton*>(widget(kMainWindow, "button_4"));
  // The picture taken before any focus is the baseline that the focused look must differ from.
  const QImage unfocused = generate->grab().toImage();
  gui::doMethod(kMainWindow, "cResponsable", "SetFocus");
  press(Qt::Key_Tab);
  ASSERT_EQ(focusName(), "button_4");
  const QImage afterTab = generate->grab().toImage();
  EXPECT_TRUE(generate->isDefault());

  gui::doMethod(kMainWindow, "cCuit", "SetFocus");
  // Qt draws focus cues after keyboard focus changes; clearing this attribute makes the Return
  // presses below start without them, so Enter alone has to bring the frame back.
  widget(kMainWindow)->setAttribute(Qt::WA_KeyboardFocusChange, false);  // as after a click
  EXPECT_FALSE(generate->isDefault());
  // Three Returns lead from cCuit through cNombre and cResponsable to button_4.
  for (int step = 0; step < 3; ++step) press(Qt::Key_Return);
  ASSERT_EQ(focusName(), "button_4");
  EXPECT_TRUE(generate->isDefault());
  const QImage afterEnter = generate->grab().toImage();
  // Identical pixels show that Enter gives the same focus and default frame as Tab.
  EXPECT_EQ(afterEnter, afterTab);
  EXPECT_NE(afterEnter, unfocused);
}

TEST_F(MainWindowTest, TheHyperlinkWritesToTheSupportAddress) {
  std::vector<std::string> opened;
  {
    // The override lasts only for this block, so the click and the message processing run inside
    // it, while the opener is in force.
    host::Override opener({.addressOpener = [&](const std::string& address) {
      opened.push_back(address);
      return true;
    }});
    QTest::mouseClick(widget(kMainWindow, "Hyperlink_1"), Qt::LeftButton);
    gui::processMessages();
  }
  // The hyperlink hands the opener the support address behind a mailto: prefix.
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:" + movira::supportAddress()});
}

TEST_F(MainWindowTest, SalirEndsTheProcessWithExitCodeZero) {
  gui::doMethod(kMainWindow, "button_3", "SetFocus");
  // The end of the process comes as rt::ProcessEnded thrown out of press, so reaching FAIL means
  // button_3 did not end it.
  try {
    press(Qt::Key_Return);
    FAIL() << "the process did not end";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 0);
  }
  EXPECT_FALSE(gui::isWindowDefined(kMainWindow));
  // No box may have been recorded: leaving asks no question.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, TheCloseBoxEndsTheProcessWithoutAQuestion) {
  try {
    // close() raises the same close event as the close box; processMessages lets it be handled,
    // which throws ProcessEnded.
    widget(kMainWindow)->close();
    gui::processMessages();
    FAIL() << "the process did not end";
  } catch (const rt::ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 0);
  }
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
