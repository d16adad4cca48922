/*
 * Tracks which window boxes and modal windows open over. Each defined window reports its
 * activations through noteActivation, kept in a guarded pointer; the two lookups then try Qt's
 * active window, the last activated defined window, then the first shown main window, taking each
 * only if it is still shown.
 */
#include "gui/window_owner.h"

#include <QApplication>
#include <QPointer>

#include "gui/widgets.h"
#include "gui/window_state.h"

namespace gui {

namespace {

// A QPointer turns null once its window is deleted, so a released window is never handed back from
// here.
QPointer<WindowWidget>& lastActivated() {
  static QPointer<WindowWidget> window;
  return window;
}

bool shown(const QWidget* window) { return window && window->isVisible(); }

// Windows are searched in definition order, so the first shown main window wins.
WindowWidget* shownMainWindow() {
  for (auto& window : liveWindows())
    if (window->definition.kind == WindowKind::Main && shown(window->widget)) return window->widget;
  return nullptr;
}

}  // namespace

void noteActivation(WindowWidget* window) { lastActivated() = window; }

QWidget* activeWindow() {
  if (QWidget* active = QApplication::activeWindow(); shown(active)) return active;
  return activeDefinedWindow();
}

WindowWidget* activeDefinedWindow() {
  if (auto* active = dynamic_cast<WindowWidget*>(QApplication::activeWindow()); shown(active)) return active;
  if (shown(lastActivated())) return lastActivated();
  return shownMainWindow();
}

}  // namespace gui
