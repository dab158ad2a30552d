/*
 * Docks a container's children by cutting strips from one shrinking free rectangle, then gives
 * what is left to the client-aligned objects and MDI areas. WatchAlignedObjects repeats this on
 * each resize of the container; after other changes, such as a new alignment, LayoutAlignedObjects
 * has to be called directly.
 */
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
    // Returning false lets the container handle its resize event as well.
    return false;
  }
};

}  // namespace

void LayoutAlignedObjects(QWidget* container) {
  // Indexed directly by AlignValues; slot 0 stays empty because unaligned objects are left where
  // they are.
  std::vector<HmiObject*> aligned[6];
  std::vector<QWidget*> fill;
  for (QObject* child : container->children()) {
    if (auto* area = qobject_cast<QMdiArea*>(child)) fill.push_back(area);
    HmiObject* h = AsHmi(child);
    if (h && h->Align >= AlignTop && h->Align <= AlignClient) aligned[h->Align].push_back(h);
  }
  auto by = [](auto key) { return [key](HmiObject* a, HmiObject* b) { return key(a) < key(b); }; };
  std::stable_sort(aligned[AlignTop].begin(), aligned[AlignTop].end(), by([](HmiObject* h) { return h->Widget()->y(); }));
  // The key is negated so that the outermost object docks first: bottom edges 99 and 79 give -99
  // and -79. Equal positions keep their child order.
  std::stable_sort(aligned[AlignBottom].begin(), aligned[AlignBottom].end(),
                   by([](HmiObject* h) { return -h->Widget()->geometry().bottom(); }));
  std::stable_sort(aligned[AlignLeft].begin(), aligned[AlignLeft].end(), by([](HmiObject* h) { return h->Widget()->x(); }));
  std::stable_sort(aligned[AlignRight].begin(), aligned[AlignRight].end(),
                   by([](HmiObject* h) { return -h->Widget()->geometry().right(); }));

  // An object given its new width or height may fit its other side to it (a cool bar takes another row
  // of bands): the room it leaves is measured after it is placed.
  QRect free = container->rect();
  for (HmiObject* h : aligned[AlignTop]) {
    QWidget* w = h->Widget();
    w->setGeometry(free.left(), free.top(), free.width(), w->height());
    free.setTop(free.top() + w->height());
  }
  for (HmiObject* h : aligned[AlignBottom]) {
    QWidget* w = h->Widget();
    // QRect's bottom() is the last row inside, hence the + 1. With bottom 99 and height 20 the
    // object starts at 80, and the free area then ends at 79.
    w->setGeometry(free.left(), free.bottom() + 1 - w->height(), free.width(), w->height());
    free.setBottom(free.bottom() - w->height());
  }
  for (HmiObject* h : aligned[AlignLeft]) {
    QWidget* w = h->Widget();
    w->setGeometry(free.left(), free.top(), w->width(), free.height());
    free.setLeft(free.left() + w->width());
  }
  for (HmiObject* h : aligned[AlignRight]) {
    QWidget* w = h->Widget();
    w->setGeometry(free.right() + 1 - w->width(), free.top(), w->width(), free.height());
    free.setRight(free.right() - w->width());
  }
  // Several client objects all get the same rectangle and lie over one another.
  for (HmiObject* h : aligned[AlignClient]) h->Widget()->setGeometry(free);
  for (QWidget* w : fill) w->setGeometry(free);
}

void WatchAlignedObjects(QWidget* container) {
  static const char* const key = "kplcAlignWatcher";
  // The property marks a watched container, so a repeated call does not add a second filter that
  // would lay it out twice per resize.
  if (container->property(key).toBool()) return;
  container->setProperty(key, true);
  // The container is the watcher's parent and deletes it.
  container->installEventFilter(new AlignWatcher(container));
}
