#include "gui/windows.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>

#include "gui/application.h"
#include "gui/event_guard.h"
#include "gui/message_box.h"
#include "gui/qt_text.h"
#include "gui/status_bar.h"
#include "gui/widgets.h"
#include "gui/window_state.h"
#include "runtime/error.h"
#include "tables/tables.h"
#include "runtime/text.h"

namespace gui {

namespace {

const char* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "LABEL";
    case ControlKind::TextBox: return "TEXT";
    case ControlKind::NumericBox: return "NUMTEXT";
    case ControlKind::Button: return "BUTTON";
    case ControlKind::GroupBox: return "FRAME";
    case ControlKind::Hyperlink: return "HYPERLINK";
    case ControlKind::StatusBar: return "MESSAGEBAR";
    case ControlKind::Timer: return "TIMER";
  }
  return "";
}

const char* kindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::Main: return "MAIN";
    case WindowKind::Modal: return "MODAL";
    case WindowKind::Child: return "CHILD";
  }
  return "";
}

// The window's first enabled, visible control that takes the keyboard focus.
QWidget* firstTabStop(QWidget* window) {
  QWidget* candidate = window->nextInFocusChain();
  while (candidate && candidate != window) {
    if (candidate->window() == window && candidate->isEnabled() && candidate->isVisibleTo(window) &&
        (candidate->focusPolicy() & Qt::TabFocus))
      return candidate;
    candidate = candidate->nextInFocusChain();
  }
  return nullptr;
}

void showWindow(WindowState& window) {
  WindowWidget* widget = window.widget;
  QWidget* focus = widget->focusWidget();
  widget->show();
  widget->fitOuterSize();
  widget->activateWindow();
  // The platform reports the activation later through its events; the
  // application takes the window as active now, so that the focus given
  // below is the application's focus when this returns.
  QApplication::setActiveWindow(widget);
  if (!focus) focus = firstTabStop(widget);
  if (focus) focus->setFocus(Qt::OtherFocusReason);
  if (StatusBarWidget* bar = window.statusBar()) bar->placeAtBottom();
}

rt::Value colorValue(const QColor& color) {
  return rt::Value::array({rt::Value(color.red()), rt::Value(color.green()), rt::Value(color.blue())});
}

Color colorArgument(const rt::Value& value, const char* operation) {
  const rt::Array& parts = value.arr(operation);
  if (parts.size() != 3) rt::argumentError(operation, "a colour is {red, green, blue}", {value});
  return Color{int(parts[0].num(operation)), int(parts[1].num(operation)), int(parts[2].num(operation))};
}

void setPaletteColor(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const Color& color) {
  QPalette palette = widget->palette();
  for (auto role : roles) palette.setColor(role, toQt(color));
  widget->setPalette(palette);
}

rt::Value geometryProperty(const QRect& rect, const std::string& property, bool& found) {
  found = true;
  if (property == "COL") return rect.x();
  if (property == "ROW") return rect.y();
  if (property == "WIDTH") return rect.width();
  if (property == "HEIGHT") return rect.height();
  found = false;
  return {};
}

bool setGeometryProperty(QWidget* widget, const std::string& property, int value) {
  QRect rect = widget->geometry();
  if (property == "COL") rect.moveLeft(value);
  else if (property == "ROW") rect.moveTop(value);
  else if (property == "WIDTH") rect.setWidth(value);
  else if (property == "HEIGHT") rect.setHeight(value);
  else return false;
  widget->setGeometry(rect);
  return true;
}

void unknownProperty(const std::string& property, const std::string& window, const std::string& control) {
  toolkitError("Property " + property + " unknown for " + window + (control.empty() ? "" : "." + control),
               "GETPROPERTY");
}

rt::Value windowProperty(WindowState& window, const std::string& property) {
  WindowWidget* widget = window.widget;
  if (property == "TITLE" || property == "CAPTION") return titleFromQt(widget->windowTitle());
  if (property == "VISIBLE") return widget->isVisible();
  if (property == "ENABLED") return widget->isEnabled();
  if (property == "BACKCOLOR") return colorValue(widget->palette().color(QPalette::Window));
  bool found = false;
  rt::Value value = geometryProperty(widget->frameGeometry(), property, found);
  if (!found) unknownProperty(property, window.definition.name, "");
  return value;
}

