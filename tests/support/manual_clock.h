// A clock for tests that moves only when told: a sleep returns at once,
// having moved it by the time slept, and a test moves it by hand. Readings
// are exact, so a test can state how long a wait lasted without waiting.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <utility>

#include "runtime/clock.h"

class ManualClock : public rt::Clock {
 public:
  // Starts at `wall` on the wall time; the steady time starts anywhere.
  explicit ManualClock(std::chrono::system_clock::time_point wall = std::chrono::system_clock::now())
      : wallStart_(wall) {}

  std::chrono::steady_clock::time_point steadyNow() override { return steadyStart_ + elapsed_; }
  std::chrono::system_clock::time_point wallNow() override {
    return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed_);
  }
  void sleep(std::chrono::nanoseconds span) override {
    if (span > std::chrono::nanoseconds::zero()) advance(span);
  }

  // Moves both times on by `span`, then tells the watcher.
  void advance(std::chrono::nanoseconds span) {
    elapsed_ += span;
    if (watcher_) watcher_();
  }
  // How far the clock has moved since it was made.
  std::chrono::nanoseconds elapsed() const { return elapsed_; }

  // `watcher` is called after every move (one at a time; none to stop).
  void watch(std::function<void()> watcher) { watcher_ = std::move(watcher); }

  // A moment given in the local time zone, for a clock to start at.
  static std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour, int minute,
                                                         int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
  }

 private:
  const std::chrono::steady_clock::time_point steadyStart_{std::chrono::hours(1)};
  const std::chrono::system_clock::time_point wallStart_;
  std::chrono::nanoseconds elapsed_{0};
  std::function<void()> watcher_;
};
