#include "gui/timers.h"

#include <QTimer>
#include <utility>

namespace gui {

namespace {

// A Qt timer, left to the message loop to delete: the timer may be
// destroyed from inside its own tick, while Qt is still delivering it.
class QtTimer : public Timer {
 public:
  explicit QtTimer(std::function<void()> tick) : timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, timer_, std::move(tick));
  }
  ~QtTimer() override {
    timer_->stop();
    timer_->deleteLater();
  }

  void start() override { timer_->start(); }
  void stop() override { timer_->stop(); }
  bool isActive() const override { return timer_->isActive(); }
  void setInterval(int milliseconds) override { timer_->setInterval(milliseconds); }
  int interval() const override { return timer_->interval(); }

 private:
  QTimer* timer_;
};

TimerService& systemService() {
  static TimerService system;
  return system;
}

TimerService* inForce = nullptr;

}  // namespace

std::unique_ptr<Timer> TimerService::newTimer(std::function<void()> tick) {
  return std::make_unique<QtTimer>(std::move(tick));
}

TimerService& timerService() { return inForce ? *inForce : systemService(); }

TimerService* setTimerService(TimerService* service) { return std::exchange(inForce, service); }

}  // namespace gui
