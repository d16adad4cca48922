// Plays the user's part in modal windows: each step waits until its window
// is defined and shown, then runs inside the toolkit's guard, so that a test
// can queue what a person would do before it calls the procedure that
// waits. Steps run in the order queued; a step that opens another modal
// window lets the next step run inside that window's loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "gui/event_guard.h"
#include "gui/windows.h"

class WindowDriver {
 public:
  WindowDriver() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
  }

  // Runs `step` once window `window` is shown.
  void when(std::string window, std::function<void()> step) {
    steps_.emplace_back(std::move(window), std::move(step));
  }

  // True when every queued step ran.
  bool done() const { return steps_.empty(); }

  // The top-level widget of a shown window, or nullptr.
  static QWidget* shownWindow(const std::string& window) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->objectName().compare(QString::fromStdString(window), Qt::CaseInsensitive) == 0)
        return top;
    return nullptr;
  }

 private:
  void tick() {
    if (steps_.empty()) return;
    const std::string window = steps_.front().first;
    if (!gui::isWindowDefined(window) || !shownWindow(window)) return;
    auto step = std::move(steps_.front().second);
    steps_.pop_front();
    // Run outside this timer's own event: a step that opens a modal window
    // waits in it, and Qt does not fire a timer again while its event is
    // being handled.
    QTimer::singleShot(0, [step] { gui::runGuarded(step); });
  }

  QTimer timer_;
  std::deque<std::pair<std::string, std::function<void()>>> steps_;
};
