// Every text a host or its data hands to the toolkit is shown as written:
// what a user selects and copies from a label, a status bar item, a
// hyperlink or a tooltip is the text itself, and a window's title is its
// title, whatever markup it happens to look like.
#include <QHelpEvent>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "gui_fixture.h"

namespace {

// Texts that Qt would take for markup if let guess.
const char* const kMarkupLookalikes[] = {
    "<h1>GRANDE</h1>", "<b>negrita</b>", "<I>mportando", "Cuenta <u> nueva", "5 &lt; 7",
    "<a href=\"file:///etc/passwd\">abrir</a>", "Total: <img src=\"x.png\"> pesos",
};

class LiteralTextTest : public GuiTest {
 protected:
  // The text a label shows, as a user who selects all of it copies it.
  static std::string shownText(QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    return label->selectedText().toStdString();
  }

  // The text of the tooltip shown when the mouse rests on the widget.
  static std::string shownToolTip(QWidget* control) {
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &rest);
    return toolTipOnScreen();
  }

  // The text of the window's notification icon's tooltip as a user sees
  // it: on X11 Qt shows the text the icon holds in a tooltip of its own,
  // guessing at markup as for any tooltip.
  static std::string shownNotifyToolTip(const std::string& window) {
    auto* icon = widget(window)->findChild<QSystemTrayIcon*>();
    if (!icon) return "(no notification icon)";
    QToolTip::showText(widget(window)->mapToGlobal(QPoint(2, 2)), icon->toolTip(), widget(window));
    return toolTipOnScreen();
  }

  // The text of the tooltip on screen, which is then hidden.
  static std::string toolTipOnScreen() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "qtooltip_label" && top->isVisible()) {
        std::string text = shownText(qobject_cast<QLabel*>(top));
        QToolTip::hideText();
        return text;
      }
    return "(no tooltip shown)";
  }

  // Each control kind that shows a host's text, defined with `text`.
  static void defineWindowShowing(const std::string& text) {
    gui::defineWindow({.name = "host", .title = "host", .width = 500, .height = 300, .kind = gui::WindowKind::Main});
    gui::defineStatusBar({});
    gui::addStatusItem({.text = text, .width = 200});
    gui::addStatusItem({.text = "", .width = 80});
    gui::endStatusBar();
    gui::defineLabel({.name = "label", .caption = text, .width = 400});
    gui::defineLabel({.name = "notice", .caption = "", .col = 43, .row = 30, .width = 210, .height = 27,
                      .centered = true, .wrap = true});
    gui::defineHyperlink({.name = "link", .caption = text, .row = 60, .width = 400});
    gui::defineTextBox({.name = "box", .row = 90, .tooltip = text});
    gui::defineButton({.name = "button", .caption = "Aceptar", .row = 120, .tooltip = text});
    gui::endWindow();
    gui::activateWindow({"host"}, true);
  }
};

TEST_F(LiteralTextTest, LabelsStatusItemsAndHyperlinksShowTheirTextAsWritten) {
  for (const std::string text : kMarkupLookalikes) {
    defineWindowShowing(text);
    gui::setProperty("host", "notice", "value", rt::Value(text));
    gui::setProperty("host", "StatusBar", "item", 2, rt::Value(text));
    EXPECT_EQ(shownText(qobject_cast<QLabel*>(widget("host", "label"))), text);
    EXPECT_EQ(shownText(qobject_cast<QLabel*>(widget("host", "notice"))), text);
    EXPECT_EQ(shownText(qobject_cast<QLabel*>(widget("host", "link"))), text);
    EXPECT_EQ(shownText(statusItem("host", 1)), text);
    EXPECT_EQ(shownText(statusItem("host", 2)), text);
    EXPECT_EQ(gui::getProperty("host", "label", "value").text(), text);
    gui::resetWindows();
  }
}

TEST_F(LiteralTextTest, TooltipsShowTheirTextAsWrittenAndReadBackUnchanged) {
  for (const std::string text : kMarkupLookalikes) {
    defineWindowShowing(text);
    EXPECT_EQ(shownToolTip(widget("host", "box")), text);
    EXPECT_EQ(shownToolTip(widget("host", "button")), text);
    gui::setProperty("host", "button", "tooltip", rt::Value("<i>" + text));
    EXPECT_EQ(shownToolTip(widget("host", "button")), "<i>" + text);
    EXPECT_EQ(gui::getProperty("host", "button", "tooltip").text(), "<i>" + text);
    gui::resetWindows();
  }
}

TEST_F(LiteralTextTest, TheNotificationIconsTooltipShowsAsWrittenAndReadsBackUnchanged) {
  for (const std::string text : kMarkupLookalikes) {
    gui::defineWindow({.name = "host", .title = "host", .kind = gui::WindowKind::Main});
    gui::defineNotifyIcon({.icon = "", .tooltip = text});
    gui::endWindow();
    gui::activateWindow({"host"}, true);
    EXPECT_EQ(shownNotifyToolTip("host"), text);
    EXPECT_EQ(gui::getProperty("host", "", "notifytooltip").text(), text);
    gui::setProperty("host", "", "notifytooltip", rt::Value("Nueva " + text));
    EXPECT_EQ(shownNotifyToolTip("host"), "Nueva " + text);
    EXPECT_EQ(gui::getProperty("host", "", "notifytooltip").text(), "Nueva " + text);
    gui::resetWindows();
  }
  // A plain text is handed to the notification area as it is.
  gui::defineWindow({.name = "host", .title = "host", .kind = gui::WindowKind::Main});
  gui::defineNotifyIcon({.icon = "", .tooltip = "Generador de certificados CSR"});
  gui::endWindow();
  EXPECT_EQ(widget("host")->findChild<QSystemTrayIcon*>()->toolTip(), "Generador de certificados CSR");
}

TEST_F(LiteralTextTest, WindowTitlesKeepWhatQtWouldTakeForItsModifiedMark) {
  for (const std::string title : {"Cuenta [*] nueva", "[*]", "a [*][*] b", "<b>Aviso</b>"}) {
    gui::defineWindow({.name = "host", .title = title, .kind = gui::WindowKind::Main});
    gui::endWindow();
    gui::activateWindow({"host"}, true);
    EXPECT_EQ(widget("host")->windowHandle()->title().toStdString(), title);
    EXPECT_EQ(gui::getProperty("host", "", "title").text(), title);
    gui::setProperty("host", "", "title", rt::Value("Nueva " + title));
    EXPECT_EQ(widget("host")->windowHandle()->title().toStdString(), "Nueva " + title);
    EXPECT_EQ(gui::getProperty("host", "", "title").text(), "Nueva " + title);
    gui::resetWindows();
  }
}

}  // namespace
