/*
 * Holds a form's list of items, sorted or not, with optional columns and owner drawing. AddItem
 * finds the position and leaves the insertion to InsertItem, which turns the text into item data.
 * Indices from callers are checked or clamped before they reach the widget.
 */
#include "unit32/controls/tvlistbox.h"

#include <QPainter>
#include <algorithm>

#include "unit32/controls/owneritems.h"
#include "unit32/controls/recordfields.h"
#include "unit32/controls/tvedit.h"

TVListBox::TVListBox(QWidget* parent) : QListWidget(parent), HmiObject(this) {
  SetKind(KindListBox);
  SetArialFont(this, 10);
  SetFontStyle(0);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TVListBox::Load(const AttributsFig& r) {
  Sorted = r.optionB;
  setSelectionMode(r.optionD ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  ApplyRecordCommon(*this, r);
  OwnerDrawn = r.optionC;
  if (OwnerDrawn) setItemDelegate(new OwnerDrawDelegate(this));
  // pageCount is the number of columns here, and the test keeps the division below from dividing
  // by zero. A width of 300 with 3 columns gives cells 100 wide.
  if (r.multiLine && r.pageCount > 0) {
    // Columns: the items flow down and wrap into the next column.
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setGridSize(QSize(width() / r.pageCount, fontMetrics().height() + 2));
  }
  ApplyControlBorders(this, Flags);
}

int TVListBox::AddItem(const std::u16string& text) {
  // Sorting compares the displayed texts, as the existing items hold those. InsertItem gets the
  // original text because it runs ListItem itself.
  QString shown = ListItem(QString::fromStdU16String(text), OwnerDrawn).text;
  int at = Sorted ? SortedPosition(count(), [this](int i) { return item(i)->text(); }, shown) : count();
  InsertItem(at, text);
  return at;
}

void TVListBox::InsertItem(int index, const std::u16string& text) {
  auto* entry = new QListWidgetItem;
  QMap<int, QVariant> data = OwnerItemData(ListItem(QString::fromStdU16String(text), OwnerDrawn));
  for (auto it = data.begin(); it != data.end(); ++it) entry->setData(it.key(), it.value());
  // Clamping makes -1 insert at the front and 99 at the end of a short list. The list owns the
  // entry afterwards. Sorted is not consulted here.
  insertItem(std::clamp(index, 0, count()), entry);
}

std::u16string TVListBox::ItemText(int index) const {
  const QListWidgetItem* entry = index >= 0 ? item(index) : nullptr;
  return entry ? entry->text().toStdU16String() : std::u16string();
}

void TVListBox::DeleteItem(int index) {
  // takeItem gives ownership back, so the item must be deleted here.
  if (index >= 0 && index < count()) delete takeItem(index);
}

// The current row can be unselected, in which case there is no index.
int TVListBox::ItemIndex() const { return currentItem() && currentItem()->isSelected() ? currentRow() : -1; }

void TVListBox::SetItemIndex(int index) {
  if (index < 0 || index >= count()) {
    setCurrentRow(-1);
    // Clears rows of a multiple selection as well, beyond the current one.
    clearSelection();
  } else {
    setCurrentRow(index);
  }
}

void TVListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (!RunObject) return;
  QPainter p(viewport());
  PaintRunObject(p);
}
