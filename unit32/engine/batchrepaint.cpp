#include "unit32/engine/batchrepaint.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

#include "unit32/engine/hmiform.h"

namespace {

// A window paints what its objects invalidated when it receives an update request; while collecting,
// the requests of the first form window that sends one are held back.
class RepaintCollector : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest) return false;
    auto* form = qobject_cast<HmiForm*>(watched);
    if (!form || !form->isWindow()) return false;
    if (!container) container = form;
    return form == container;
  }
  QPointer<HmiForm> container;
};

RepaintCollector* collector = nullptr;  // while collecting

}  // namespace

void BatchRepaint(bool paint) {
  if (!paint) {
    if (collector || !QCoreApplication::instance()) return;
    collector = new RepaintCollector;
    QCoreApplication::instance()->installEventFilter(collector);
    return;
  }
  if (!collector) return;
  QPointer<HmiForm> container = collector->container;
  delete collector;  // which removes the filter
  collector = nullptr;
  if (container) {
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(container, &request);
  }
}

void ScrollToBatched(QAbstractScrollArea* container, int x, int y) {
  if (!container) return;
  BatchRepaint(false);
  container->horizontalScrollBar()->setValue(x);
  container->verticalScrollBar()->setValue(y);
  BatchRepaint(true);
}
