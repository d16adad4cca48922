// A window toolkit ready for a test: the QApplication (offscreen), a clean
// run time, the toolkit's modes at their initial values, and no window left
// over afterwards (ToolkitTest); GuiTest adds a responder that answers
// every message box from a queue (Yes/OK when the queue is empty) and
// records it.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <deque>
#include <vector>

#include "gui/application.h"
#include "gui/definitions.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/windows.h"
#include "host/host.h"
#include "support/runtime_fixture.h"
#include "support/toolkit_start.h"

class ToolkitTest : public RuntimeTest {
 protected:
  static void SetUpTestSuite() {
    startToolkit("gui_tests");
  }

  void TearDown() override {
    gui::resetWindows();
    gui::setInteractiveClose(1);
    gui::setEnterNavigation(false);
    RuntimeTest::TearDown();
  }

  // The Qt widget of a window, or of a control of it.
  static QWidget* widget(const std::string& window, const std::string& control = "") {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName().compare(QString::fromStdString(window), Qt::CaseInsensitive) != 0 || !top->isWindow())
        continue;
      if (control.empty()) return top;
      for (QWidget* child : top->findChildren<QWidget*>())
        if (child->objectName().compare(QString::fromStdString(control), Qt::CaseInsensitive) == 0) return child;
    }
    return nullptr;
  }
  static QLineEdit* textBox(const std::string& window, const std::string& control) {
    return qobject_cast<QLineEdit*>(widget(window, control));
  }
  // The label of a status bar item (1-based) of the window's "StatusBar".
  static QLabel* statusItem(const std::string& window, int number) {
    std::vector<QLabel*> items;
    for (QObject* child : widget(window, "StatusBar")->children())
      if (auto* label = qobject_cast<QLabel*>(child)) items.push_back(label);
    return items.at(size_t(number - 1));
  }
  static std::string focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : std::string();
  }
};

class GuiTest : public ToolkitTest {
 protected:
  std::vector<gui::MessageBoxRecord> boxes;
  std::deque<gui::Answer> answers;

 private:
  host::Override responder_{{.messageBoxResponder = [this](const gui::MessageBoxRecord& box) {
    boxes.push_back(box);
    if (answers.empty()) return box.kind == gui::MessageBoxKind::YesNo ? gui::Answer::Yes : gui::Answer::Ok;
    gui::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }}};
};
