#include "gui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QImage>
#include <QPainter>

#include "gui/application.h"
#include "gui/event_guard.h"
#include "gui/qt_text.h"
#include "gui/status_bar.h"
#include "gui/window_owner.h"
#include "gui/window_state.h"
#include "runtime/text.h"

namespace gui {

WindowWidget::WindowWidget(std::weak_ptr<WindowState> state, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), state_(std::move(state)) {}

void WindowWidget::watchKeys(QWidget* control) { control->installEventFilter(this); }

void WindowWidget::setOuterGeometry(const QRect& outer) {
  outerSize_ = outer.size();
  resize(outer.size());
  // A move before the window first shows places its frame, not its client
  // area: the window manager then keeps the frame's corner where it is.
  move(outer.topLeft());
}

void WindowWidget::fitOuterSize() {
  if (fitted_ || !isVisible()) return;
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  const int extraWidth = frame.width() - client.width();
  const int extraHeight = frame.height() - client.height();
  if (extraWidth == 0 && extraHeight == 0) return;
  fitted_ = true;
  const QSize clientSize(outerSize_.width() - extraWidth, outerSize_.height() - extraHeight);
  if (minimumSize() == maximumSize()) setFixedSize(clientSize);
  else resize(clientSize);
}

void WindowWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The window manager frames the window some time after it is shown, and
  // the frame moves the client area off the frame's corner: the move that
  // follows is when the frame is known, however long the machine took.
  fitOuterSize();
}

void WindowWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) noteActivation(this);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // Only the user closes through here: the toolkit releases by hiding. A
  // window defined without a close box offers no way to close it, so the
  // window manager's request (its own menu, Alt+F4) is not obeyed either.
  event->ignore();
  auto state = state_.lock();
  if (state && state->definition.systemMenu) runGuarded([&] { requestInteractiveClose(*state); });
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitOuterSize();
  if (auto state = state_.lock())
    if (StatusBarWidget* bar = state->statusBar()) bar->placeAtBottom();
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  auto state = state_.lock();
  if (state && state->runKeyBinding(event->keyCombination())) return;
  QWidget::keyPressEvent(event);
}

bool WindowWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    // A button that holds the focus is the default button, and looks it.
    if (auto* button = qobject_cast<QPushButton*>(watched)) button->setDefault(event->type() == QEvent::FocusIn);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // The window's key bindings come before the control's own handling.
  if (auto state = state_.lock(); state && state->runKeyBinding(key->keyCombination())) return true;
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
    return false;
  if (auto* button = qobject_cast<QPushButton*>(watched)) {
    // A button that holds the focus is the default button: Enter presses it.
    if (button->isEnabled()) button->click();
    return true;
  }
  if (auto* box = dynamic_cast<TextBox*>(watched)) {
    runGuarded(box->onEnter);
    if (enterNavigation() && QApplication::focusWidget() == box && !hasPending()) {
      // The focus moves by keyboard as with Tab, so the new holder shows
      // its focus frame as it would after a Tab.
      setAttribute(Qt::WA_KeyboardFocusChange);
      focusNextChild();
    }
    return true;
  }
  return false;
}

void setControlEnabled(QWidget* control, bool enabled) {
  if (!enabled && control->window()->focusWidget() == control) control->clearFocus();
  control->setEnabled(enabled);
}

TextBox::TextBox(TextBoxKind kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
  if (kind_ != TextBoxKind::Plain) connect(this, &QLineEdit::textChanged, this, [this] { normalize(); });
}

void TextBox::setLimit(int maxLength) {
  limit_ = maxLength;
  if (kind_ != TextBoxKind::Numeric && maxLength > 0) setMaxLength(maxLength);
  normalize();
}

void TextBox::normalize() {
  const QString current = text();
  QString wanted;
  if (kind_ == TextBoxKind::Upper) {
    wanted = toQt(rt::UPPER(fromQt(current)));
  } else {
    for (QChar c : current)
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) wanted += c;
    if (limit_ > 0) wanted.truncate(limit_);
  }
  if (wanted == current) return;
  int cursor = cursorPosition() - int(current.size() - wanted.size());
  setText(wanted);
  setCursorPosition(std::max(0, cursor));
}

void TextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() != Qt::MouseFocusReason) selectAll();
}

void GroupBox::paintEvent(QPaintEvent* event) {
  if (!title().isEmpty()) return QGroupBox::paintEvent(event);
  QStyleOptionGroupBox box;
  initStyleOption(&box);
  QStyleOptionFrame frame;
  frame.QStyleOption::operator=(box);
  frame.features = box.features;
  frame.lineWidth = box.lineWidth;
  frame.midLineWidth = box.midLineWidth;
  // Without a caption the style still draws the frame some rows below the
  // box's top, as if room were kept for one; the frame is drawn that much
  // higher, so that its top edge runs along the box's top.
  const QMargins lines = frameLines(frame);
  frame.rect = rect().adjusted(0, -lines.top(), 0, 0);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter, this);
  // The style tints and shades the inside of its frame; the inside takes
  // exactly the colour the box stands on, its lines alone stay.
  painter.fillRect(frame.rect.marginsRemoved(lines + QMargins(1, 1, 1, 1)), palette().color(QPalette::Window));
}

QMargins GroupBox::frameLines(QStyleOptionFrame frame) const {
  QImage probe(32, 32, QImage::Format_ARGB32_Premultiplied);
  probe.fill(Qt::transparent);
  frame.rect = probe.rect();
  {
    QPainter painter(&probe);
    style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter, this);
  }
  const int middle = probe.width() / 2;
  const auto painted = [&probe](int x, int y) { return qAlpha(probe.pixel(x, y)) != 0; };
  int left = 0, right = probe.width() - 1, top = 0, bottom = probe.height() - 1;
  while (left < middle && !painted(left, middle)) ++left;
  while (right > middle && !painted(right, middle)) --right;
  while (top < middle && !painted(middle, top)) ++top;
  while (bottom > middle && !painted(middle, bottom)) --bottom;
  // A style that paints nothing there draws no lines to keep.
  if (left == middle || top == middle) return {};
  return {left, top, probe.width() - 1 - right, probe.height() - 1 - bottom};
}

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (isEnabled()) runGuarded(onClick);
}

}  // namespace gui