void setWindowProperty(WindowState& window, const std::string& property, const rt::Value& value) {
  WindowWidget* widget = window.widget;
  if (property == "TITLE" || property == "CAPTION") widget->setWindowTitle(titleToQt(value.text("SETPROPERTY")));
  else if (property == "VISIBLE") value.logical("SETPROPERTY") ? showWindow(window) : widget->hide();
  else if (property == "ENABLED") widget->setEnabled(value.logical("SETPROPERTY"));
  else if (property == "BACKCOLOR") {
    setPaletteColor(widget, {QPalette::Window}, colorArgument(value, "SETPROPERTY"));
    widget->setAutoFillBackground(true);
  } else if (property == "COL" || property == "ROW") {
    QRect frame = widget->frameGeometry();
    if (property == "COL") frame.moveLeft(int(value.num("SETPROPERTY")));
    else frame.moveTop(int(value.num("SETPROPERTY")));
    widget->move(frame.topLeft());
  } else {
    unknownProperty(property, window.definition.name, "");
  }
}

rt::Value controlValue(const ControlState& control) {
  switch (control.kind) {
    case ControlKind::TextBox: return fromQt(static_cast<QLineEdit*>(control.widget.data())->text());
    case ControlKind::NumericBox: return rt::Value(static_cast<QLineEdit*>(control.widget.data())->text().toLongLong());
    case ControlKind::Label:
    case ControlKind::Hyperlink: return fromQt(static_cast<QLabel*>(control.widget.data())->text());
    case ControlKind::Button: return fromQt(static_cast<QPushButton*>(control.widget.data())->text());
    case ControlKind::GroupBox: return fromQt(static_cast<QGroupBox*>(control.widget.data())->title());
    case ControlKind::Timer: return control.timer->interval();
    case ControlKind::StatusBar: {
      std::string text;
      static_cast<StatusBarWidget*>(control.widget.data())->itemText(1, text);
      return text;
    }
  }
  return {};
}

void setControlValue(ControlState& control, const rt::Value& value) {
  switch (control.kind) {
    case ControlKind::TextBox:
      static_cast<QLineEdit*>(control.widget.data())->setText(toQt(value.isNil() ? "" : value.text("SETPROPERTY")));
      break;
    case ControlKind::NumericBox:
      static_cast<QLineEdit*>(control.widget.data())
          ->setText(value.isNil() ? QString() : QString::number(qint64(value.num("SETPROPERTY"))));
      break;
    case ControlKind::Label:
    case ControlKind::Hyperlink:
      static_cast<QLabel*>(control.widget.data())->setText(toQt(value.text("SETPROPERTY")));
      break;
    case ControlKind::Button:
      static_cast<QPushButton*>(control.widget.data())->setText(toQt(value.text("SETPROPERTY")));
      break;
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(control.widget.data())->setTitle(toQt(value.text("SETPROPERTY")));
      break;
    case ControlKind::Timer: control.timer->setInterval(int(value.num("SETPROPERTY"))); break;
    case ControlKind::StatusBar:
      static_cast<StatusBarWidget*>(control.widget.data())->setItemText(1, value.text("SETPROPERTY"));
      break;
  }
}

rt::Value controlProperty(WindowState& window, ControlState& control, const std::string& property) {
  if (property == "VALUE" || property == "CAPTION") return controlValue(control);
  if (control.kind == ControlKind::Timer) {
    if (property == "ENABLED") return control.timer->isActive();
    unknownProperty(property, window.definition.name, control.name);
    return {};
  }
  QWidget* widget = control.widget;
  if (property == "ENABLED") return widget->isEnabled();
  // While its window is hidden a control counts as visible unless it was
  // hidden itself.
  if (property == "VISIBLE") return widget->isVisible() || (!window.widget->isVisible() && !widget->isHidden());
  if (property == "FONTCOLOR") return colorValue(widget->palette().color(QPalette::WindowText));
  if (property == "BACKCOLOR") return colorValue(widget->palette().color(QPalette::Window));
  if (property == "TOOLTIP") return fromQt(widget->toolTip());
  bool found = false;
  rt::Value value = geometryProperty(widget->geometry(), property, found);
  if (!found) unknownProperty(property, window.definition.name, control.name);
  return value;
}

