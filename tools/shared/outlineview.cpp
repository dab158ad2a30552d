/*
 * Turns tab-indented lines into a tree and back, and edits that tree through node positions.
 * Positions are not stored: At walks the tree from the top to find an item and PositionOf walks it
 * to find a number, so a position held by a caller goes stale once nodes are added or deleted
 * above it. Edits follow one pattern: look the item up, change the tree inside Bracketed, which
 * pauses painting, and work out a new node's position afterwards.
 */
#include "tools/shared/outlineview.h"

#include <QHeaderView>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/engine/colors.h"
#include "unit32/engine/resources.h"
#include "unit32/engine/transparentcolour.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Writes the item before its children, each level one tab deeper, which is the order SetLines
// needs to rebuild the same tree.
void AppendLines(const QTreeWidgetItem* item, int depth, std::vector<std::string>& out) {
  out.push_back(std::string(size_t(depth), '\t') + platform::wideToAnsi(item->text(0).toStdU16String()));
  for (int i = 0; i < item->childCount(); ++i) AppendLines(item->child(i), depth + 1, out);
}

}  // namespace

OutlineView::OutlineView(QWidget* parent) : QTreeWidget(parent), HmiObject(this) {
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void OutlineView::SetShowButtons(bool on) {
  showButtons_ = on;
  setRootIsDecorated(on);
  viewport()->update();
}

void OutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  if (showButtons_) QTreeWidget::drawBranches(painter, rect, index);
}

void OutlineView::SetLines(const std::vector<std::string>& lines) {
  Bracketed([&] {
    clear();
    // After "A", "\tB", "\t\tC" it holds A, B and C; a line "\tD" has depth 1, so the list is cut
    // to A and D becomes A's child.
    std::vector<QTreeWidgetItem*> open;  // the last node of each level above the next line
    for (const std::string& line : lines) {
      size_t depth = line.find_first_not_of('\t');
      if (line.empty()) continue;
      if (depth == std::string::npos) depth = line.size();
      // A line indented too far finds fewer open nodes than its depth and hangs under the last
      // one: "\t\t\tB" right after a top-level "A" becomes A's child, and Lines gives it back with
      // one tab.
      if (open.size() > depth) open.resize(depth);
      auto* item = new QTreeWidgetItem({Q(platform::ansiToWide(line.substr(depth)))});
      if (open.empty()) addTopLevelItem(item);
      else open.back()->addChild(item);
      open.push_back(item);
    }
    expandAll();
  });
}

std::vector<std::string> OutlineView::Lines() const {
  std::vector<std::string> out;
  for (int i = 0; i < topLevelItemCount(); ++i) AppendLines(topLevelItem(i), 0, out);
  return out;
}

template <typename Change>
void OutlineView::Bracketed(Change change) {
  // When painting is already off, the caller's pause is left alone; switching updates on here
  // would end it early.
  bool bracket = BracketUpdates && updatesEnabled();
  if (bracket) setUpdatesEnabled(false);
  change();
  if (bracket) setUpdatesEnabled(true);
}

QTreeWidgetItem* OutlineView::At(int position) const {
  if (position < 1) return nullptr;
  int n = 0;
  for (QTreeWidgetItemIterator it(const_cast<OutlineView*>(this)); *it; ++it)
    if (++n == position) return *it;
  return nullptr;
}

int OutlineView::PositionOf(const QTreeWidgetItem* item) const {
  int n = 0;
  for (QTreeWidgetItemIterator it(const_cast<OutlineView*>(this)); *it; ++it) {
    ++n;
    if (*it == item) return n;
  }
  return 0;
}

int OutlineView::NodeCount() const {
  int n = 0;
  for (QTreeWidgetItemIterator it(const_cast<OutlineView*>(this)); *it; ++it) ++n;
  return n;
}

int OutlineView::SelectedPosition() const {
  QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? 0 : PositionOf(selected.first());
}

