/*
 * Checks that the run time's date and time readers and its pause use whichever clock the host has
 * in force. A manual clock installed through host::Override drives DATE, TIME and SECONDS across
 * the midnight that ends a leap day, and a pause moves that clock instead of waiting. The last
 * test uses the default clock and only checks that its reading falls between two system_clock
 * readings.
 */
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "host/host.h"
#include "runtime/dates.h"
#include "support/manual_clock.h"

namespace {

using std::chrono::milliseconds;

// Two seconds before a leap day ends.
const auto kLateOnLeapDay = ManualClock::localTime(2024, 2, 29, 23, 59, 58);

TEST(ClockTest, TodayAndTheTimeOfDayAreReadFromTheClockInForce) {
  ManualClock clock(kLateOnLeapDay);
  host::Override inForce({.clock = &clock});
  struct Reading {
    milliseconds after;  // since the clock started
    const char* date;  // DTOS
    const char* time;
    double seconds;
  };
  // The clock starts at 23:59:58, which is 86398 seconds into the day. At 2250 ms it reads
  // 00:00:00.25 on 1 March, so the date rolls over and SECONDS keeps the quarter second past
  // midnight.
  const Reading readings[] = {
      {milliseconds(0), "20240229", "23:59:58", 86398},
      {milliseconds(1250), "20240229", "23:59:59", 86399.25},
      {milliseconds(2250), "20240301", "00:00:00", 0.25},
  };
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.time);
    // Advances by the wanted offset minus the time already elapsed, so each reading stands at its
    // absolute offset. After 0 ms it moves 1250 ms, then only 1000 ms more to reach 2250.
    clock.advance(reading.after - std::chrono::duration_cast<milliseconds>(clock.elapsed()));
    EXPECT_EQ(rt::DTOS(rt::DATE()), reading.date);
    EXPECT_EQ(rt::TIME(), reading.time);
    EXPECT_DOUBLE_EQ(rt::SECONDS(), reading.seconds);
  }
}

TEST(ClockTest, APauseLetsItsTimePassOnTheClockInForce) {
  ManualClock clock;
  host::Override inForce({.clock = &clock});
  const auto start = rt::clock().steadyNow();
  rt::pause(0.5);
  EXPECT_EQ(rt::clock().steadyNow() - start, milliseconds(500));
  // The test expects zero and negative pauses to leave the clock alone, so elapsed stays at the
  // 500 ms of the first pause.
  for (double none : {0.0, -1.0}) rt::pause(none);
  EXPECT_EQ(clock.elapsed(), milliseconds(500));
}

TEST(ClockTest, TheSystemsClockTellsTheSystemsTime) {
  const auto before = std::chrono::system_clock::now();
  const auto read = rt::clock().wallNow();
  EXPECT_LE(before, read);
  EXPECT_LE(read, std::chrono::system_clock::now());
}

}  // namespace
