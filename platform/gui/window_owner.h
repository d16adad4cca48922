// Which window a box or a modal window belongs to. Internal to the toolkit.
//
// A box, a modal window and Qt's own dialogs are owned by the window that
// is active when they open: the window manager keeps them above it
// (WM_TRANSIENT_FOR) and they open over it. Right after a box closes the
// window system has not yet handed the activation back (it reports it
// through events that a waiting program may not read for a while), so the
// window active last stands in for it.
#pragma once

class QWidget;

namespace gui {

class WindowWidget;

// Called by a defined window each time it becomes active.
void noteActivation(WindowWidget* window);

// The shown window the user works in, a box included; nullptr when no
// window of the program is shown.
QWidget* activeWindow();

// The shown defined window the user works in (a box's own window when a
// box is active), else the main window; nullptr when there is neither.
WindowWidget* activeDefinedWindow();

}  // namespace gui
