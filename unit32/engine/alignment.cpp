#include "unit32/engine/alignment.h"

#include <QEvent>
#include <QMdiArea>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "unit32/engine/hmiobject.h"

namespace {

class AlignWatcher : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) LayoutAlignedObjects(static_cast<QWidget*>(watched));
    return false;
  }
};

}  // namespace

void LayoutAlignedObjects(QWidget* container) {
  std::vector<HmiObject*> aligned[6];
  std::vector<QWidget*> fill;
  for (QObject* child : container->children()) {
    if (auto* area = qobject_cast<QMdiArea*>(child)) fill.push_back(area);
    HmiObject* h = AsHmi(child);
    if (h && h->Align >= AlignTop && h->Align <= AlignClient) aligned[h->Align].push_back(h);
  }
  auto by = [](auto key) { return [key](HmiObject* a, HmiObject* b) { return key(a) < key(b); }; };
  std::stable_sort(aligned[AlignTop].begin(), aligned[AlignTop].end(), by([](HmiObject* h) { return h->Widget()->y(); }));
  std::stable_sort(aligned[AlignBottom].begin(), aligned[AlignBottom].end(),
                   by([](HmiObject* h) { return -h->Widget()->geometry().bottom(); }));
  std::stable_sort(aligned[AlignLeft].begin(), aligned[AlignLeft].end(), by([](HmiObject* h) { return h->Widget()->x(); }));
  std::stable_sort(aligned[AlignRight].begin(), aligned[AlignRight].end(),
                   by([](HmiObject* h) { return -h->Widget()->geometry().right(); }));

  QRect free = container->rect();
  for (HmiObject* h : aligned[AlignTop]) {
    int height = h->Widget()->height();
    h->Widget()->setGeometry(free.left(), free.top(), free.width(), height);
    free.setTop(free.top() + height);
  }
  for (HmiObject* h : aligned[AlignBottom]) {
    int height = h->Widget()->height();
    h->Widget()->setGeometry(free.left(), free.bottom() + 1 - height, free.width(), height);
    free.setBottom(free.bottom() - height);
  }
  for (HmiObject* h : aligned[AlignLeft]) {
    int width = h->Widget()->width();
    h->Widget()->setGeometry(free.left(), free.top(), width, free.height());
    free.setLeft(free.left() + width);
  }
  for (HmiObject* h : aligned[AlignRight]) {
    int width = h->Widget()->width();
    h->Widget()->setGeometry(free.right() + 1 - width, free.top(), width, free.height());
    free.setRight(free.right() - width);
  }
  for (HmiObject* h : aligned[AlignClient]) h->Widget()->setGeometry(free);
  for (QWidget* w : fill) w->setGeometry(free);
}

void WatchAlignedObjects(QWidget* container) {
  static const char* const key = "kplcAlignWatcher";
  if (container->property(key).toBool()) return;
  container->setProperty(key, true);
  container->installEventFilter(new AlignWatcher(container));
}
