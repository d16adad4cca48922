/*
 * Checks the three kinds of toolkit text box on one form: a plain box limited to 13 characters, an
 * upper-case box, and a numeric box holding 2048 and limited to 4 digits. Keys are sent one at a
 * time through QTest, and pasted text comes through the clipboard. The program reads and writes
 * the boxes with getProperty and setProperty, whose names ignore case. Texts cross that boundary
 * as Windows-1252 and are converted to and from the UTF-8 that Qt holds.
 */
#include <QClipboard>
#include <QTest>

#include "gui_fixture.h"
#include "runtime/codepage.h"

namespace {

class TextBoxTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    gui::defineWindow({.name = "form", .title = "Form", .width = 400, .height = 200, .kind = gui::WindowKind::Main});
    gui::defineTextBox({.name = "cCuit", .col = 10, .row = 10, .width = 100, .height = 20, .maxLength = 13});
    gui::defineTextBox({.name = "cNombre", .col = 10, .row = 40, .width = 300, .height = 20,
                        .kind = gui::TextBoxKind::Upper, .maxLength = 50});
    gui::defineTextBox({.name = "nBytes", .col = 10, .row = 70, .width = 45, .height = 20,
                        .kind = gui::TextBoxKind::Numeric, .value = 2048, .maxLength = 4});
    gui::endWindow();
    gui::activateWindow({"form"}, true);
  }

  // Types Windows-1252 text into the focused box a character at a time,
  // with the key and its text as the keyboard sends them.
  static void type(QWidget* box, const std::string& cp1252) {
    for (QChar c : QString::fromStdString(rt::cp1252ToUtf8(cp1252))) {
      // Only ASCII letters and digits get a key code, taken from the upper-case letter; any other
      // character is sent as event text with key 0.
      const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0;
      QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key(key), QString(c), Qt::NoModifier);
    }
  }
  static std::string value(const std::string& control) { return gui::getProperty("form", control, "value").text(); }
};

TEST_F(TextBoxTest, EachKindOfBoxTreatsTypedTextItsOwnWay) {
  struct Case {
    std::string control;
    std::string typed;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"cCuit", "20-12345678-6x", "20-12345678-6"},                           // 13 at most, letters kept
      {"cCuit", "ab", "ab"},
      {"cNombre", "acme s.a. \xF1" "and\xFA", "ACME S.A. \xD1" "AND\xDA"},  // ñ→Ñ, ú→Ú
      {"nBytes", "1a2-b34", "1234"},                                          // digits only
      {"nBytes", "98765", "9876"},                                            // 4 at most
  };
  for (const Case& c : cases) {
    QLineEdit* box = textBox("form", c.control);
    box->clear();
    box->setFocus();
    type(box, c.typed);
    // Compared back in Windows-1252 so the expected strings match the bytes typed.
    EXPECT_EQ(rt::utf8ToCp1252(box->text().toStdString()), c.shown) << c.control << " typed " << c.typed;
  }
}

TEST_F(TextBoxTest, PastedTextFollowsTheSameRules) {
  const std::pair<std::string, std::string> cases[] = {
      {"nBytes", "12ab34cd"},
      {"cNombre", "juan p\xE9rez"},
  };
  const std::string expected[] = {"1234", "JUAN P\xC9REZ"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    QLineEdit* box = textBox("form", cases[i].first);
    box->clear();
    box->setFocus();
    QApplication::clipboard()->setText(QString::fromStdString(rt::cp1252ToUtf8(cases[i].second)));
    // Paste goes through the same filters as typing: letters and the sign are dropped from the
    // numeric box, and the upper-case box raises the text.
    box->paste();
    EXPECT_EQ(rt::utf8ToCp1252(box->text().toStdString()), expected[i]);
  }
}

TEST_F(TextBoxTest, ValuesAreTextsAndTheNumericBoxAWholeNumber) {
  EXPECT_EQ(gui::getProperty("form", "nBytes", "value").num(), 2048);
  // An empty value in the numeric box reads back as 0, and form, control and property names match
  // regardless of case.
  gui::setProperty("form", "nbytes", "value", rt::Value());
  EXPECT_EQ(gui::getProperty("FORM", "NBYTES", "VALUE").num(), 0);
  gui::setProperty("form", "cNombre", "value", "raz\xF3n");
  EXPECT_EQ(value("cnombre"), "RAZ\xD3N");
}

TEST_F(TextBoxTest, TheFocusFromTheProgramSelectsTheWholeText) {
  gui::setProperty("form", "cCuit", "value", "20123456786");
  gui::doMethod("form", "cCuit", "SetFocus");
  QLineEdit* box = textBox("form", "cCuit");
  // Focus given by the program selects all the text, so the typed 7 replaces it instead of being
  // inserted.
  EXPECT_EQ(box->selectedText(), box->text());
  type(box, "7");
  EXPECT_EQ(value("cCuit"), "7");
}

}  // namespace
