#include "unit32/engine/showonscreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "unit32/engine/engine.h"

namespace {

// Notes the window's first exposure.
class ExposureWatch : public QObject {
public:
  explicit ExposureWatch(QWindow* window) : window_(window) { window_->installEventFilter(this); }
  ~ExposureWatch() override { window_->removeEventFilter(this); }
  bool Exposed() const { return exposed_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Expose) exposed_ = true;
    return false;
  }

private:
  QWindow* window_;
  bool exposed_ = false;
};

}  // namespace

void ShowOnScreen(QWidget* window) {
  if (ApplicationRunning || !window->isWindow() || window->isVisible() || window->isMinimized()) {
    window->setVisible(true);
    QCoreApplication::processEvents();
    return;
  }
  window->winId();  // watched before it shows: the exposure may come at once
  ExposureWatch watch(window->windowHandle());
  window->setVisible(true);
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(ExposureWaitMs);
  // Each turn handles the events that came, the exposure with the painting it brings included.
  while (!watch.Exposed() && deadline.isActive() && window->isVisible())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
}
