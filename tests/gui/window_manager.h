// A real window manager as a user meets it (the tests run under Xvfb and
// twm, see with_window_manager.sh): asking it to close a window the way
// Alt+F4 does. Tests wait for its part with processUntil.
#pragma once

#include <QProcess>
#include <QWidget>

#include "support/process_until.h"

namespace window_manager {

// Gives the window the keyboard focus and presses Alt+F4 on the display's
// keyboard; the window manager takes the key and sends the window its close
// request (WM_DELETE_WINDOW). Returns once the keys are pressed, before the
// program has seen the request.
inline bool pressAltF4(QWidget* window) {
  const QString id = QString::number(window->winId());
  return QProcess::execute("xdotool", {"windowfocus", "--sync", id, "key", "--clearmodifiers", "alt+F4"}) == 0;
}

}  // namespace window_manager
