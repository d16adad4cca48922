/*
 * Turns the definition specs into Qt widgets and records them in the state of the window under
 * definition. defineWindow() checks the new window, builds its WindowState and WindowWidget, adds
 * it to liveWindows() and makes it the window under definition; endWindow() clears that slot
 * again. Each control call goes through newControl(), which requires an open definition and a
 * fresh name and appends a ControlState, then creates the widget as a child of that window's
 * widget, places and colours it, and stores it in that entry. Status bar items need a status bar
 * in the window under definition, found through definingStatusBar().
 */
#include "gui/definitions.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPushButton>

#include "gui/event_guard.h"
#include "gui/qt_text.h"
#include "gui/status_bar.h"
#include "gui/tool_tips.h"
#include "gui/widgets.h"
#include "gui/window_owner.h"
#include "gui/window_state.h"
#include "os/files.h"
#include "runtime/dates.h"
#include "runtime/text.h"

namespace gui {

namespace {

// The window opened by defineWindow() and not yet closed by endWindow(); without one it is a
// run-time error that names `operation`.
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
  // A name that is only blanks counts as empty.
  if (rt::ALLTRIM(name).empty()) toolkitError("Control without a name", operation);
  if (window.control(name))
    toolkitError("Control " + name + " of " + window.definition.name + " already defined", operation);
  // The entry exists before its widget does; each define...() call fills in the widget, timer or
  // action afterwards.
  window.controls.push_back(ControlState{name, kind, nullptr, nullptr, nullptr});
  return window.controls.back();
}

// The font is built on the parent's font, so a Font with no name and no size takes the window's
// font; show() is needed because a child added to a window that is already shown stays hidden
// otherwise.
void placeWidget(QWidget* widget, const std::string& name, int col, int row, int width, int height,
                 const Font& font) {
  widget->setObjectName(toQt(name));
  widget->setGeometry(col, row, width, height);
  widget->setFont(toQt(font, widget->parentWidget()->font()));
  widget->show();
}

// WindowText colours labels and frames, Text colours text boxes and ButtonText colours buttons;
// Window and Base are the matching backgrounds. With `fill` false the widget paints no background
// of its own, so a transparent label shows the window's colour even when a back colour is given.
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
  // A leading ':' is a Qt resource path, taken as it is; any other text is a file path, turned
  // into a disk path first.
  QString path = icon.front() == ':' ? toQt(icon) : QString::fromStdString(os::diskPath(icon));
  if (!QFile::exists(path)) return {};
  return QIcon(path);
}

