// The toolkit's repeating timers: timer controls and the status bar's clock
// and keyboard lamps. The timer service in force makes them; the system's
// service makes Qt timers that tick on the system's clock, and a test may
// put in one whose ticks fall due as its own clock moves on. Either way a
// tick runs from the message loop, never from inside another call.
#pragma once

#include <functional>
#include <memory>

namespace gui {

// One repeating timer, stopped when made.
class Timer {
 public:
  virtual ~Timer() = default;

  // Ticks every interval from now on; a running timer starts its rhythm
  // again from now.
  virtual void start() = 0;
  // No tick runs after this, not even one that was already due.
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
  // Milliseconds between ticks; a running timer starts its rhythm again.
  virtual void setInterval(int milliseconds) = 0;
  virtual int interval() const = 0;
};

class TimerService {
 public:
  virtual ~TimerService() = default;

  // A stopped timer that, while active, calls `tick` from the message loop
  // once for each interval that passes. The timer may be destroyed from
  // inside its own tick.
  virtual std::unique_ptr<Timer> newTimer(std::function<void()> tick);
};

// The service in force: the system's own unless another was set. Timers
// keep the service that made them.
TimerService& timerService();

// Puts `service` in force (null: the system's own again); returns the one
// it replaced (null when the system's was in force). `service` must stay
// alive while in force and while any timer it made lives. The host unit is
// the way in (host/host.h): tests put theirs in with host::Override.
TimerService* setTimerService(TimerService* service);

}  // namespace gui
