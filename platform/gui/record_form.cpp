#include "gui/record_form.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "gui/event_guard.h"
#include "gui/logical_words.h"
#include "gui/message_box.h"
#include "gui/qt_text.h"
#include "gui/table_editor.h"
#include "gui/widgets.h"
#include "gui/window_owner.h"
#include "gui/window_state.h"
#include "gui/windows.h"
#include "runtime/dates.h"
#include "runtime/text.h"
#include "tables/tables.h"

namespace gui {

namespace {

// Room the window manager's frame and caption take of the outer size.
constexpr int kFrameAllowanceWidth = 12;
constexpr int kFrameAllowanceHeight = 36;
constexpr int kMemoLines = 5;
// Room beside the title on the caption bar: the window's icon, the window
// manager's buttons (a minimise, a maximise and a close box at the most)
// and their margins.
constexpr int kCaptionButtonsAllowance = 120;

bool isNumberText(const std::string& text) {
  bool digit = false;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !point) point = true;
    else if (!((c == '-' || c == '+') && i == 0)) return false;
  }
  return digit;
}

// The value a box's text stands for in `field`, or nothing when it does
// not fit the field's type and size.
std::optional<rt::Value> fieldValue(const FormField& field, const std::string& entered) {
  const std::string text = rt::ALLTRIM(entered);
  switch (field.type) {
    case 'N':
    case 'F': {
      if (text.empty()) return rt::Value::number(0, field.length, field.decimals);
      if (!isNumberText(text)) return std::nullopt;
      double number = rt::VAL(text).num();
      if (rt::STR(number, field.length, field.decimals).find('*') != std::string::npos) return std::nullopt;
      return rt::Value::number(number, field.length, field.decimals);
    }
    case 'D': {
      if (text.empty()) return rt::Value(rt::Date{});
      rt::Date date = rt::CTOD(text);
      if (date.empty()) return std::nullopt;
      return rt::Value(date);
    }
    case 'L': {
      const std::optional<bool> logical = logicalFromWord(text);
      if (!logical) return std::nullopt;
      return rt::Value(*logical);
    }
    default: return rt::Value(entered);
  }
}

int textBoxLimit(const FormField& field) {
  switch (field.type) {
    case 'C':
    case 'N':
    case 'F': return field.length;
    case 'D': return 10;
    case 'L': return 3;
    default: return 0;
  }
}

// A memo keeps the line breaks of the files it lives in; the box shows
// them as its own.
QString memoToQt(const std::string& text) {
  QString shown = toQt(text);
  shown.replace("\r\n", "\n");
  return shown;
}
std::string memoFromQt(const QString& shown) {
  QString text = shown;
  text.replace("\n", "\r\n");
  return fromQt(text);
}

// The boxes of the form, and Enter among them: the next box, or the form's
// acceptance after the last one-line box.
class FormBoxes : public QObject {
 public:
  FormBoxes(QScrollArea* scroll, std::function<void()> accept) : QObject(scroll), scroll_(scroll), accept_(std::move(accept)) {}

  void add(QWidget* box) {
    boxes_.push_back(box);
    box->installEventFilter(this);
  }

  std::string text(size_t i) const {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(boxes_[i])) return memoFromQt(memo->toPlainText());
    return fromQt(static_cast<QLineEdit*>(boxes_[i])->text());
  }

  void focus(size_t i) {
    boxes_[i]->setFocus(Qt::TabFocusReason);
    scroll_->ensureWidgetVisible(boxes_[i]);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || qobject_cast<QPlainTextEdit*>(watched)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
      return false;
    auto it = std::find(boxes_.begin(), boxes_.end(), watched);
    if (it + 1 == boxes_.end()) runGuarded(accept_);
    else focus(size_t(it + 1 - boxes_.begin()));
    return true;
  }

 private:
  QScrollArea* scroll_;
  std::function<void()> accept_;
  std::vector<QWidget*> boxes_;
};

QWidget* fieldBox(const FormField& field, const std::string& shown, QWidget* parent) {
  const QFontMetrics metrics(parent->font());
  if (field.type == 'M') {
    auto* memo = new QPlainTextEdit(parent);
    memo->setTabChangesFocus(true);
    memo->setPlainText(memoToQt(shown));
    memo->setFixedSize(metrics.averageCharWidth() * 60, metrics.lineSpacing() * kMemoLines + 12);
    return memo;
  }
  auto* box = new TextBox(TextBoxKind::Plain, parent);
  box->setLimit(textBoxLimit(field));
  box->setText(toQt(shown));
  box->setCursorPosition(0);
  box->setFixedWidth(std::clamp(metrics.averageCharWidth() * (textBoxLimit(field) + 2) + 12, 60,
                                metrics.averageCharWidth() * 60));
  return box;
}

// The screen the form opens on: that of the window the user works in.
QRect availableScreen() {
  QWidget* active = activeWindow();
  QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
  return screen->availableGeometry();
}

}  // namespace

