/*
 * Implements the host's window operations: object wrappers over window states, methods dispatched
 * by name, showing, activation with its message loops, key bindings and release. Most operations
 * look up their window through existingWindow, so an unknown name throws a toolkit error that
 * names the operation. Every release goes through releaseWindowState. It marks the window
 * released, runs its on-release action while the window can still be found, stops its services,
 * drops it from the table, and then hands its owned windows on before the widget is deleted later.
 * Releasing the main window releases every window.
 */
#include "gui/windows.h"

#include <QApplication>
#include <QScreen>

#include "gui/application.h"
#include "gui/event_guard.h"
#include "gui/key_names.h"
#include "gui/message_box.h"
#include "gui/status_bar.h"
#include "gui/widgets.h"
#include "gui/window_state.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace gui {

namespace {

// These are the type names the host sees; a value outside the enum gives an empty string.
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

// Same as for controls; an unknown value gives an empty string.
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
  // The walk starts after the window itself and stops when the chain comes back to it. The
  // window() test skips controls of other top-level windows that share the chain.
  QWidget* candidate = window->nextInFocusChain();
  while (candidate && candidate != window) {
    if (candidate->window() == window && candidate->isEnabled() && candidate->isVisibleTo(window) &&
        (candidate->focusPolicy() & Qt::TabFocus))
      return candidate;
    candidate = candidate->nextInFocusChain();
  }
  return nullptr;
}

// After stop no tick runs, not even one already due. Deleting through the QPointer also nulls it,
// so a second call finds no icon.
void stopWindowServices(WindowState& window) {
  for (ControlState& control : window.controls)
    if (control.timer) control.timer->stop();
  window.keys.clear();
  if (window.trayIcon) {
    window.trayIcon->hide();
    delete window.trayIcon.data();
  }
}

// Qt deletes a window with its owner: the windows a released window owns
// pass to its own owner and stay as they were.
void handOverOwnedWindows(QWidget* owner) {
  // Qt hides a widget whose parent changes, hence the show again. Passing the widget's own flags
  // keeps it a top-level window.
  for (auto& window : liveWindows()) {
    QWidget* owned = window->widget;
    if (!owned || owned->parentWidget() != owner) continue;
    const bool visible = owned->isVisible();
    owned->setParent(owner->parentWidget(), owned->windowFlags());
    if (visible) owned->show();
  }
}

// Erasing may drop the last shared_ptr to the state, so callers hold their own reference first.
void forgetWindow(WindowState& window) {
  auto& windows = liveWindows();
  for (auto it = windows.begin(); it != windows.end(); ++it)
    if (it->get() == &window) {
      windows.erase(it);
      break;
    }
}

}  // namespace

// The focus holder is read before show, so a control that held the focus before the window was
// hidden gets it back. The frame is fitted right after show, and the status bar is placed last,
// once the layout is settled.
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

Window::Window(std::shared_ptr<WindowState> state) : state_(std::move(state)) {}
const std::string& Window::name() const { return state_->definition.name; }
WindowKind Window::kind() const { return state_->definition.kind; }
bool Window::released() const { return state_->released; }

// An unknown control, or any control of a released window, gives an empty value. The Control keeps
// the window state alive and uses the control's stored name, not the one asked for.
rt::Value Window::control(const std::string& name) const {
  if (state_->released || !state_->control(name)) return {};
  return rt::Value(rt::ObjectRef(std::make_shared<Control>(state_, state_->control(name)->name)));
}

Control::Control(std::shared_ptr<WindowState> window, std::string name)
    : window_(std::move(window)), name_(std::move(name)) {}
// A button gives "TBUTTON"; a control no longer found gives just "T".
std::string Control::className() const {
  std::string qualified(1, 'T');
  qualified += kind();
  return qualified;
}
std::string Control::kind() const {
  ControlState* control = window_->control(name_);
  return control ? kindName(control->kind) : "";
}

// Unlike getExistingFormObject, an unknown name gives an empty value, not an error.
rt::Value getFormObject(const std::string& window) {
  auto state = findWindowState(window);
  return state ? rt::Value(rt::ObjectRef(std::make_shared<Window>(state))) : rt::Value();
}

// The lookup is only there to throw for an unknown name before building the object.
rt::Value getExistingFormObject(const std::string& window) {
  existingWindow(window, "GETEXISTINGFORMOBJECT");
  return getFormObject(window);
}

// Both names are checked first, so only a known control reaches Window::control.
rt::Value getExistingControlObject(const std::string& control, const std::string& window) {
  WindowState& state = existingWindow(window, "GETEXISTINGCONTROLOBJECT");
  existingControl(state, control, "GETEXISTINGCONTROLOBJECT");
  return Window(findWindowState(window)).control(control);
}

