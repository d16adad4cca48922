// Actions run from inside Qt's event handling, where an exception must not
// cross Qt's frames. Each action is a boundary: a run-time error it throws
// goes to the error handler there (rt::settleCaught). What comes out of the
// handler (rt::ProcessEnded of a fatal error or of the program's end, or an
// error a test's handler throws back) is kept, every loop the toolkit is
// running is asked to quit, and the exception is thrown again where the
// toolkit's call returns to its caller (activateWindow, processMessages, a
// message box). Internal to the toolkit.
#pragma once

#include <functional>

namespace gui {

// Runs `fn`; a run-time error goes to the handler, and an exception that
// comes out is kept instead of thrown. A settled error ends the action
// only. A standard exception that is no run-time error is first made a
// fatal error (log entry, stop box, exit code 1). Once one is kept, further
// guarded calls do nothing until it is thrown again.
void runGuarded(const std::function<void()>& fn);

// Throws the kept exception, if any, and forgets it.
void rethrowPending();

// True while an exception is kept.
bool hasPending();

// A running loop registers how it is quit, for as long as it runs.
class LoopRegistration {
 public:
  explicit LoopRegistration(std::function<void()> quit);
  ~LoopRegistration();
  LoopRegistration(const LoopRegistration&) = delete;
  LoopRegistration& operator=(const LoopRegistration&) = delete;

 private:
  std::function<void()> quit_;
};

// Runs a nested event loop until `quit` is called (the returned function
// ends it) or a guarded exception is kept; then rethrows it.
void runLoop(const std::function<void(std::function<void()> quit)>& started);

}  // namespace gui