void setControlProperty(WindowState& window, ControlState& control, const std::string& property,
                        const rt::Value& value) {
  if (property == "VALUE" || property == "CAPTION") return setControlValue(control, value);
  if (control.kind == ControlKind::Timer) {
    if (property != "ENABLED") return unknownProperty(property, window.definition.name, control.name);
    // Enabling a running timer keeps its rhythm.
    if (!value.logical("SETPROPERTY")) control.timer->stop();
    else if (!control.timer->isActive()) control.timer->start();
    return;
  }
  QWidget* widget = control.widget;
  if (property == "ENABLED") widget->setEnabled(value.logical("SETPROPERTY"));
  else if (property == "VISIBLE") widget->setVisible(value.logical("SETPROPERTY"));
  else if (property == "FONTCOLOR")
    setPaletteColor(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, colorArgument(value, "SETPROPERTY"));
  else if (property == "BACKCOLOR") {
    setPaletteColor(widget, {QPalette::Window, QPalette::Base}, colorArgument(value, "SETPROPERTY"));
    widget->setAutoFillBackground(true);
  } else if (property == "TOOLTIP") widget->setToolTip(toQt(value.text("SETPROPERTY")));
  else if (!setGeometryProperty(widget, property, int(value.num("SETPROPERTY"))))
    unknownProperty(property, window.definition.name, control.name);
}

void stopWindowServices(WindowState& window) {
  for (ControlState& control : window.controls)
    if (control.timer) control.timer->stop();
  window.keys.clear();
  if (window.trayIcon) {
    window.trayIcon->hide();
    delete window.trayIcon.data();
  }
}

void forgetWindow(WindowState& window) {
  auto& windows = liveWindows();
  for (auto it = windows.begin(); it != windows.end(); ++it)
    if (it->get() == &window) {
      windows.erase(it);
      break;
    }
}

QKeySequence keySequence(const std::string& name) {
  static const std::pair<const char*, const char*> names[] = {
      {"ESCAPE", "Esc"}, {"RETURN", "Return"}, {"ENTER", "Return"}, {"TAB", "Tab"}, {"BACK", "Backspace"},
      {"INSERT", "Ins"}, {"DELETE", "Del"}, {"HOME", "Home"}, {"END", "End"}, {"PRIOR", "PgUp"},
      {"NEXT", "PgDown"}, {"UP", "Up"}, {"DOWN", "Down"}, {"LEFT", "Left"}, {"RIGHT", "Right"}, {"SPACE", "Space"}};
  std::string rest = upperName(name);
  std::string text;
  const std::pair<const char*, const char*> modifiers[] = {{"ALT+", "Alt+"}, {"CONTROL+", "Ctrl+"}, {"SHIFT+", "Shift+"}};
  for (bool again = true; again;) {
    again = false;
    for (auto [prefix, qt] : modifiers)
      if (rest.rfind(prefix, 0) == 0) {
        text += qt;
        rest = rest.substr(std::string(prefix).size());
        again = true;
      }
  }
  std::string key;
  for (auto [windows, qt] : names)
    if (rest == windows) key = qt;
  const bool function = rest.size() >= 2 && rest[0] == 'F' && rest.find_first_not_of("0123456789", 1) == std::string::npos &&
                        std::stoi(rest.substr(1)) >= 1 && std::stoi(rest.substr(1)) <= 12;
  if (key.empty() && (function || (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))))) key = rest;
  if (key.empty()) return {};
  return QKeySequence(QString::fromStdString(text + key));
}

}  // namespace

Window::Window(std::shared_ptr<WindowState> state) : state_(std::move(state)) {}
const std::string& Window::name() const { return state_->definition.name; }
WindowKind Window::kind() const { return state_->definition.kind; }
bool Window::released() const { return state_->released; }

rt::Value Window::control(const std::string& name) const {
  if (state_->released || !state_->control(name)) return {};
  return rt::Value(rt::ObjectRef(std::make_shared<Control>(state_, state_->control(name)->name)));
}

Control::Control(std::shared_ptr<WindowState> window, std::string name)
    : window_(std::move(window)), name_(std::move(name)) {}
std::string Control::className() const { return "T" + kind(); }
std::string Control::windowName() const { return window_->definition.name; }
std::string Control::kind() const {
  ControlState* control = window_->control(name_);
  return control ? kindName(control->kind) : "";
}

rt::Value getFormObject(const std::string& window) {
  auto state = findWindowState(window);
  return state ? rt::Value(rt::ObjectRef(std::make_shared<Window>(state))) : rt::Value();
}

rt::Value getExistingFormObject(const std::string& window) {
  existingWindow(window, "GETEXISTINGFORMOBJECT");
  return getFormObject(window);
}

