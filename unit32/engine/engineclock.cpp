#include "unit32/engine/engineclock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>

#include "platform/clock.h"

namespace {

// The wake-up is a Qt timer of the UI thread: its event wakes the message wait, and no other thread
// ever waits for the UI.
class SystemClock : public EngineClock {
public:
  uint32_t Milliseconds() override { return platform::monotonicMs(); }
  uint64_t Microseconds() override {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void StartWakeTimer(int periodMs) override {
    if (!timer_) {
      timer_ = new QTimer(QCoreApplication::instance());  // goes with the application
      timer_->setTimerType(Qt::PreciseTimer);
    }
    timer_->start(periodMs);
  }
  void StopWakeTimer() override {
    if (timer_) timer_->stop();
  }
  void WaitForMessages() override {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

private:
  QPointer<QTimer> timer_;
};

EngineClock* installed = nullptr;

}  // namespace

EngineClock& GetEngineClock() {
  static SystemClock system;
  return installed ? *installed : system;
}

void SetEngineClock(EngineClock* clock) { installed = clock; }
