// Definition of windows and their controls, as a host program writes it:
// defineWindow() opens a window's definition, each define...() call adds a
// control to the window under definition (creation order is tab order),
// endWindow() closes it. A window is not shown by its definition: it is
// shown by its activation (windows.h) or by the method "Show".
//
// Names of windows and controls are Windows-1252 texts compared without
// regard to case. Every text a definition gives (captions, titles, status
// bar items, tooltips) is shown exactly as written, never taken as markup;
// only in a button's or a frame's caption does "&" mark the access key.
// Positions and sizes are pixels: a window's column and row are screen
// pixels and its width and height its outer size (frame and caption
// included); a control's column and row are pixels of its window's client
// area. Actions run on the toolkit's thread from the message loop.
//
// Every definition error (a second window or control of the same name, a
// control outside a window definition, a second main window) is a run-time
// error thrown to the caller's boundary, which the standard handler makes
// fatal.
//
// A definition is written with designated initializers that name only what
// differs from the defaults; every member has a default member initializer,
// so that nothing left out is a member left uninitialized.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/value.h"

namespace gui {

using Action = std::function<void()>;

struct Color {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// A font by its Windows name ("Arial", "Lucida Console", "Sans serif") and
// size in points. An empty name or a size of 0 takes the window's font.
// The definitions below hold one as `Font font = Font();`: with the member
// brace-initialized, GCC 12's optimizer takes its name for uninitialized on
// the road where a later member's copy throws, and says so.
struct Font {
  std::string name{};
  int size = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
};

enum class WindowKind { Main, Modal, Child };

struct WindowSpec {
  std::string name{};
  std::string title{};
  int col = 0;
  int row = 0;
  int width = 300;
  int height = 200;
  WindowKind kind = WindowKind::Child;
  // A Qt resource path (":/icons/wrench1.png") or a file path; empty: none.
  std::string icon{};
  std::optional<Color> backColor{};
  Font font = Font();          // the font of controls that name none
  // Caption bar with system menu and close box. Without it nothing the user
  // does closes the window: the window manager's close request (its menu,
  // Alt+F4) is ignored.
  bool systemMenu = true;
  bool minimizeBox = true;
  bool maximizeBox = true;
  bool sizable = true;         // false: fixed border, the size cannot change
  bool topmost = false;
  // Runs when the user uses the close box (also Alt+F4) of a window that has
  // one; when it releases the window, the interactive close mode is not
  // consulted.
  Action onInteractiveClose{};
  // Runs when the window is released, before it disappears.
  Action onRelease{};
};

// Opens the definition of a window; the controls defined until endWindow()
// go into it. Only one main window may exist. A window name already in
// use, an empty name, a second main window or a definition opened while
// another is open is a run-time error.
void defineWindow(const WindowSpec& definition);

// Closes the definition opened by defineWindow(). Without an open
// definition it is a run-time error.
void endWindow();

struct LabelSpec {
  std::string name{};
  std::string caption{};
  int col = 0;
  int row = 0;
  int width = 120;
  int height = 24;
  Font font = Font();
  std::optional<Color> fontColor{};
  std::optional<Color> backColor{};
  bool transparent = false;    // the window's colour shows behind the text
  bool centered = false;       // caption centred (else left-aligned)
  bool border = false;
  bool wrap = false;           // a long caption wraps at word boundaries
};
void defineLabel(const LabelSpec& definition);

enum class TextBoxKind {
  Plain,      // letters stay as typed
  Upper,      // letters turned to capitals as they are typed or pasted
  Numeric,    // digits only; its value is a whole number, 0 when empty
};

struct TextBoxSpec {
  std::string name{};
  int col = 0;
  int row = 0;
  int width = 120;
  int height = 24;
  TextBoxKind kind = TextBoxKind::Plain;
  rt::Value value{};           // text (number for Numeric); NIL: empty
  int maxLength = 0;           // in bytes; 0: no limit
  std::string tooltip{};
  Font font = Font();
  std::optional<Color> fontColor{};
  std::optional<Color> backColor{};
  // Runs on Enter before Enter navigation looks at the focus.
  Action onEnter{};
  Action onChange{};
};
// A text box: one line, sunken border, left-aligned, whole text selected
// when it receives the focus.
void defineTextBox(const TextBoxSpec& definition);

struct ButtonSpec {
  std::string name{};
  std::string caption{};       // "&" marks the access key
  int col = 0;
  int row = 0;
  int width = 100;
  int height = 28;
  std::string tooltip{};
  Font font = Font();
  Action action{};
};
void defineButton(const ButtonSpec& definition);

struct GroupBoxSpec {
  std::string name{};
  std::string caption{};
  int col = 0;
  int row = 0;
  int width = 200;
  int height = 100;
  Font font = Font();
  std::optional<Color> fontColor{};
  std::optional<Color> backColor{};
  bool transparent = false;
};
// A group box: a frame drawn on the window's colour; takes no focus.
void defineGroupBox(const GroupBoxSpec& definition);

struct HyperlinkSpec {
  std::string name{};
  std::string caption{};
  int col = 0;
  int row = 0;
  int width = 120;
  int height = 20;
  Font font = Font();          // drawn underlined whatever the font says
  std::optional<Color> fontColor{};  // blue when not given
  std::optional<Color> backColor{};
  Action action{};             // a click; the cursor is a hand over it
};
void defineHyperlink(const HyperlinkSpec& definition);

// The status bar ("MESSAGEBAR"): along the bottom of the client area, the
// whole width, thin border, no size grip. Its items are added between
// defineStatusBar() and endStatusBar() and numbered from 1 in that order.
// The items are placed from the right, each with its width; the first item
// takes what the others leave.
struct StatusBarSpec {
  std::string name = "StatusBar";
  Font font = Font();
};
void defineStatusBar(const StatusBarSpec& definition);

struct StatusItemSpec {
  std::string text{};
  int width = 80;
  std::string tooltip{};
  Action action{};             // a click on the item
};
void addStatusItem(const StatusItemSpec& definition);

// The keyboard indicators "Num", "Caps" and "Ins", each as wide as its text
// in the bar's font plus 36 pixels, at least 45, showing an on or off
// picture by the key's state, refreshed every 400 ms; a click toggles the
// key. Where the display offers no keyboard state (offscreen), Num and Caps
// show off and a click changes nothing; Ins is the toolkit's own insert mode.
void addStatusKeyboard();

// Today's date in the date format, fixed when the item is added.
void addStatusDate(int width = 80);

// The time of day as "hh:mm:ss" (24-hour), refreshed every second.
void addStatusClock(int width = 80, const std::string& tooltip = "Clock");

// Closes the status bar's definition.
void endStatusBar();

struct TimerSpec {
  std::string name{};
  int intervalMs = 1000;
  Action action{};
  bool enabled = true;
};
// A timer of the window under definition: runs its action every interval
// while it is enabled and the thread processes window messages. Its
// property "enabled" starts and stops it; enabling a running timer keeps
// its rhythm.
void defineTimer(const TimerSpec& definition);

struct NotifyIconSpec {
  std::string icon{};          // as WindowSpec::icon
  std::string tooltip{};
  Action action{};             // a click; none: the click does nothing
};
// The notification-area icon of the window under definition, present until
// the window is released. Where the desktop has no notification area the
// icon is silently absent. Its tooltip shows as written, markup or not;
// the window's property "notifytooltip" reads and changes it.
void defineNotifyIcon(const NotifyIconSpec& definition);

}  // namespace gui