rt::Value getExistingControlObject(const std::string& control, const std::string& window) {
  WindowState& state = existingWindow(window, "GETEXISTINGCONTROLOBJECT");
  existingControl(state, control, "GETEXISTINGCONTROLOBJECT");
  return Window(findWindowState(window)).control(control);
}

bool isWindowDefined(const std::string& window) { return findWindowState(window) != nullptr; }

bool isControlDefined(const std::string& control, const std::string& window) {
  auto state = findWindowState(window);
  return state && state->control(control);
}

std::string windowKind(const std::string& window) {
  return kindName(existingWindow(window, "GETWINDOWTYPE").definition.kind);
}

std::string controlKind(const std::string& window, const std::string& control) {
  WindowState& state = existingWindow(window, "GETCONTROLTYPE");
  return kindName(existingControl(state, control, "GETCONTROLTYPE").kind);
}

std::vector<std::string> controlNames(const std::string& window) {
  std::vector<std::string> names;
  for (const ControlState& control : existingWindow(window, "GETCONTROLNAMES").controls) names.push_back(control.name);
  return names;
}

rt::Value getProperty(const std::string& window, const std::string& control, const std::string& property) {
  WindowState& state = existingWindow(window, "GETPROPERTY");
  const std::string name = upperName(property);
  if (rt::ALLTRIM(control).empty()) return windowProperty(state, name);
  return controlProperty(state, existingControl(state, control, "GETPROPERTY"), name);
}

void setProperty(const std::string& window, const std::string& control, const std::string& property,
                 const rt::Value& value) {
  WindowState& state = existingWindow(window, "SETPROPERTY");
  const std::string name = upperName(property);
  if (rt::ALLTRIM(control).empty()) return setWindowProperty(state, name, value);
  setControlProperty(state, existingControl(state, control, "SETPROPERTY"), name, value);
}

rt::Value getProperty(const std::string& window, const std::string& control, const std::string& property, int index) {
  WindowState& state = existingWindow(window, "GETPROPERTY");
  ControlState& target = existingControl(state, control, "GETPROPERTY");
  std::string text;
  if (target.kind != ControlKind::StatusBar || upperName(property) != "ITEM" ||
      !static_cast<StatusBarWidget*>(target.widget.data())->itemText(index, text))
    toolkitError("Property " + property + "(" + std::to_string(index) + ") unknown for " + window + "." + control,
                 "GETPROPERTY");
  return text;
}

void setProperty(const std::string& window, const std::string& control, const std::string& property, int index,
                 const rt::Value& value) {
  WindowState& state = existingWindow(window, "SETPROPERTY");
  ControlState& target = existingControl(state, control, "SETPROPERTY");
  if (target.kind != ControlKind::StatusBar || upperName(property) != "ITEM" ||
      !static_cast<StatusBarWidget*>(target.widget.data())->setItemText(index, value.text("SETPROPERTY")))
    toolkitError("Property " + property + "(" + std::to_string(index) + ") unknown for " + window + "." + control,
                 "SETPROPERTY");
}

void doMethod(const std::string& window, const std::string& control, const std::string& method) {
  WindowState& state = existingWindow(window, "DOMETHOD");
  const std::string name = upperName(method);
  if (rt::ALLTRIM(control).empty()) {
    WindowWidget* widget = state.widget;
    if (name == "CENTER") {
      const QRect screen = QGuiApplication::primaryScreen()->geometry();
      const QRect frame = widget->frameGeometry();
      widget->move((screen.width() - frame.width() - 1) / 2, (screen.height() - frame.height() - 1) / 2);
    } else if (name == "SHOW") {
      showWindow(state);
      processMessages();
    } else if (name == "HIDE") {
      widget->hide();
    } else if (name == "RELEASE") {
      releaseWindow(state.definition.name);
    } else if (name == "SETFOCUS") {
      widget->activateWindow();
    } else {
      toolkitError("Method " + method + " unknown for " + window, "DOMETHOD");
    }
    return;
  }
  ControlState& target = existingControl(state, control, "DOMETHOD");
  if (name == "SETFOCUS" && target.widget) {
    if (state.widget->isVisible()) state.widget->activateWindow();
    target.widget->setFocus(Qt::OtherFocusReason);
    if (auto* box = dynamic_cast<TextBox*>(target.widget.data())) box->selectAll();
  } else if (name == "SHOW" && target.widget) {
    target.widget->show();
  } else if (name == "HIDE" && target.widget) {
    target.widget->hide();
  } else if (name == "RELEASE") {
    if (target.widget) target.widget->deleteLater();
    if (target.timer) target.timer->deleteLater();
    const std::string released = upperName(target.name);
    std::erase_if(state.controls, [&](const ControlState& c) { return upperName(c.name) == released; });
  } else {
    toolkitError("Method " + method + " unknown for " + window + "." + control, "DOMETHOD");
  }
}

