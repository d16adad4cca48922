// What the toolkit keeps of each defined window and control, and the
// table of windows by name. Internal to the toolkit.
#pragma once

#include <QPointer>
#include <QKeyCombination>
#include <QSystemTrayIcon>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/definitions.h"
#include "gui/timers.h"

namespace gui {

class StatusBarWidget;

enum class ControlKind { Label, TextBox, NumericBox, Button, GroupBox, Hyperlink, StatusBar, Timer };

struct ControlState {
  std::string name;
  ControlKind kind = ControlKind::Label;
  QPointer<QWidget> widget;        // none for a timer
  std::unique_ptr<Timer> timer;    // a timer's
  Action action;                   // a button's or hyperlink's click
};

class WindowWidget;

class WindowState {
 public:
  WindowSpec definition;
  QPointer<WindowWidget> widget;
  std::vector<ControlState> controls;         // creation order
  struct KeyBinding {
    QKeyCombination key;
    Action action;
  };
  std::map<std::string, KeyBinding> keys;     // by upper-case key name
  bool keysEnabled = true;                    // off after a fatal error

  // Runs the binding of this key press, if any; true when one ran.
  bool runKeyBinding(QKeyCombination key);
  QPointer<QSystemTrayIcon> trayIcon;
  std::string trayToolTip;                    // as the host gave it
  bool released = false;
  std::function<void()> quitModalLoop;        // while its modal loop runs

  ControlState* control(const std::string& name);
  StatusBarWidget* statusBar();
};

// The live windows by upper-case name, in definition order.
std::vector<std::shared_ptr<WindowState>>& liveWindows();
std::shared_ptr<WindowState> findWindowState(const std::string& name);
// The window of that name; an unknown one is a run-time error.
WindowState& existingWindow(const std::string& name, const char* operation);
// The control of that window; an unknown one is a run-time error.
ControlState& existingControl(WindowState& window, const std::string& name, const char* operation);

// The window under definition, or nullptr.
std::shared_ptr<WindowState>& windowUnderDefinitionState();

// Throws a run-time error of the toolkit; it allows no default, so it is
// fatal at the caller's boundary.
[[noreturn]] void toolkitError(const std::string& description, const std::string& operation);

std::string upperName(const std::string& name);

// Widgets need the QApplication of initialize(); without it a run-time
// error names the operation instead of Qt aborting the process.
void requireInitialized(const char* operation);

}  // namespace gui

namespace gui {

// The close box of a window was used: its own interactive-close action
// runs, then, when that did not release it, the interactive close mode
// decides.
void requestInteractiveClose(WindowState& window);

// Shows a window laid out and active, the focus on the control that holds
// it or else on its first tab stop, its status bar at the bottom.
void showWindow(WindowState& window);

// Releases one window (not the process end of the main window).
void releaseWindowState(WindowState& window);

// The toolkit's own texts in the language loaded by initMessages().
struct ToolkitTexts {
  std::string closeQuestion;
  std::string closeRefused;
  std::string yes;
  std::string no;
  std::string ok;
  std::string errorTitle;
};
const ToolkitTexts& toolkitTexts();

}  // namespace gui
