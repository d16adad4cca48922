// Plays the user's part in modal windows: each step waits until its window
// is shown, then runs inside the toolkit's guard, so that a test can queue
// what a person would do before it calls the procedure that waits. Steps
// run in the order queued; a step that opens another modal window lets the
// next step run inside that window's loop. The one way tests answer the
// toolkit's windows, its message boxes and the dialogs Qt shows for it.
//
// A fault must fail the test, never hang it: when a generous deadline
// passes without a step running, every window the driver waits for or has
// answered that is still open fails the test and is closed, so that the
// procedure's wait returns; the watch goes on for as long as the driver
// lives. A loaded machine is slow, never that slow.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/event_guard.h"
#include "gui/windows.h"

class WindowDriver {
 public:
  explicit WindowDriver(std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] { tick(); });
    poll_.start();
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(deadline);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] { giveUp(); });
    watchdog_.start();
  }

  // Runs `step` once toolkit window `window` is defined and shown.
  void when(std::string window, std::function<void()> step) {
    queueWindow(std::move(window), false, std::move(step));
  }

  // Runs `step` once toolkit window `window` is defined, shown and the
  // active window, so that the keys the step types reach it.
  void whenActive(std::string window, std::function<void()> step) {
    queueWindow(std::move(window), true, std::move(step));
  }

  // Runs `step` on the active modal dialog once it is one of class Dialog:
  // a dialog Qt itself shows for the toolkit, such as its file dialog.
  template <class Dialog>
  void whenDialog(std::function<void(Dialog&)> step) {
    queue({"the dialog", [] { return static_cast<QWidget*>(qobject_cast<Dialog*>(QApplication::activeModalWidget())); },
           true, [step](QWidget& dialog) { step(static_cast<Dialog&>(dialog)); },
           [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); }});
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
  struct Step {
    std::string what;
    std::function<QWidget*()> open;  // the window while it is open, else nullptr
    bool active;                     // also wait until it is the active window
    std::function<void(QWidget&)> run;
    std::function<void(QWidget&)> close;  // as the deadline closes it
  };

  void queueWindow(std::string window, bool active, std::function<void()> step) {
    queue({"window " + window,
           [window] { return gui::isWindowDefined(window) ? shownWindow(window) : nullptr; }, active,
           [step](QWidget&) { step(); }, [window](QWidget&) { gui::runGuarded([&] { gui::releaseWindow(window); }); }});
  }

  void queue(Step step) {
    watched_.push_back(step);
    steps_.push_back(std::move(step));
  }

  void tick() {
    if (steps_.empty()) return;
    QWidget* window = steps_.front().open();
    if (!window || (steps_.front().active && QApplication::activeWindow() != window)) return;
    auto run = std::move(steps_.front().run);
    steps_.pop_front();
    watchdog_.start();
    // Run outside this timer's own event: a step that opens a modal window
    // waits in it, and Qt does not fire a timer again while its event is
    // being handled.
    QTimer::singleShot(0, [run, window = QPointer<QWidget>(window)] {
      if (!window) {
        ADD_FAILURE() << "a window closed before its step ran";
        return;
      }
      gui::runGuarded([&] { run(*window); });
    });
  }

  void giveUp() {
    // The last queued is the innermost of nested windows: close it first.
    for (auto step = watched_.rbegin(); step != watched_.rend(); ++step) {
      if (QWidget* window = step->open()) {
        ADD_FAILURE() << step->what << " was still open";
        step->close(*window);
      }
    }
    if (!steps_.empty() && !reportedPending_) {
      ADD_FAILURE() << steps_.front().what << " was never ready for its step";
      reportedPending_ = true;
    }
    // Closing one window may let the procedure open the next one.
    watchdog_.start();
  }

  QTimer poll_;
  QTimer watchdog_;
  std::deque<Step> steps_;
  std::vector<Step> watched_;
  bool reportedPending_ = false;
};
