/*
 * Holds the clock in force as a pointer that stays null while the system's own, a function-local
 * static, serves; the base methods read the standard steady and system clocks.
 */
#include "runtime/clock.h"

#include <thread>
#include <utility>

namespace rt {

namespace {

Clock& systemClock() {
  static Clock system;
  return system;
}

Clock* inForce = nullptr;

}  // namespace

std::chrono::steady_clock::time_point Clock::steadyNow() { return std::chrono::steady_clock::now(); }

std::chrono::system_clock::time_point Clock::wallNow() { return std::chrono::system_clock::now(); }

void Clock::sleep(std::chrono::nanoseconds span) {
  if (span > std::chrono::nanoseconds::zero()) std::this_thread::sleep_for(span);
}

Clock& clock() { return inForce ? *inForce : systemClock(); }

std::tm localNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(clock().wallNow());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// std::exchange hands back the replaced pointer, so a caller can restore it.
Clock* setClock(Clock* clock) { return std::exchange(inForce, clock); }

}  // namespace rt
