/*
 * Looks up windows and controls by name, runs key bindings and raises the toolkit's errors. Names
 * on both sides go through upperName before comparing, and every search is linear with the first
 * match winning. Errors are rt::Error objects with subsystem "GUI" that carry the operation's
 * name. The window table and the window under definition are function-local statics, built on
 * first use.
 */
#include "gui/window_state.h"

#include <QApplication>

#include "gui/event_guard.h"
#include "gui/status_bar.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace gui {

// Every name comparison in the toolkit goes through this form, so window, control and key names
// match however the host cased them.
std::string upperName(const std::string& name) { return rt::UPPER(rt::ALLTRIM(name)); }

ControlState* WindowState::control(const std::string& name) {
  const std::string wanted = upperName(name);
  for (ControlState& c : controls)
    if (upperName(c.name) == wanted) return &c;
  return nullptr;
}

// The first status bar control found is taken; the cast relies on a StatusBar control's widget
// being a StatusBarWidget. This returns null when there is none or its widget is already deleted.
StatusBarWidget* WindowState::statusBar() {
  for (ControlState& c : controls)
    if (c.kind == ControlKind::StatusBar) return static_cast<StatusBarWidget*>(c.widget.data());
  return nullptr;
}

// With keysEnabled off, nothing runs and the caller's own key handling goes on. The keypad
// modifier is dropped before comparing, so a keypad key matches a binding stored without it.
// Bindings are scanned in map order by name.
bool WindowState::runKeyBinding(QKeyCombination key) {
  if (!keysEnabled) return false;
  const QKeyCombination plain(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
  for (auto& [name, binding] : keys)
    if (binding.key == plain) {
      runGuarded(binding.action);
      return true;
    }
  return false;
}

std::vector<std::shared_ptr<WindowState>>& liveWindows() {
  static std::vector<std::shared_ptr<WindowState>> windows;
  return windows;
}

std::shared_ptr<WindowState> findWindowState(const std::string& name) {
  const std::string wanted = upperName(name);
  for (auto& window : liveWindows())
    if (upperName(window->definition.name) == wanted) return window;
  return nullptr;
}

// Always throws, so callers such as existingWindow never go on past an unknown name.
void toolkitError(const std::string& description, const std::string& operation) {
  rt::Error error(description, operation);
  error.subsystem = "GUI";
  throw error;
}

void requireInitialized(const char* operation) {
  if (!qApp) toolkitError("Window toolkit not initialised", operation);
}

// The returned reference stays valid only while the window is in liveWindows, whose shared_ptr
// keeps it alive.
WindowState& existingWindow(const std::string& name, const char* operation) {
  auto window = findWindowState(name);
  if (!window) {
    toolkitError("Window " + name + " not defined", operation);
  }
  return *window;
}

// The message reads, for example, "Control OK of MAIN not defined".
ControlState& existingControl(WindowState& window, const std::string& name, const char* operation) {
  ControlState* control = window.control(name);
  if (!control) {
    const std::string description = "Control " + name + " of " + window.definition.name + " not defined";
    toolkitError(description, operation);
  }
  return *control;
}

std::shared_ptr<WindowState>& windowUnderDefinitionState() {
  static std::shared_ptr<WindowState> current;
  return current;
}

}  // namespace gui
