#include "ide/unittools/listwidth.h"

#include <QListWidget>
#include <algorithm>

#include "unit32/engine/hmiobject.h"
#include "unit32/runvisu/runvisu.h"

void AdjustListScrollWidth(const std::string& listName, int extra) {
  if (!SelectFormObject(listName)) return;
  auto* list = qobject_cast<QListWidget*>(GetObjectHandle());
  if (!list) return;
  int widest = 0;
  for (int i = 0; i < list->count(); ++i)
    widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
  int extent = widest + extra;
  bool scrolls = extent > list->viewport()->width();
  // The view's scroll range follows its widest item: every item takes the extent as its width, or
  // its own size again.
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    item->setData(Qt::SizeHintRole, QVariant());
    if (scrolls) item->setSizeHint(QSize(extent, list->sizeHintForRow(i)));
  }
  list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->doItemsLayout();
}
