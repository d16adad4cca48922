// The toolkit's timers on a ManualClock. A tick falls due when the clock is
// moved past it and then waits, as a real timer's tick waits for a busy
// program, until window messages are next handled; it runs there, through
// the toolkit's own tick, so a test sees what the program's message loop
// would do. As with the system's timers, a timer that missed several
// intervals ticks once and keeps its rhythm from then on, and the ticks of
// several timers run in the order they fell due. A timer stopped or started
// again before its due tick runs drops it.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "gui/timers.h"
#include "host/host.h"
#include "support/manual_clock.h"

class ManualTimers : public gui::TimerService {
 public:
  explicit ManualTimers(ManualClock& clock) : clock_(clock) {
    clock_.watch([this] { postDueTicks(); });
  }
  // A timer that outlives the service (a widget left for deletion) never
  // ticks again.
  ~ManualTimers() override {
    clock_.watch(nullptr);
    for (const auto& weak : timers_)
      if (auto state = weak.lock()) state->active = false;
  }
  ManualTimers(const ManualTimers&) = delete;
  ManualTimers& operator=(const ManualTimers&) = delete;

  std::unique_ptr<gui::Timer> newTimer(std::function<void()> tick) override {
    auto state = std::make_shared<State>();
    state->tick = std::move(tick);
    timers_.push_back(state);
    return std::make_unique<Timer>(state, clock_);
  }

 private:
  struct State {
    std::function<void()> tick;
    int interval = 0;
    bool active = false;
    std::chrono::steady_clock::time_point next;
    bool posted = false;      // its due tick waits for the message loop
    unsigned generation = 0;  // moves on whenever the rhythm starts again or stops
  };

  class Timer : public gui::Timer {
   public:
    Timer(std::shared_ptr<State> state, ManualClock& clock) : state_(std::move(state)), clock_(clock) {}
    ~Timer() override { stop(); }
    void start() override {
      ++state_->generation;
      state_->posted = false;
      state_->active = true;
      state_->next = clock_.steadyNow() + std::chrono::milliseconds(state_->interval);
    }
    void stop() override {
      ++state_->generation;
      state_->posted = false;
      state_->active = false;
    }
    bool isActive() const override { return state_->active; }
    void setInterval(int milliseconds) override {
      state_->interval = milliseconds;
      if (state_->active) start();
    }
    int interval() const override { return state_->interval; }

   private:
    std::shared_ptr<State> state_;
    ManualClock& clock_;
  };

  // Hands the due tick of every timer to the message loop, the earliest
  // first; a timer whose tick already waits there gets no second one.
  void postDueTicks() {
    std::erase_if(timers_, [](const std::weak_ptr<State>& timer) { return timer.expired(); });
    std::vector<std::shared_ptr<State>> due;
    for (const auto& weak : timers_) {
      auto state = weak.lock();
      if (state && state->active && !state->posted && state->next <= clock_.steadyNow()) due.push_back(state);
    }
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->next < b->next; });
    for (const auto& state : due) post(state);
  }

  // The next tick falls due an interval after this one, or an interval from
  // now when the loop came later than that.
  void post(const std::shared_ptr<State>& state) {
    state->posted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, weak = std::weak_ptr<State>(state), generation = state->generation] {
          // Held for the tick's length: the tick may destroy its own timer.
          const std::shared_ptr<State> timer = weak.lock();
          if (!timer || !timer->active || timer->generation != generation) return;
          const auto now = clock_.steadyNow();
          const std::chrono::milliseconds interval(timer->interval);
          timer->posted = false;
          timer->next = timer->next + interval > now ? timer->next + interval : now + interval;
          timer->tick();
        },
        Qt::QueuedConnection);
  }

  ManualClock& clock_;
  std::vector<std::weak_ptr<State>> timers_;
};

// A ManualClock and its timers in force for the life of one scope, such as
// a test fixture's: every clock reading, sleep and toolkit timer made
// meanwhile follows this clock alone.
struct ManualTime {
  ManualTime() = default;
  // The wall time starts at `wall`.
  explicit ManualTime(std::chrono::system_clock::time_point wall) : clock(wall) {}

  ManualClock clock;
  ManualTimers timers{clock};
  host::Override inForce{{.clock = &clock, .timerService = &timers}};
};