// A window with an owner is a dialog to Qt: only then does Qt tell the
// window manager its owner, which keeps it above that window.
Qt::WindowFlags windowFlags(const WindowSpec& definition, const QWidget* owner) {
  // CustomizeWindowHint makes Qt use only the hints listed, so a window with systemMenu false gets
  // a title bar without close, minimize or maximize buttons; maximize also needs a sizable window.
  Qt::WindowFlags flags = (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (definition.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (definition.systemMenu && definition.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (definition.systemMenu && definition.maximizeBox && definition.sizable) flags |= Qt::WindowMaximizeButtonHint;
  if (definition.topmost) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

// A child window belongs to the host's main window, a modal window to the
// window the user works in when it is defined (else the main window too).
QWidget* ownerOfNewWindow(WindowKind kind) {
  // Main windows have no owner. A modal window takes the active defined window if there is one;
  // every other case falls back to the first live main window with a widget, or no owner at all.
  if (kind == WindowKind::Main) return nullptr;
  if (kind == WindowKind::Modal)
    if (WindowWidget* active = activeDefinedWindow()) return active;
  for (auto& window : liveWindows())
    if (window->definition.kind == WindowKind::Main && window->widget) return window->widget;
  return nullptr;
}

StatusBarWidget& definingStatusBar(const char* operation) {
  // The window's status bar; without one it is a run-time error naming `operation`.
  StatusBarWidget* bar = definingWindow(operation).statusBar();
  if (!bar) {
    toolkitError("No status bar under definition", operation);
  }
  return *bar;
}

}  // namespace

// The style flags replace the base's only when a name or a size is given: {"", 0, bold} leaves the
// base font as it is, while {"Arial", 0, bold} gives a bold Arial at the base size.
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

void defineWindow(const WindowSpec& definition) {
  // Checked in this order: toolkit initialized, no definition open, non-blank name, unused name,
  // at most one main window.
  requireInitialized("DEFINEWINDOW");
  if (windowUnderDefinitionState()) toolkitError("Window " + definition.name + " defined inside another definition", "DEFINEWINDOW");
  if (rt::ALLTRIM(definition.name).empty()) toolkitError("Window without a name", "DEFINEWINDOW");
  if (findWindowState(definition.name)) toolkitError("Window " + definition.name + " already defined", "DEFINEWINDOW");
  bool hasMain = false;
  for (auto& window : liveWindows()) hasMain = hasMain || window->definition.kind == WindowKind::Main;
  if (definition.kind == WindowKind::Main && hasMain) toolkitError("Main window already defined", "DEFINEWINDOW");

  auto state = std::make_shared<WindowState>();
  state->definition = definition;
  QWidget* owner = ownerOfNewWindow(definition.kind);
  // The owner decides both the Qt parent and whether the flags make a dialog.
  auto* widget = new WindowWidget(state, owner, windowFlags(definition, owner));
  // Closing hides the window and keeps the widget that the state still points to.
  widget->setAttribute(Qt::WA_DeleteOnClose, false);
  widget->setObjectName(toQt(definition.name));
  widget->setWindowTitle(titleToQt(definition.title));
  if (QIcon icon = loadIcon(definition.icon); !icon.isNull()) widget->setWindowIcon(icon);
  // The window's font is built on the application font; the controls' fonts then build on this
  // one.
  widget->setFont(toQt(definition.font, QApplication::font()));
  if (definition.backColor) {
    // The window's own background only: its text boxes keep the system's
    // white and its status bar the bar's own colour.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQt(*definition.backColor));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
  }
  // Application modal blocks input to every other window while this one is shown.
  if (definition.kind == WindowKind::Modal) widget->setWindowModality(Qt::ApplicationModal);
  // Outer geometry, frame and caption included, as the definition gives it.
  widget->setOuterGeometry(QRect(definition.col, definition.row, definition.width, definition.height));
  if (!definition.sizable) widget->setFixedSize(definition.width, definition.height);
  state->widget = widget;
  // Registered before it is made the window under definition, so a later defineWindow() with this
  // name is refused.
  liveWindows().push_back(state);
  windowUnderDefinitionState() = state;
}

void endWindow() {
  // Called only for its check: closing without an open definition is an error.
  definingWindow("_ENDWINDOW");
  windowUnderDefinitionState().reset();
}

void defineLabel(const LabelSpec& definition) {
  ControlState& control = newControl(definition.name, ControlKind::Label, "DEFINELABEL");
  auto* label = new ClickableLabel(toQt(definition.caption), definingWindow("DEFINELABEL").widget);
  // A wrapping caption is centred vertically; a single-line caption sits at the top.
  label->setAlignment((definition.centered ? Qt::AlignHCenter : Qt::AlignLeft) | (definition.wrap ? Qt::AlignVCenter : Qt::AlignTop));
  label->setWordWrap(definition.wrap);
  label->setFocusPolicy(Qt::NoFocus);
  if (definition.border) label->setFrameShape(QFrame::Box);
  placeWidget(label, definition.name, definition.col, definition.row, definition.width, definition.height, definition.font);
  // Transparent means no fill, so the window's colour shows behind the text.
  setColors(label, definition.fontColor, definition.backColor, !definition.transparent);
  control.widget = label;
}

void defineTextBox(const TextBoxSpec& definition) {
  ControlState& control =
      newControl(definition.name, definition.kind == TextBoxKind::Numeric ? ControlKind::NumericBox : ControlKind::TextBox, "DEFINETEXTBOX");
  WindowWidget* window = definingWindow("DEFINETEXTBOX").widget;
  auto* box = new TextBox(definition.kind, window);
  box->setLimit(definition.maxLength);
  if (definition.kind == TextBoxKind::Numeric)
    box->setText(definition.value.isNil() ? QString() : QString::number(qint64(rt::wholeCount(definition.value.num("DEFINETEXTBOX")))));
  else
    box->setText(definition.value.isNil() ? QString() : toQt(definition.value.text("DEFINETEXTBOX")));
  // The cursor at 0 keeps the start of a long text in view.
  box->setCursorPosition(0);
  box->setToolTip(toQt(definition.tooltip));
  box->onEnter = definition.onEnter;
  // Connected only when an action is given; the action runs guarded so its exception does not
  // cross Qt's frames.
  if (definition.onChange) QObject::connect(box, &QLineEdit::textChanged, box, [action = definition.onChange] { runGuarded(action); });
  box->setFocusPolicy(Qt::StrongFocus);
  placeWidget(box, definition.name, definition.col, definition.row, definition.width, definition.height, definition.font);
  // No fill: a text box paints its field from the Base colour itself.
  setColors(box, definition.fontColor, definition.backColor, false);
  window->watchKeys(box);
  control.widget = box;
}

void defineButton(const ButtonSpec& definition) {
  ControlState& control = newControl(definition.name, ControlKind::Button, "DEFINEBUTTON");
  WindowWidget* window = definingWindow("DEFINEBUTTON").widget;
  auto* button = new QPushButton(toQt(definition.caption), window);
  button->setToolTip(toQt(definition.tooltip));
  // Qt does not make the button the default when it gets the focus, so Enter does not click it on
  // its own.
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, button, [action = definition.action] { runGuarded(action); });
  placeWidget(button, definition.name, definition.col, definition.row, definition.width, definition.height, definition.font);
  window->watchKeys(button);
  control.widget = button;
  control.action = definition.action;
}

void defineGroupBox(const GroupBoxSpec& definition) {
  ControlState& control = newControl(definition.name, ControlKind::GroupBox, "DEFINEFRAME");
  auto* box = new GroupBox(toQt(definition.caption), definingWindow("DEFINEFRAME").widget);
  box->setFocusPolicy(Qt::NoFocus);
  placeWidget(box, definition.name, definition.col, definition.row, definition.width, definition.height, definition.font);
  // A frame fills its background only when a back colour is given and it is not transparent;
  // otherwise the window shows through.
  setColors(box, definition.fontColor, definition.backColor, !definition.transparent && definition.backColor.has_value());
  // A frame defined after the controls it encloses must not cover them.
  box->lower();
  control.widget = box;
}

void defineHyperlink(const HyperlinkSpec& definition) {
  ControlState& control = newControl(definition.name, ControlKind::Hyperlink, "DEFINEHYPERLINK");
  auto* link = new ClickableLabel(toQt(definition.caption), definingWindow("DEFINEHYPERLINK").widget);
  link->setCursor(Qt::PointingHandCursor);
  link->setFocusPolicy(Qt::NoFocus);
  link->onClick = definition.action;
  placeWidget(link, definition.name, definition.col, definition.row, definition.width, definition.height, definition.font);
  QFont underlined = link->font();
  underlined.setUnderline(true);
  link->setFont(underlined);
  // Without a font colour the link is pure blue (0, 0, 255).
  setColors(link, definition.fontColor.value_or(Color{0, 0, 255}), definition.backColor, definition.backColor.has_value());
  control.widget = link;
  control.action = definition.action;
}

void defineStatusBar(const StatusBarSpec& definition) {
  ControlState& control = newControl(definition.name, ControlKind::StatusBar, "DEFINESTATUSBAR");
  WindowWidget* window = definingWindow("DEFINESTATUSBAR").widget;
  auto* bar = new StatusBarWidget(window);
  bar->setObjectName(toQt(definition.name));
  bar->setFont(toQt(definition.font, window->font()));
  control.widget = bar;
  bar->placeAtBottom();
  bar->show();
}

void addStatusItem(const StatusItemSpec& definition) { definingStatusBar("_SETSTATUSITEM").addText(definition); }

void addStatusKeyboard() { definingStatusBar("_SETSTATUSKEYBRD").addKeyboard(); }

// The date text is made once, when the item is added, and does not change afterwards.
void addStatusDate(int width) { definingStatusBar("_SETSTATUSITEM").addText({rt::DTOC(rt::DATE()), width, "", nullptr}); }

void addStatusClock(int width, const std::string& tooltip) { definingStatusBar("_SETSTATUSCLOCK").addClock(width, tooltip); }

void endStatusBar() { definingStatusBar("_ENDMESSAGEBAR").placeAtBottom(); }

void defineTimer(const TimerSpec& definition) {
  ControlState& control = newControl(definition.name, ControlKind::Timer, "DEFINETIMER");
  // The timer's action runs guarded; the interval is set before any start, so a disabled timer
  // keeps it for a later enable.
  control.timer = timerService().newTimer([action = definition.action] { runGuarded(action); });
  control.timer->setInterval(definition.intervalMs);
  if (definition.enabled) control.timer->start();
  control.action = definition.action;
}

void defineNotifyIcon(const NotifyIconSpec& definition) {
  WindowState& window = definingWindow("NOTIFYICON");
  // A second notification icon in one definition replaces the first.
  if (window.trayIcon) delete window.trayIcon.data();
  auto* tray = new QSystemTrayIcon(loadIcon(definition.icon), window.widget);
  // The tooltip is passed through literalToolTip() so that markup in it shows as written; the
  // plain text is kept for "notifytooltip".
  tray->setToolTip(literalToolTip(toQt(definition.tooltip)));
  window.trayToolTip = definition.tooltip;
  if (definition.action)
    QObject::connect(tray, &QSystemTrayIcon::activated, tray, [action = definition.action](QSystemTrayIcon::ActivationReason reason) {
      // Only a plain click (Trigger) runs the action; a double click or a context menu request
      // does not.
      if (reason == QSystemTrayIcon::Trigger) runGuarded(action);
    });
  // Without a notification area the icon simply is not there.
  if (QSystemTrayIcon::isSystemTrayAvailable()) tray->show();
  window.trayIcon = tray;
}

}  // namespace gui
