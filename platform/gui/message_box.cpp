#include "gui/message_box.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "gui/event_guard.h"
#include "gui/qt_text.h"
#include "gui/window_owner.h"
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

// Qt fits a box's text into a width of its own choosing and wraps it
// there. A box shows its lines as given instead: as wide as its longest
// line, wrapped only where the screen cannot hold a line. It opens over its
// owner, on the screen when it has none.
class LinesBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

  // Sized and placed before it shows, so that the window manager is told
  // where it goes as it maps it.
  int exec() override {
    fitToLines();
    placeOverOwner();
    return QMessageBox::exec();
  }

 protected:
  // Qt sizes the box again as it shows and at each new layout of it.
  void showEvent(QShowEvent* event) override {
    const QSize before = size();
    QMessageBox::showEvent(event);
    fitToLines();
    if (size() != before) placeOverOwner();
  }
  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
      const QSize before = size();
      fitToLines();
      if (size() != before) placeOverOwner();
    }
    return handled;
  }

 private:
  QWidget* owner() const { return parentWidget() ? parentWidget()->window() : nullptr; }
  // The screen's room for windows, but a few pixels along its edges: frames
  // are not all as wide as the owner's, nor all placed exactly.
  QRect screenRoom() const {
    const int margin = 8;
    return (owner() ? owner()->screen() : QGuiApplication::primaryScreen())
        ->availableGeometry()
        .marginsRemoved(QMargins(margin, margin, margin, margin));
  }
  // The window manager's frame of the box, as much as its owner's takes.
  QSize frameExtra() const {
    if (!owner()) return {};
    return owner()->frameGeometry().size() - owner()->size();
  }

  void fitToLines() {
    auto* label = findChild<QLabel*>("qt_msgbox_label");
    if (!label) return;
    const int room = screenRoom().width() - frameExtra().width();
    label->setWordWrap(false);
    layout()->activate();
    int width = layout()->totalMinimumSize().width();
    if (width > room) {
      label->setWordWrap(true);
      layout()->activate();
      width = room;
    }
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalMinimumSize().height();
    setFixedSize(width, height);
    // Laid out now: the label's change asked for a new layout, which Qt
    // would size its own way again, so that request goes.
    layout()->activate();
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  }

  void placeOverOwner() {
    const QRect room = screenRoom();
    const QSize outer = size() + frameExtra();
    const QPoint centre = owner() ? owner()->frameGeometry().center() : room.center();
    QPoint corner = centre - QPoint(outer.width() / 2, outer.height() / 2);
    corner.setX(std::clamp(corner.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
    corner.setY(std::clamp(corner.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    move(corner);
  }
};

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
  LinesBox dialog(iconOf(box.kind), titleToQt(box.title), boxText(box.text), QMessageBox::NoButton, activeWindow());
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
