#include "gui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "gui/application.h"
#include "gui/event_guard.h"
#include "gui/qt_text.h"
#include "gui/status_bar.h"
#include "gui/window_state.h"
#include "runtime/text.h"

namespace gui {

namespace {

// A window manager frames a new window within a second or two.
constexpr int kFrameCheckMs = 50;
constexpr int kFrameChecks = 60;

}  // namespace

WindowWidget::WindowWidget(std::weak_ptr<WindowState> state, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), state_(std::move(state)) {
  frameTimer_.setInterval(kFrameCheckMs);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    fitOuterSize();
    if (fitted_ || ++frameChecks_ >= kFrameChecks) frameTimer_.stop();
  });
}

void WindowWidget::watchKeys(QWidget* control) { control->installEventFilter(this); }

void WindowWidget::setOuterGeometry(const QRect& outer) {
  outerSize_ = outer.size();
  setGeometry(outer);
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

void WindowWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window manager frames the window some time after it is shown and
  // no event tells when: look for the frame a few times.
  if (fitted_) return;
  frameChecks_ = 0;
  frameTimer_.start();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // Only the user closes through here: the toolkit releases by hiding.
  event->ignore();
  if (auto state = state_.lock()) runGuarded([&] { requestInteractiveClose(*state); });
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (auto state = state_.lock())
    if (StatusBarWidget* bar = state->statusBar()) bar->placeAtBottom();
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  auto state = state_.lock();
  if (state && state->runKeyBinding(event->keyCombination())) return;
  QWidget::keyPressEvent(event);
}

bool WindowWidget::eventFilter(QObject* watched, QEvent* event) {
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
    if (enterNavigation() && QApplication::focusWidget() == box && !hasPending()) focusNextChild();
    return true;
  }
  return false;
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

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (isEnabled()) runGuarded(onClick);
}

}  // namespace gui
