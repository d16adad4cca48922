// Defined windows and controls at run time: finding them by name, their
// run-time objects, calling their methods, activating windows and running
// the message loop, key bindings and release. Their properties are read and
// set through gui/properties.h.
//
// Names are compared without regard to case. An unknown window or control
// named to any call of this unit other than isWindowDefined() and
// getFormObject() is a run-time error of subsystem "GUI" ("... not
// defined") thrown to the caller's boundary, which the standard handler
// makes fatal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/definitions.h"
#include "runtime/value.h"

namespace gui {

class WindowState;

// The run time's object for a window; it stays valid after the window is
// released (then released() is true and every property access is an error).
class Window : public rt::Object {
 public:
  explicit Window(std::shared_ptr<WindowState> state);
  std::string className() const override { return "TFORM"; }
  const std::string& name() const;
  WindowKind kind() const;
  bool released() const;
  // The control of that name as a run-time object, or NIL.
  rt::Value control(const std::string& name) const;

 private:
  std::shared_ptr<WindowState> state_;
};

// The run time's object for a control.
class Control : public rt::Object {
 public:
  Control(std::shared_ptr<WindowState> window, std::string name);
  std::string className() const override;
  const std::string& name() const { return name_; }
  // "LABEL", "TEXT", "NUMTEXT", "BUTTON", "FRAME", "HYPERLINK",
  // "MESSAGEBAR", "TIMER".
  std::string kind() const;

 private:
  std::shared_ptr<WindowState> window_;
  std::string name_;
};

// GETFORMOBJECT: the window object, or NIL when no window has that name.
rt::Value getFormObject(const std::string& window);
// GETEXISTINGFORMOBJECT: the window object; an unknown name is an error.
rt::Value getExistingFormObject(const std::string& window);
// GETEXISTINGCONTROLOBJECT: the control object; unknown names are errors.
rt::Value getExistingControlObject(const std::string& control, const std::string& window);

// True while a window of that name is defined and not released.
bool isWindowDefined(const std::string& window);

// "MAIN", "MODAL" or "CHILD".
std::string windowKind(const std::string& window);
// The control's kind as Control::kind() gives it.
std::string controlKind(const std::string& window, const std::string& control);
// Names of the window's controls in creation order (also while the window
// is under definition).
std::vector<std::string> controlNames(const std::string& window);

// DOMETHOD. Window methods (empty control): "Center" (left edge becomes
// (screen width - outer width - 1) / 2, top edge likewise, whole pixels),
// "Show" (shows and activates it, then lets waiting messages run), "Hide",
// "Release", "SetFocus" (activates it). Control methods: "SetFocus" (a text
// box then has its whole text selected), "Show", "Hide", "Release" (the
// control is removed). An unknown method is a run-time error.
void doMethod(const std::string& window, const std::string& control, const std::string& method);

// The outer rectangle of a window in screen pixels (GETWINDOWRECT).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
Rect windowRect(const std::string& window);
// A control's rectangle in pixels of its window's client area, as
// left, top, right, bottom (right = left + width).
Rect controlRect(const std::string& window, const std::string& control);

// _ACTIVATEWINDOW. Shows the windows named (laid out, the focus on the
// control that holds it or else the first tab stop). A list holding the main
// window runs the message loop, which ends only when the process ends. A
// list holding a modal window runs a nested loop until that window is
// released, then returns; other windows' input is blocked meanwhile, timers
// keep ticking. With noWait, or for child windows only, it returns at once.
// An error or process end raised inside an action comes out of this call.
void activateWindow(const std::vector<std::string>& windows, bool noWait = false);

// _DEFINEANYKEY: binds a key of a window to an action ("ESCAPE", "RETURN",
// "F1".."F12", letters and digits, with "ALT+", "CONTROL+", "SHIFT+"
// prefixes). An empty action removes the binding. An unknown key name is a
// run-time error.
void defineAnyKey(const std::string& window, const std::string& key, Action action);

// Releases a window: its on-release action runs, its timers, hot keys and
// notification-area icon go, and it disappears; a modal window's loop
// returns. Releasing the main window releases every window instead
// (releaseAllWindows). Releasing a released window does nothing.
void releaseWindow(const std::string& window);

// RELEASEALLWINDOWS: releases every window (each on-release action runs),
// removes the notification-area icons, then ends the program
// (endApplication: every table closed, exit code 0).
[[noreturn]] void releaseAllWindows();

// Forgets every window, released or not, without ending the process; for
// tests between cases.
void resetWindows();

}  // namespace gui
