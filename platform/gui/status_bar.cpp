/*
 * Builds a window's status bar as a row of framed labels. The first item takes whatever width the
 * others leave, and the rest are laid out leftwards from the right edge at their own widths.
 * Keyboard items carry a lamp picture that a 400 ms timer redraws, and a clock item is rewritten
 * each second. Items are addressed 1-based: outside 1..itemCount, setItemText and itemText give
 * false and itemGeometry gives an empty rectangle.
 */
#include "gui/status_bar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include "gui/qt_text.h"
#include "runtime/dates.h"

namespace gui {

namespace {

// The lamps are re-read this often, so a lock key changed outside the bar shows within 0.4 s.
constexpr int kIndicatorMs = 400;
constexpr int kClockMs = 1000;

// The indicator's on and off pictures: a lit or dark lamp.
QPixmap lamp(bool on) {
  QPixmap picture(12, 12);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::darkGray);
  painter.setBrush(on ? QColor(40, 200, 40) : QColor(90, 90, 90));
  painter.drawEllipse(1, 1, 10, 10);
  return picture;
}

}  // namespace

StatusBarWidget::StatusBarWidget(QWidget* window) : QFrame(window) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setFocusPolicy(Qt::NoFocus);
  // The bar keeps the system's colour for bars, whatever its window's is.
  QPalette own = palette();
  own.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  setPalette(own);
  setAutoFillBackground(true);
  indicatorTimer_ = timerService().newTimer([this] { refreshIndicators(); });
  indicatorTimer_->setInterval(kIndicatorMs);
  clockTimer_ = timerService().newTimer([this] { refreshClock(); });
  clockTimer_->setInterval(kClockMs);
}

ClickableLabel* StatusBarWidget::newLabel(const std::string& text, int width, const std::string& tooltip) {
  auto* label = new ClickableLabel(toQt(text), this);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setToolTip(toQt(tooltip));
  label->setFocusPolicy(Qt::NoFocus);
  label->setFont(font());
  label->show();
  // Every item starts as a plain text item without a lamp; the key is read only where a lamp is
  // set, and addKeyboard fills both into this last entry.
  items_.push_back({label, width, nullptr, LockKey::Num});
  // Placing after each addition keeps the first item's share right however many items follow.
  placeItems();
  return label;
}

void StatusBarWidget::addText(const StatusItemSpec& definition) {
  newLabel(definition.text, definition.width, definition.tooltip)->onClick = definition.action;
}

void StatusBarWidget::addKeyboard() {
  const std::pair<const char*, LockKey> keys[] = {{"Num", LockKey::Num}, {"Caps", LockKey::Caps}, {"Ins", LockKey::Insert}};
  for (auto [text, key] : keys) {
    // The 36 pixels leave room for the lamp's 20-pixel indent and the frame: a name 20 px wide
    // gives 56, and a narrower one still gets 45.
    const int width = std::max(45, QFontMetrics(font()).horizontalAdvance(QString::fromLatin1(text)) + 36);
    ClickableLabel* label = newLabel(text, width, "");
    // The binding is copied into the capture, so each label toggles its own key.
    label->onClick = [this, key = key] {
      toggleLockKey(key);
      refreshIndicators();
    };
    // The lamp stands before the key's name.
    label->setIndent(20);
    auto* picture = new QLabel(label);
    // placeItems later moves the lamp to 2,0 with the bar's inside height.
    picture->setGeometry(4, 0, 14, 20);
    picture->setAlignment(Qt::AlignCenter);
    picture->show();
    items_.back().lamp = picture;
    items_.back().key = key;
  }
  refreshIndicators();
  indicatorTimer_->start();
}

void StatusBarWidget::addClock(int width, const std::string& tooltip) {
  clock_ = newLabel(rt::TIME(), width, tooltip);
  clockTimer_->start();
}

void StatusBarWidget::refreshIndicators() {
  for (Item& item : items_) {
    if (item.lamp) {
      const bool on = lockKeyOn(item.key);
      item.lamp->setPixmap(lamp(on));
      // For example, "Caps on", so the lamp's state is not only a picture.
      item.label->setAccessibleName(item.label->text() + (on ? " on" : " off"));
    }
  }
}

void StatusBarWidget::refreshClock() {
  if (clock_) clock_->setText(toQt(rt::TIME()));
}

bool StatusBarWidget::setItemText(int item, const std::string& text) {
  if (item < 1 || item > itemCount()) return false;
  items_[size_t(item - 1)].label->setText(toQt(text));
  return true;
}

bool StatusBarWidget::itemText(int item, std::string& text) const {
  if (item < 1 || item > itemCount()) return false;
  text = fromQt(items_[size_t(item - 1)].label->text());
  return true;
}

QRect StatusBarWidget::itemGeometry(int item) const {
  if (item < 1 || item > itemCount()) return {};
  return items_[size_t(item - 1)].label->geometry();
}

void StatusBarWidget::placeAtBottom() {
  QWidget* window = parentWidget();
  // At least 22 pixels, or the font's height plus 8 when that is taller.
  const int height = std::max(22, QFontMetrics(font()).height() + 8);
  setGeometry(0, window->height() - height, window->width(), height);
  placeItems();
}

void StatusBarWidget::placeItems() {
  const QRect inside = contentsRect();
  int right = inside.right() + 1;
  // Walks from the last item down to the second. With an inside width of 300 and items of 60 and
  // 50, item 3 spans 240–300 and item 2 spans 190–240.
  for (size_t i = items_.size(); i-- > 1;) {
    right -= items_[i].width;
    items_[i].label->setGeometry(right, inside.top(), items_[i].width, inside.height());
    if (items_[i].lamp) items_[i].lamp->setGeometry(2, 0, 16, inside.height());
  }
  // The first item fills from the left edge up to the others, and its width is kept at 0 when they
  // overflow the bar.
  if (!items_.empty()) items_[0].label->setGeometry(inside.left(), inside.top(), std::max(0, right - inside.left()), inside.height());
}

}  // namespace gui