Rect windowRect(const std::string& window) {
  const QRect frame = existingWindow(window, "GETWINDOWRECT").widget->frameGeometry();
  return Rect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

Rect controlRect(const std::string& window, const std::string& control) {
  WindowState& state = existingWindow(window, "GETCONTROLRECT");
  ControlState& target = existingControl(state, control, "GETCONTROLRECT");
  const QRect rect = target.widget ? target.widget->geometry() : QRect();
  return Rect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

void activateWindow(const std::vector<std::string>& windows, bool noWait) {
  std::vector<std::shared_ptr<WindowState>> states;
  for (const std::string& name : windows) {
    existingWindow(name, "_ACTIVATEWINDOW");
    states.push_back(findWindowState(name));
  }
  for (auto& state : states) showWindow(*state);
  if (noWait) return processMessages();
  for (auto& state : states) {
    if (state->definition.kind == WindowKind::Modal) {
      if (state->released) continue;
      // The loop's quit lives only as long as the loop, also when an
      // exception ends it.
      struct ForgetQuit {
        WindowState& window;
        ~ForgetQuit() { window.quitModalLoop = nullptr; }
      } forget{*state};
      return runLoop([&](std::function<void()> quit) { state->quitModalLoop = std::move(quit); });
    }
  }
  for (auto& state : states)
    if (state->definition.kind == WindowKind::Main) return runLoop([](std::function<void()>) {});
  processMessages();
}

void defineAnyKey(const std::string& window, const std::string& key, Action action) {
  WindowState& state = existingWindow(window, "_DEFINEANYKEY");
  const QKeySequence sequence = keySequence(key);
  if (sequence.isEmpty()) return rt::argumentError("_DEFINEANYKEY", "unknown key name " + key);
  const std::string name = upperName(key);
  if (!action) {
    state.keys.erase(name);
    return;
  }
  state.keys[name] = WindowState::KeyBinding{sequence[0], std::move(action)};
}

void releaseWindowState(WindowState& window) {
  if (window.released) return;
  window.released = true;
  auto keepAlive = findWindowState(window.definition.name);
  // The on-release action still finds the window and its controls.
  if (window.definition.onRelease) window.definition.onRelease();
  if (windowUnderDefinitionState().get() == &window) windowUnderDefinitionState().reset();
  stopWindowServices(window);
  forgetWindow(window);
  if (window.widget) {
    window.widget->hide();
    window.widget->deleteLater();
  }
  if (window.quitModalLoop) window.quitModalLoop();
}

void releaseWindow(const std::string& window) {
  auto state = findWindowState(window);
  if (!state) return;
  if (state->definition.kind == WindowKind::Main) releaseAllWindows();
  releaseWindowState(*state);
}

void releaseAllWindows() {
  // Children first, the main window last.
  while (!liveWindows().empty()) releaseWindowState(*liveWindows().back());
  tables::DBCLOSEALL();
  rt::endProcess(0);
}

void resetWindows() {
  while (!liveWindows().empty()) {
    auto window = liveWindows().back();
    window->definition.onRelease = nullptr;
    releaseWindowState(*window);
  }
  windowUnderDefinitionState().reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void requestInteractiveClose(WindowState& window) {
  auto keepAlive = findWindowState(window.definition.name);
  if (window.definition.onInteractiveClose) window.definition.onInteractiveClose();
  if (window.released) return;
  const bool isMain = window.definition.kind == WindowKind::Main;
  bool close = true;
  switch (interactiveClose()) {
    case 0:
      msgStop(toolkitTexts().closeRefused);
      close = false;
      break;
    case 2: close = msgYesNo(toolkitTexts().closeQuestion); break;
    case 3: close = !isMain || msgYesNo(toolkitTexts().closeQuestion); break;
    default: break;
  }
  if (close) releaseWindow(window.definition.name);
}

}  // namespace gui