bool isWindowDefined(const std::string& window) { return findWindowState(window) != nullptr; }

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

// An empty control name after rt::ALLTRIM addresses the window itself. The method name is
// upper-cased, so "show" works like "SHOW".
void doMethod(const std::string& window, const std::string& control, const std::string& method) {
  WindowState& state = existingWindow(window, "DOMETHOD");
  const std::string name = upperName(method);
  if (rt::ALLTRIM(control).empty()) {
    WindowWidget* widget = state.widget;
    if (name == "CENTER") {
      const QRect screen = QGuiApplication::primaryScreen()->geometry();
      const QRect frame = widget->frameGeometry();
      // The frame is centred on the primary screen; for a screen 1920 wide and a frame 801 wide, x
      // is (1920 - 801 - 1) / 2 = 559.
      widget->move((screen.width() - frame.width() - 1) / 2, (screen.height() - frame.height() - 1) / 2);
    } else if (name == "SHOW") {
      showWindow(state);
      // Pending messages are processed so the window is drawn before control returns to the host.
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
  // The window is activated only if shown, and a text box selects its whole text, as it would
  // after a Tab.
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
    const std::string released = upperName(target.name);
    std::erase_if(state.controls, [&](const ControlState& c) { return upperName(c.name) == released; });
  } else {
    toolkitError("Method " + method + " unknown for " + window + "." + control, "DOMETHOD");
  }
}

// Right and bottom are left plus width and top plus height: a frame at 10 with width 100 gives
// right 110.
Rect windowRect(const std::string& window) {
  const QRect frame = existingWindow(window, "GETWINDOWRECT").widget->frameGeometry();
  return Rect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

Rect controlRect(const std::string& window, const std::string& control) {
  WindowState& state = existingWindow(window, "GETCONTROLRECT");
  ControlState& target = existingControl(state, control, "GETCONTROLRECT");
  // A control without a widget, such as a timer, gives Rect{0, 0, 0, 0}.
  const QRect rect = target.widget ? target.widget->geometry() : QRect();
  return Rect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// Every name is checked before any window shows, so an unknown name throws with nothing shown.
// Without noWait, the first unreleased modal window in the list runs a loop until its release
// calls quitModalLoop. If there is no such window, a main window in the list runs a loop whose
// quit is not kept. Otherwise pending messages are just processed.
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

// An unknown key name is reported through rt::argumentError. An empty action removes the binding,
// and a new one replaces any binding of the same upper-case name.
void defineAnyKey(const std::string& window, const std::string& key, Action action) {
  WindowState& state = existingWindow(window, "_DEFINEANYKEY");
  const std::optional<QKeyCombination> combination = keyCombination(key);
  if (!combination) return rt::argumentError("_DEFINEANYKEY", "unknown key name " + key);
  const std::string name = upperName(key);
  if (!action) {
    state.keys.erase(name);
    return;
  }
  state.keys[name] = WindowState::KeyBinding{*combination, std::move(action)};
}

// The released flag is set first, so a release started again from inside onRelease returns at
// once. keepAlive holds the state after forgetWindow drops the table's reference. Calling
// quitModalLoop last ends a modal loop waiting on this window only after the cleanup is done.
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
    handOverOwnedWindows(window.widget);
    window.widget->hide();
    window.widget->deleteLater();
  }
  if (window.quitModalLoop) window.quitModalLoop();
}

// An unknown name does nothing. For the main window, releaseAllWindows already releases it, so the
// call that follows returns at once.
void releaseWindow(const std::string& window) {
  auto state = findWindowState(window);
  if (!state) return;
  if (state->definition.kind == WindowKind::Main) releaseAllWindows();
  releaseWindowState(*state);
}

void releaseAllWindows() {
  // Children first, the main window last.
  while (!liveWindows().empty()) releaseWindowState(*liveWindows().back());
  // The application ends only after every window has been released.
  endApplication();
}

// Clearing onRelease first means no host action runs. Sending the DeferredDelete events deletes at
// once the widgets that deleteLater queued.
void resetWindows() {
  while (!liveWindows().empty()) {
    auto window = liveWindows().back();
    window->definition.onRelease = nullptr;
    releaseWindowState(*window);
  }
  windowUnderDefinitionState().reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// keepAlive holds the state, since the host's action may release the window. Mode 0 refuses with a
// message, 2 always asks, and 3 asks only for the main window. Any other mode closes without
// asking.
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