std::u16string OutlineView::NodeText(int position) const {
  QTreeWidgetItem* item = At(position);
  return item ? item->text(0).toStdU16String() : std::u16string();
}

void OutlineView::SetNodeText(int position, const std::u16string& text) {
  if (QTreeWidgetItem* item = At(position)) Bracketed([&] { item->setText(0, Q(text)); });
}

int OutlineView::AddNode(int position, const std::u16string& text) {
  auto* node = new QTreeWidgetItem({Q(text)});
  QTreeWidgetItem* item = At(position);
  Bracketed([&] {
    // A missing item and a top-level item both lead to the top-level branch. With A at 1, its
    // child B at 2 and a top-level C at 3, AddNode(2) puts the node after B, returns 3 and moves C
    // to 4.
    if (item && item->parent()) item->parent()->addChild(node);
    else addTopLevelItem(node);
  });
  return PositionOf(node);
}

int OutlineView::AddChild(int position, const std::u16string& text) {
  QTreeWidgetItem* item = At(position);
  if (!item) return 0;
  auto* node = new QTreeWidgetItem({Q(text)});
  Bracketed([&] { item->addChild(node); });
  return PositionOf(node);
}

int OutlineView::InsertNode(int position, const std::u16string& text) {
  QTreeWidgetItem* item = At(position);
  if (!item) return 0;
  auto* node = new QTreeWidgetItem({Q(text)});
  Bracketed([&] {
    if (QTreeWidgetItem* parent = item->parent()) parent->insertChild(parent->indexOfChild(item), node);
    else insertTopLevelItem(indexOfTopLevelItem(item), node);
  });
  // The new node stands directly before the item, so this equals the position passed in, and the
  // item and all nodes after it move up by one.
  return PositionOf(node);
}

void OutlineView::DeleteNode(int position) {
  // Deleting the item takes it out of the tree along with its whole subtree, so later positions
  // drop by the size of that subtree.
  if (QTreeWidgetItem* item = At(position)) Bracketed([&] { delete item; });
}

bool OutlineView::HasChildren(int position) const {
  QTreeWidgetItem* item = At(position);
  return item && item->childCount() > 0;
}

int OutlineView::ParentPosition(int position) const {
  QTreeWidgetItem* item = At(position);
  return item && item->parent() ? PositionOf(item->parent()) : 0;
}

void OutlineView::SetNodeImage(int position, int image) {
  QTreeWidgetItem* item = At(position);
  if (!item || images_.empty()) return;
  QIcon icon = image >= 0 && size_t(image) < images_.size() ? QIcon(images_[size_t(image)]) : QIcon();
  Bracketed([&] { item->setIcon(0, icon); });
}

void OutlineView::SelectNode(int position) {
  if (QTreeWidgetItem* item = At(position)) {
    setCurrentItem(item);
    item->setSelected(true);
  }
}

int OutlineView::AddImage(const std::string& name, uint32_t transparent) {
  QPixmap bitmap;
  if (auto resource = ProgramResource("bitmaps", name)) bitmap.loadFromData(*resource);
  if (bitmap.isNull()) bitmap.load(QString::fromStdString(platform::resolvePath(name + ".bmp")));
  if (bitmap.isNull()) return -1;
  bitmap = QPixmap::fromImage(WithTransparentColour(bitmap.toImage(), ToQColor(transparent).rgb()));
  // The first bitmap fixes the icon size; later ones are stretched to it without keeping their
  // proportions, so 32x16 after 16x16 ends up 16x16.
  if (images_.empty()) setIconSize(bitmap.size());
  else if (bitmap.size() != iconSize()) bitmap = bitmap.scaled(iconSize());
  images_.push_back(bitmap);
  return int(images_.size()) - 1;
}

void OutlineView::MoveOutline(int dX, int dY) { drag_.Move(this, ToQColor(ForeColor), dX, dY); }

void OutlineView::EndMoveOutline(bool apply) { drag_.End(this, apply); }
