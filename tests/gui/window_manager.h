// A real window manager as a user meets it (the tests run under Xvfb and
// twm, see with_window_manager.sh): waiting until it has done its part, and
// asking it to close a window the way Alt+F4 does.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <functional>

#include "gui/application.h"

namespace window_manager {

// Lets window messages run until `done` holds; true when it does. The
// deadline is generous: the window manager and the program share a loaded
// machine.
inline bool processUntil(const std::function<bool()>& done, int deadlineMs = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < deadlineMs) gui::processMessages();
  return done();
}

// Gives the window the keyboard focus and presses Alt+F4 on the display's
// keyboard; the window manager takes the key and sends the window its close
// request (WM_DELETE_WINDOW). Returns once the keys are pressed, before the
// program has seen the request.
inline bool pressAltF4(QWidget* window) {
  const QString id = QString::number(window->winId());
  return QProcess::execute("xdotool", {"windowfocus", "--sync", id, "key", "--clearmodifiers", "alt+F4"}) == 0;
}

}  // namespace window_manager
