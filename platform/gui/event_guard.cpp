#include "gui/event_guard.h"

#include <QEventLoop>
#include <exception>
#include <vector>

#include "runtime/error.h"

namespace gui {

namespace {

std::exception_ptr& pendingSlot() {
  static std::exception_ptr pending;
  return pending;
}

std::vector<std::function<void()>*>& loops() {
  static std::vector<std::function<void()>*> running;
  return running;
}

void quitAllLoops() {
  // A copy: quitting may unregister while we walk.
  std::vector<std::function<void()>*> running = loops();
  for (auto* quit : running) (*quit)();
}

void keep(std::exception_ptr exception) {
  pendingSlot() = std::move(exception);
  quitAllLoops();
}

}  // namespace

void runGuarded(const std::function<void()>& fn) {
  if (pendingSlot() || !fn) return;
  try {
    try {
      fn();
    } catch (rt::Error& error) {
      // An action is a boundary: its error reaches the handler here, while
      // the windows it acted on are still shown.
      rt::settleCaught(error, "window action");
    }
  } catch (const rt::Error&) {
    keep(std::current_exception());
  } catch (const std::exception& unexpected) {
    // A failure that is no run-time error still ends the program the
    // run time's way: log entry, stop box, exit code 1.
    try {
      rt::fatalError(rt::Error(unexpected.what(), "window action"));
    } catch (...) {
      keep(std::current_exception());
    }
  } catch (...) {
    keep(std::current_exception());
  }
}

void rethrowPending() {
  if (std::exception_ptr pending = pendingSlot()) {
    pendingSlot() = nullptr;
    std::rethrow_exception(pending);
  }
}

bool hasPending() { return bool(pendingSlot()); }

// Loops nest, so registrations end in the reverse order of their start.
LoopRegistration::LoopRegistration(std::function<void()> quit) : quit_(std::move(quit)) {
  loops().push_back(&quit_);
}

LoopRegistration::~LoopRegistration() { loops().pop_back(); }

void runLoop(const std::function<void(std::function<void()> quit)>& started) {
  QEventLoop loop;
  bool quitted = false;
  auto quit = [&loop, &quitted] {
    quitted = true;
    loop.quit();
  };
  {
    LoopRegistration registration(quit);
    started(quit);
    if (!quitted && !hasPending()) loop.exec();
  }
  rethrowPending();
}

}  // namespace gui
