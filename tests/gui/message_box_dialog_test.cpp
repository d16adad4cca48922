/*
 * Shows the real message boxes with no responder and plays the user through a WindowDriver
 * callback, which runs inside each box's own modal loop, reads what the box shows and closes it
 * with a key. Each test registers its callback with whenShown before calling the box function,
 * because that call returns only once the box is closed. The callback captures values into locals,
 * which are checked after the call returns.
 */
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include "gui_fixture.h"
#include "support/window_driver.h"

namespace {

// The boxes as the user sees them, without a responder: the test plays the
// user from inside the box's own loop.
class MessageBoxDialogTest : public ToolkitTest {
 protected:
  // Holds the callback that is waiting for the next QMessageBox to appear.
  WindowDriver driver;

  // Runs `user` on the box once it is up and takes keys.
  void whenShown(std::function<void(QMessageBox&)> user) { driver.whenDialog<QMessageBox>(std::move(user)); }
};

TEST_F(MessageBoxDialogTest, YesNoShowsTheTextAsItStandsWithYesTheDefault) {
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  whenShown([&](QMessageBox& box) {
    text = box.text();
    title = box.windowTitle();
    icon = box.icon();
    EXPECT_EQ(box.defaultButton()->text(), "&Yes");
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    // Return presses the default button, Yes, so msgYesNo returns true.
    QTest::keyClick(&box, Qt::Key_Return);
  });
  EXPECT_TRUE(gui::msgYesNo("El archivo est\xE1 bloqueado; reintenta?\r\nPAR", "Pregunta"));
  // The "\r\n" pair is shown as a single "\n", and the byte \xE1 is shown as "á".
  EXPECT_EQ(text, QString::fromUtf8("El archivo está bloqueado; reintenta?\nPAR"));
  EXPECT_EQ(title, "Pregunta");
  EXPECT_EQ(icon, QMessageBox::Question);
}

TEST_F(MessageBoxDialogTest, EscapeAnswersNo) {
  // Escape closes the box without Yes, which msgYesNo reports as false.
  whenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  EXPECT_FALSE(gui::msgYesNo("GENERAR CSR..."));
}

TEST_F(MessageBoxDialogTest, EachKindHasItsIconAndAnEmptyTitleUnlessGiven) {
  const std::pair<void (*)(const std::string&, const std::string&), QMessageBox::Icon> kinds[] = {
      {gui::msgBox, QMessageBox::NoIcon},
      {gui::msgInfo, QMessageBox::Information},
      {gui::msgExclamation, QMessageBox::Warning},
      {gui::msgStop, QMessageBox::Critical},
  };
  for (auto [show, expected] : kinds) {
    // Both are preset to values the box overwrites, so a callback that never ran shows up as a
    // mismatch.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString title = "not seen";
    whenShown([&](QMessageBox& box) {
      icon = box.icon();
      title = box.windowTitle();
      QTest::keyClick(&box, Qt::Key_Return);
    });
    // An empty title argument gives an empty window title.
    show("Creando ini...", "");
    EXPECT_EQ(icon, expected);
    EXPECT_EQ(title, "");
  }
}

TEST_F(MessageBoxDialogTest, TitleAndTextAreShownAsWritten) {
  QString title, text;
  whenShown([&](QMessageBox& box) {
    title = box.windowHandle()->title();
    // "qt_msgbox_label" is the object name Qt gives the box's text label; selecting all of its
    // text yields what a user would copy.
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    label->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    text = label->selectedText();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  // Markup and Qt's "[*]" modified mark must both appear literally.
  gui::msgInfo("<b>5 &lt; 7</b>", "Aviso [*]");
  EXPECT_EQ(title, "Aviso [*]");
  EXPECT_EQ(text, "<b>5 &lt; 7</b>");
}

TEST_F(MessageBoxDialogTest, TheBoxIsOwnedByTheActiveWindow) {
  gui::defineWindow({.name = "movira", .kind = gui::WindowKind::Main});
  gui::endWindow();
  gui::activateWindow({"movira"}, true);
  QWidget* owner = nullptr;
  whenShown([&](QMessageBox& box) {
    // The box's parent is the window that was active when it was called.
    owner = box.parentWidget();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  gui::msgBox("FALTA N\xBA DE CUIT...");
  EXPECT_EQ(owner, widget("movira"));
}

}  // namespace
