// Waiting on a condition while the window toolkit runs: the one way tests
// of windows wait, so that a loaded machine makes them slower, never red.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "gui/application.h"

// Lets window messages run, timer ticks among them, with a short sleep
// between rounds, until `done` holds; true when it does. The deadline only
// keeps a fault from hanging the run: it is generous, since the tests share
// the machine with builds and other tests.
inline bool processUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + deadline;
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    gui::processMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// Lets messages run for `span`, as a host idling in its loop would: for
// checking that something does not happen.
inline void processFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  processUntil([&] { return std::chrono::steady_clock::now() >= end; }, span + std::chrono::seconds(1));
}
