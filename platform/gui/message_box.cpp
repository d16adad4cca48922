#include "gui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "gui/event_guard.h"
#include "gui/qt_text.h"
#include "gui/window_title.h"
#include "gui/window_state.h"

namespace gui {

namespace {

MessageBoxResponder& responderSlot() {
  static MessageBoxResponder responder;
  return responder;
}

// Lines break at carriage return and line feed, and nowhere else.
QString boxText(const std::string& text) {
  QString result = toQt(text);
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

QMessageBox::Icon iconOf(MessageBoxKind kind) {
  switch (kind) {
    case MessageBoxKind::Box: return QMessageBox::NoIcon;
    case MessageBoxKind::Info: return QMessageBox::Information;
    case MessageBoxKind::Exclamation: return QMessageBox::Warning;
    case MessageBoxKind::Stop: return QMessageBox::Critical;
    case MessageBoxKind::YesNo: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

Answer showDialog(const MessageBoxRecord& box) {
  requireInitialized("MSGBOX");
  QMessageBox dialog(iconOf(box.kind), titleToQt(box.title), boxText(box.text), QMessageBox::NoButton,
                     QApplication::activeWindow());
  dialog.setTextFormat(Qt::PlainText);
  dialog.setWindowModality(Qt::ApplicationModal);
  const ToolkitTexts& texts = toolkitTexts();
  QPushButton* yes = nullptr;
  if (box.kind == MessageBoxKind::YesNo) {
    yes = dialog.addButton(toQt(texts.yes), QMessageBox::YesRole);
    dialog.setEscapeButton(dialog.addButton(toQt(texts.no), QMessageBox::NoRole));
    dialog.setDefaultButton(yes);
  } else {
    dialog.setDefaultButton(dialog.addButton(toQt(texts.ok), QMessageBox::AcceptRole));
  }
  keepEmptyTitle(&dialog);
  LoopRegistration registration([&dialog] { dialog.reject(); });
  dialog.exec();
  if (box.kind != MessageBoxKind::YesNo) return Answer::Ok;
  return dialog.clickedButton() == yes ? Answer::Yes : Answer::No;
}

}  // namespace

MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder) {
  return std::exchange(responderSlot(), std::move(responder));
}

const MessageBoxResponder& messageBoxResponder() { return responderSlot(); }

Answer showMessageBox(const MessageBoxRecord& box) {
  Answer answer = responderSlot() ? responderSlot()(box) : showDialog(box);
  rethrowPending();
  if (box.kind != MessageBoxKind::YesNo) return Answer::Ok;
  return answer == Answer::Yes ? Answer::Yes : Answer::No;
}

void msgBox(const std::string& text, const std::string& title) { showMessageBox({MessageBoxKind::Box, title, text}); }
void msgInfo(const std::string& text, const std::string& title) { showMessageBox({MessageBoxKind::Info, title, text}); }
void msgExclamation(const std::string& text, const std::string& title) {
  showMessageBox({MessageBoxKind::Exclamation, title, text});
}
void msgStop(const std::string& text, const std::string& title) { showMessageBox({MessageBoxKind::Stop, title, text}); }
bool msgYesNo(const std::string& text, const std::string& title) {
  return showMessageBox({MessageBoxKind::YesNo, title, text}) == Answer::Yes;
}

}  // namespace gui
