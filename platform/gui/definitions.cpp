#include "gui/definitions.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QPushButton>

#include "gui/event_guard.h"
#include "gui/qt_text.h"
#include "gui/status_bar.h"
#include "gui/widgets.h"
#include "gui/window_state.h"
#include "os/files.h"
#include "runtime/dates.h"
#include "runtime/text.h"

namespace gui {

namespace {

WindowState& definingWindow(const char* operation) {
  auto& current = windowUnderDefinitionState();
  if (!current) {
    toolkitError("No window under definition", operation);
  }
  return *current;
}

// A new control's place in the window under definition; a name already in
// use there is an error.
ControlState& newControl(const std::string& name, ControlKind kind, const char* operation) {
  WindowState& window = definingWindow(operation);
  if (rt::ALLTRIM(name).empty()) toolkitError("Control without a name", operation);
  if (window.control(name))
    toolkitError("Control " + name + " of " + window.spec.name + " already defined", operation);
  window.controls.push_back(ControlState{name, kind, nullptr, nullptr, nullptr});
  return window.controls.back();
}

void placeWidget(QWidget* widget, const std::string& name, int col, int row, int width, int height,
                 const Font& font) {
  widget->setObjectName(toQt(name));
  widget->setGeometry(col, row, width, height);
  widget->setFont(toQt(font, widget->parentWidget()->font()));
  widget->show();
}

void setColors(QWidget* widget, const std::optional<Color>& fontColor, const std::optional<Color>& backColor,
               bool fill) {
  QPalette palette = widget->palette();
  if (fontColor) {
    palette.setColor(QPalette::WindowText, toQt(*fontColor));
    palette.setColor(QPalette::Text, toQt(*fontColor));
    palette.setColor(QPalette::ButtonText, toQt(*fontColor));
  }
  if (backColor) {
    palette.setColor(QPalette::Window, toQt(*backColor));
    palette.setColor(QPalette::Base, toQt(*backColor));
  }
  widget->setPalette(palette);
  widget->setAutoFillBackground(fill);
}

// A window without an icon of its own shows the program's icon; an icon
// that names no existing file or resource counts as none, since Qt would
// otherwise show an empty picture.
QIcon loadIcon(const std::string& icon) {
  if (icon.empty()) return {};
  QString path = icon.front() == ':' ? toQt(icon) : QString::fromStdString(os::diskPath(icon));
  if (!QFile::exists(path)) return {};
  return QIcon(path);
}

Qt::WindowFlags windowFlags(const WindowSpec& spec) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (spec.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (spec.systemMenu && spec.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (spec.systemMenu && spec.maximizeBox && spec.sizable) flags |= Qt::WindowMaximizeButtonHint;
  if (spec.topmost) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

QWidget* ownerOfNewWindow(WindowKind kind) {
  if (kind == WindowKind::Main) return nullptr;
  for (auto& window : liveWindows())
    if (window->spec.kind == WindowKind::Main && window->widget) return window->widget;
  return nullptr;
}

StatusBarWidget& definingStatusBar(const char* operation) {
  StatusBarWidget* bar = definingWindow(operation).statusBar();
  if (!bar) {
    toolkitError("No status bar under definition", operation);
  }
  return *bar;
}

}  // namespace

QFont toQt(const Font& font, const QFont& base) {
  QFont result = base;
  if (!font.name.empty()) result.setFamily(toQt(font.name));
  if (font.size > 0) result.setPointSize(font.size);
  if (!font.name.empty() || font.size > 0) {
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeout);
  }
  return result;
}

void defineWindow(const WindowSpec& spec) {
  requireInitialized("DEFINEWINDOW");
  if (windowUnderDefinitionState()) toolkitError("Window " + spec.name + " defined inside another definition", "DEFINEWINDOW");
  if (rt::ALLTRIM(spec.name).empty()) toolkitError("Window without a name", "DEFINEWINDOW");
  if (findWindowState(spec.name)) toolkitError("Window " + spec.name + " already defined", "DEFINEWINDOW");
  bool hasMain = false;
  for (auto& window : liveWindows()) hasMain = hasMain || window->spec.kind == WindowKind::Main;
  if (spec.kind == WindowKind::Main && hasMain) toolkitError("Main window already defined", "DEFINEWINDOW");

  auto state = std::make_shared<WindowState>();
  state->spec = spec;
  auto* widget = new WindowWidget(state, ownerOfNewWindow(spec.kind), windowFlags(spec));
  widget->setAttribute(Qt::WA_DeleteOnClose, false);
  widget->setObjectName(toQt(spec.name));
  widget->setWindowTitle(toQt(spec.title));
  if (QIcon icon = loadIcon(spec.icon); !icon.isNull()) widget->setWindowIcon(icon);
  widget->setFont(toQt(spec.font, QApplication::font()));
  if (spec.backColor) setColors(widget, std::nullopt, spec.backColor, true);
  if (spec.kind == WindowKind::Modal) widget->setWindowModality(Qt::ApplicationModal);
  widget->setOuterGeometry(QRect(spec.col, spec.row, spec.width, spec.height));
  if (!spec.sizable) widget->setFixedSize(spec.width, spec.height);
  state->widget = widget;
  liveWindows().push_back(state);
  windowUnderDefinitionState() = state;
}

void endWindow() {
  definingWindow("_ENDWINDOW");
  windowUnderDefinitionState().reset();
}

std::string windowUnderDefinition() {
  auto& current = windowUnderDefinitionState();
  return current ? current->spec.name : std::string();
}

void defineLabel(const LabelSpec& spec) {
  ControlState& control = newControl(spec.name, ControlKind::Label, "DEFINELABEL");
  auto* label = new ClickableLabel(toQt(spec.caption), definingWindow("DEFINELABEL").widget);
  label->setAlignment((spec.centered ? Qt::AlignHCenter : Qt::AlignLeft) | (spec.wrap ? Qt::AlignVCenter : Qt::AlignTop));
  label->setWordWrap(spec.wrap);
  label->setFocusPolicy(Qt::NoFocus);
  if (spec.border) label->setFrameShape(QFrame::Box);
  placeWidget(label, spec.name, spec.col, spec.row, spec.width, spec.height, spec.font);
  setColors(label, spec.fontColor, spec.backColor, !spec.transparent);
  control.widget = label;
}

void defineTextBox(const TextBoxSpec& spec) {
  ControlState& control =
      newControl(spec.name, spec.kind == TextBoxKind::Numeric ? ControlKind::NumericBox : ControlKind::TextBox, "DEFINETEXTBOX");
  WindowWidget* window = definingWindow("DEFINETEXTBOX").widget;
  auto* box = new TextBox(spec.kind, window);
  box->setLimit(spec.maxLength);
  if (spec.kind == TextBoxKind::Numeric)
    box->setText(spec.value.isNil() ? QString() : QString::number(qint64(spec.value.num("DEFINETEXTBOX"))));
  else
    box->setText(spec.value.isNil() ? QString() : toQt(spec.value.text("DEFINETEXTBOX")));
  box->setCursorPosition(0);
  box->setToolTip(toQt(spec.tooltip));
  box->onEnter = spec.onEnter;
  if (spec.onChange) QObject::connect(box, &QLineEdit::textChanged, box, [action = spec.onChange] { runGuarded(action); });
  box->setFocusPolicy(Qt::StrongFocus);
  placeWidget(box, spec.name, spec.col, spec.row, spec.width, spec.height, spec.font);
  setColors(box, spec.fontColor, spec.backColor, false);
  window->watchKeys(box);
  control.widget = box;
}

void defineButton(const ButtonSpec& spec) {
  ControlState& control = newControl(spec.name, ControlKind::Button, "DEFINEBUTTON");
  WindowWidget* window = definingWindow("DEFINEBUTTON").widget;
  auto* button = new QPushButton(toQt(spec.caption), window);
  button->setToolTip(toQt(spec.tooltip));
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, button, [action = spec.action] { runGuarded(action); });
  placeWidget(button, spec.name, spec.col, spec.row, spec.width, spec.height, spec.font);
  window->watchKeys(button);
  control.widget = button;
  control.action = spec.action;
}

void defineGroupBox(const GroupBoxSpec& spec) {
  ControlState& control = newControl(spec.name, ControlKind::GroupBox, "DEFINEFRAME");
  auto* box = new QGroupBox(toQt(spec.caption), definingWindow("DEFINEFRAME").widget);
  box->setFocusPolicy(Qt::NoFocus);
  placeWidget(box, spec.name, spec.col, spec.row, spec.width, spec.height, spec.font);
  setColors(box, spec.fontColor, spec.backColor, !spec.transparent && spec.backColor.has_value());
  // A frame defined after the controls it encloses must not cover them.
  box->lower();
  control.widget = box;
}

void defineHyperlink(const HyperlinkSpec& spec) {
  ControlState& control = newControl(spec.name, ControlKind::Hyperlink, "DEFINEHYPERLINK");
  auto* link = new ClickableLabel(toQt(spec.caption), definingWindow("DEFINEHYPERLINK").widget);
  link->setCursor(Qt::PointingHandCursor);
  link->setFocusPolicy(Qt::NoFocus);
  link->onClick = spec.action;
  placeWidget(link, spec.name, spec.col, spec.row, spec.width, spec.height, spec.font);
  QFont underlined = link->font();
  underlined.setUnderline(true);
  link->setFont(underlined);
  setColors(link, spec.fontColor.value_or(Color{0, 0, 255}), spec.backColor, spec.backColor.has_value());
  control.widget = link;
  control.action = spec.action;
}

void defineStatusBar(const StatusBarSpec& spec) {
  ControlState& control = newControl(spec.name, ControlKind::StatusBar, "DEFINESTATUSBAR");
  WindowWidget* window = definingWindow("DEFINESTATUSBAR").widget;
  auto* bar = new StatusBarWidget(window);
  bar->setObjectName(toQt(spec.name));
  bar->setFont(toQt(spec.font, window->font()));
  control.widget = bar;
  bar->placeAtBottom();
  bar->show();
}

void addStatusItem(const StatusItemSpec& spec) { definingStatusBar("_SETSTATUSITEM").addText(spec); }

void addStatusKeyboard() { definingStatusBar("_SETSTATUSKEYBRD").addKeyboard(); }

void addStatusDate(int width) { definingStatusBar("_SETSTATUSITEM").addText({rt::DTOC(rt::DATE()), width, "", nullptr}); }

void addStatusClock(int width, const std::string& tooltip) { definingStatusBar("_SETSTATUSCLOCK").addClock(width, tooltip); }

void endStatusBar() { definingStatusBar("_ENDMESSAGEBAR").placeAtBottom(); }

void defineTimer(const TimerSpec& spec) {
  ControlState& control = newControl(spec.name, ControlKind::Timer, "DEFINETIMER");
  auto* timer = new QTimer(definingWindow("DEFINETIMER").widget);
  timer->setObjectName(toQt(spec.name));
  timer->setInterval(spec.intervalMs);
  QObject::connect(timer, &QTimer::timeout, timer, [action = spec.action] { runGuarded(action); });
  if (spec.enabled) timer->start();
  control.timer = timer;
  control.action = spec.action;
}

void defineNotifyIcon(const NotifyIconSpec& spec) {
  WindowState& window = definingWindow("NOTIFYICON");
  if (window.trayIcon) delete window.trayIcon.data();
  auto* tray = new QSystemTrayIcon(loadIcon(spec.icon), window.widget);
  tray->setToolTip(toQt(spec.tooltip));
  if (spec.action)
    QObject::connect(tray, &QSystemTrayIcon::activated, tray, [action = spec.action](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger) runGuarded(action);
    });
  // Without a notification area the icon simply is not there.
  if (QSystemTrayIcon::isSystemTrayAvailable()) tray->show();
  window.trayIcon = tray;
}

}  // namespace gui