std::vector<FormField> tableFields() {
  std::vector<FormField> fields;
  const rt::Value structure = tables::DBSTRUCT();
  for (const rt::Value& row : structure.arr("ABM2")) {
    const rt::Array& column = row.arr("ABM2");
    fields.push_back(FormField{column[0].text(), column[1].text().at(0), int(column[2].num()), int(column[3].num())});
  }
  return fields;
}

std::string formText(const FormField& field, const rt::Value& value) {
  switch (field.type) {
    case 'C': return rt::RTRIM(value.text());
    case 'N':
    case 'F': return rt::ALLTRIM(rt::STR(value));
    case 'D': return value.date().empty() ? "" : rt::DTOC(value.date());
    case 'L': return logicalWord(value.logical());
    default: return value.isText() ? value.text() : rt::TRANSFORM(value, "");
  }
}

std::optional<std::vector<std::optional<rt::Value>>> recordForm(const std::string& title,
                                                                const std::vector<FormField>& fields,
                                                                const std::vector<std::string>& shown,
                                                                const std::string& okCaption,
                                                                const std::string& cancelCaption,
                                                                const std::string& badValue) {
  const QRect screen = availableScreen();
  std::optional<std::vector<std::optional<rt::Value>>> accepted;
  FormBoxes* boxes = nullptr;
  // What each box read before the user typed: a box may hold a text a
  // little differently than it was given, and that is no change.
  std::vector<std::string> before;
  auto accept = [&] {
    std::vector<std::optional<rt::Value>> values;
    for (size_t i = 0; i < fields.size(); ++i) {
      const std::string text = boxes->text(i);
      if (text == before[i]) {
        values.emplace_back();
        continue;
      }
      std::optional<rt::Value> value = fieldValue(fields[i], text);
      if (!value) {
        msgExclamation(badValue + fieldCaption(fields[i].name));
        boxes->focus(i);
        return;
      }
      values.push_back(std::move(value));
    }
    accepted = std::move(values);
    releaseWindow(kRecordForm);
  };
  auto cancel = [] { releaseWindow(kRecordForm); };
  defineWindow({.name = kRecordForm, .title = title, .width = 400, .height = 300, .kind = WindowKind::Modal,
                .minimizeBox = false, .maximizeBox = false, .onInteractiveClose = cancel});
  defineAnyKey(kRecordForm, "ESCAPE", cancel);
  WindowWidget* window = windowUnderDefinitionState()->widget;
  // The boxes are made before the buttons: creation order is tab order.
  auto* scroll = new QScrollArea(window);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* rows = new QFormLayout(content);
  rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  boxes = new FormBoxes(scroll, accept);
  for (size_t i = 0; i < fields.size(); ++i) {
    auto* label = new QLabel(toQt(fieldCaption(fields[i].name)), content);
    label->setTextFormat(Qt::PlainText);
    QWidget* box = fieldBox(fields[i], shown[i], content);
    box->setObjectName(toQt(fields[i].name));
    label->setBuddy(box);
    rows->addRow(label, box);
    boxes->add(box);
  }
  scroll->setWidget(content);
  defineButton({.name = "OK", .caption = okCaption, .action = accept});
  defineButton({.name = "Cancel", .caption = cancelCaption, .action = cancel});
  endWindow();
  for (size_t i = 0; i < fields.size(); ++i) before.push_back(boxes->text(i));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(existingControl(*findWindowState(kRecordForm), "OK", "ABM2").widget);
  buttons->addWidget(existingControl(*findWindowState(kRecordForm), "Cancel", "ABM2").widget);
  buttons->addStretch();
  auto* whole = new QVBoxLayout(window);
  whole->addWidget(scroll, 1);
  whole->addLayout(buttons);
  // As large as the fields want, as far as the screen allows.
  const QSize wanted = content->sizeHint() + QSize(scroll->verticalScrollBar()->sizeHint().width(), 0) +
                       QSize(whole->contentsMargins().left() + whole->contentsMargins().right(),
                             whole->contentsMargins().top() + whole->contentsMargins().bottom() +
                                 whole->spacing() + buttons->sizeHint().height());
  // Never narrower than its title, which the caption bar would cut; caption
  // bars mostly write it in bold.
  QFont captionFont = QApplication::font();
  captionFont.setBold(true);
  const int titleWidth = QFontMetrics(captionFont).horizontalAdvance(titleToQt(title)) + kCaptionButtonsAllowance;
  const QSize outer(std::min(std::max(wanted.width() + kFrameAllowanceWidth, titleWidth), screen.width()),
                    std::min(wanted.height() + kFrameAllowanceHeight, screen.height()));
  window->setOuterGeometry(QRect(screen.topLeft(), outer));
  if (!fields.empty()) boxes->focus(0);
  doMethod(kRecordForm, "", "Center");
  activateWindow({kRecordForm});
  return accepted;
}

}  // namespace gui
