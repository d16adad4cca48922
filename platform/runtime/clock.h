// The program's clock: the steady time that measures waits and deadlines,
// the wall time that tells the date and the time of day, and the sleep that
// lets time pass. Everything in the platform that waits or tells the time
// asks clock(), so that a test can put in a clock of its own, let seconds
// pass at once and read them exactly.
//
// Not covered: timings that hold between programs on the machine (how long
// another program's writes may be trusted to be absent) stay on the
// system's clock, since no test clock moves another process.
#pragma once

#include <chrono>
#include <ctime>

namespace rt {

class Clock {
 public:
  virtual ~Clock() = default;

  // A time that never goes back; only differences between two readings mean
  // anything.
  virtual std::chrono::steady_clock::time_point steadyNow();
  // The date and time of day, as the system keeps it.
  virtual std::chrono::system_clock::time_point wallNow();
  // Returns once `span` has passed; the calling thread does nothing
  // meanwhile (no window message is handled). Nothing for zero or less.
  virtual void sleep(std::chrono::nanoseconds span);
};

// The clock in force: the system's own unless another was set.
Clock& clock();

// The clock's wall time broken down in the local time zone.
std::tm localNow();

// Puts `clock` in force (null: the system's own again); returns the one it
// replaced (null when the system's was in force). `clock` must stay alive
// while in force. The host unit is the way in (host/host.h): tests put
// their clock in with host::Override.
Clock* setClock(Clock* clock);

}  // namespace rt
