#include "unit32/components/listviewcontrol.h"

#include <QHeaderView>
#include <QPainter>

ListViewControl::ListViewControl(QWidget* parent) : QTreeWidget(parent), HmiObject(this) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setColumnCount(0);
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  SetReadOnly(false);
  SetViewStyle(0);
}

void ListViewControl::SetBackColor(uint32_t colour) {
  HmiObject::SetBackColor(colour);
  viewport()->setPalette(palette());
}

void ListViewControl::SetViewStyle(uint8_t style) {
  viewStyle_ = style;
  setHeaderHidden(style != 3);
  if (style != 3 && columnCount() == 0) setColumnCount(1);
  if (style == 3) header()->setSectionResizeMode(QHeaderView::Interactive);
  else header()->setSectionResizeMode(0, QHeaderView::Stretch);
  viewport()->update();
}

void ListViewControl::SetGridLines(bool on) {
  gridLines_ = on;
  viewport()->update();
}

void ListViewControl::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  setEditTriggers(readOnly ? NoEditTriggers : (SelectedClicked | EditKeyPressed));
}

QTreeWidgetItem* ListViewControl::AddItem(const QString& caption) {
  auto* item = new QTreeWidgetItem(this);
  item->setText(0, caption);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

void ListViewControl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QTreeWidget::drawRow(painter, option, index);
  if (!gridLines_ || viewStyle_ != 3) return;
  painter->save();
  painter->setPen(QColor(0xC0, 0xC0, 0xC0));
  const QRect r = option.rect;
  painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  for (int c = 0, x = -header()->offset(); c < columnCount(); ++c) {
    x += header()->sectionSize(c);
    painter->drawLine(x - 1, r.top(), x - 1, r.bottom());
  }
  painter->restore();
}
