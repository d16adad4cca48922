// The tool in-process for a test: the window toolkit's test fixture
// (offscreen QApplication, clean run time whose process end throws
// rt::ProcessEnded, a responder answering every message box from a queue
// and recording it, no window left afterwards) with every module
// registered as the program registers them.
#pragma once

#include <QTest>
#include <string>

#include "QZVLIBOO/QZVLIBOO.h"
#include "gui/gui_fixture.h"
#include "gui/procedures.h"
#include "movira/movira.h"
#include "os/procedures.h"

class MoviraTest : public GuiTest {
 protected:
  static void SetUpTestSuite() {
    GuiTest::SetUpTestSuite();
    qzv::registerProcedures();
    gui::registerProcedures();
    os::registerProcedures();
    movira::registerProcedures();
  }

  void TearDown() override {
    GuiTest::TearDown();
    gui::setBrowseSync(false);
  }

  // A key pressed in the focused control, and what it started run through.
  static void press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    gui::processMessages();
  }

  // Types Windows-1252 text as key presses (Latin-1 letters as keys of
  // their own, which QTest's ASCII table does not know).
  static void type(const std::string& text) {
    for (QChar c : QString::fromLatin1(text.data(), qsizetype(text.size()))) {
      QWidget* focus = QApplication::focusWidget();
      if (c.unicode() < 0x80)
        QTest::keyClick(focus, char(c.unicode()));
      else
        QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
    gui::processMessages();
  }
};
