/*
 * Shows one set of items either as a tree widget or, in style 0, through an icon view laid over it
 * that shares its model and selection. Because of that sharing, items and selection need no
 * copying when the style changes. Focus, edit triggers and geometry do have to be passed on to the
 * icon view by hand. ShowSelection sets the highlight colours and runs again whenever the focus,
 * the colours or the keep setting change.
 */
#include "unit32/components/listviewcontrol.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr QSize IconSize(32, 32);

// An item of the icon style: the room of a large icon with the caption centred below it.
class IconItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The decoration flag reserves the icon's room even for an item that has no icon.
    option->features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    option->decorationSize = IconSize;
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->decorationAlignment = Qt::AlignHCenter;
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
  }
};

// A row of the report style with grid lines: the line takes the row's last pixel row, so the row is that
// much taller and the text's underscores stay above it.
class GridRowDelegate : public QStyledItemDelegate {
public:
  // The view is also the delegate's parent and so outlives it, which keeps view_ valid.
  explicit GridRowDelegate(ListViewControl* view) : QStyledItemDelegate(view), view_(view) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (view_->GridLines()) size.rheight() += 2;
    return size;
  }

private:
  const ListViewControl* view_;
};

}  // namespace

ListViewControl::ListViewControl(QWidget* parent) : QTreeWidget(parent), HmiObject(this) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemDelegate(new GridRowDelegate(this));
  setColumnCount(0);
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Comes before SetViewStyle, which creates the icon view and copies the edit triggers to it.
  SetReadOnly(false);
  SetViewStyle(0);
  ShowSelection();
}

void ListViewControl::SetBackColor(uint32_t colour) {
  HmiObject::SetBackColor(colour);
  // Must follow the colour change, because a hidden highlight is copied from the palette's base
  // colour; the viewport then receives the finished palette.
  ShowSelection();
  viewport()->setPalette(palette());
}

void ListViewControl::SetForeColor(uint32_t colour) {
  HmiObject::SetForeColor(colour);
  ShowSelection();
}

void ListViewControl::SetViewStyle(uint8_t style) {
  viewStyle_ = style;
  setHeaderHidden(style != 3);
  // The stretch mode below is set on section 0, which has to exist by then.
  if (style != 3 && columnCount() == 0) setColumnCount(1);
  if (style == 3) header()->setSectionResizeMode(QHeaderView::Interactive);
  else header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The constructor asks for style 0, so the icon view is made there and later calls only show or
  // hide it.
  if (style == 0 && !icons_) {
    // The same items and selection, in rows of icon cells filled from left to right.
    icons_ = new QListView(this);
    icons_->setModel(model());
    // Has to follow setModel, which gives the view a selection model of its own.
    icons_->setSelectionModel(selectionModel());
    icons_->setViewMode(QListView::IconMode);
    icons_->setMovement(QListView::Static);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setWrapping(true);
    icons_->setWordWrap(true);
    icons_->setUniformItemSizes(true);
    // Room for the icon, two caption lines and 8 pixels: with a 16-pixel line height a cell is 72
    // high.
    icons_->setGridSize(QSize(75, IconSize.height() + 2 * fontMetrics().height() + 8));
    icons_->setFrameShape(QFrame::NoFrame);
    icons_->setEditTriggers(editTriggers());
    icons_->setItemDelegate(new IconItemDelegate(icons_));
    // The icon view gets its own focus events, and the filter lets them update the highlight here.
    icons_->installEventFilter(this);
    icons_->setGeometry(contentsRect());
  }
  if (icons_) icons_->setVisible(style == 0);
  // Focus given to the control goes to the icon view while that covers it.
  setFocusProxy(style == 0 ? icons_ : nullptr);
  viewport()->update();
}

void ListViewControl::SetSelectionKeptVisible(bool kept) {
  selectionKept_ = kept;
  ShowSelection();
}

// The highlight in every colour group (an inactive window included) while the selection is shown, the
// item colours otherwise.
void ListViewControl::ShowSelection() {
  const bool shown = selectionKept_ || hasFocus() || (icons_ && icons_->hasFocus());
  // The highlight comes from the application's palette, since the control's own may still hold the
  // colours of a hidden selection.
  const QPalette standard = QApplication::palette(this);
  QPalette p = palette();
  const QColor highlight = shown ? standard.color(QPalette::Active, QPalette::Highlight) : p.color(QPalette::Base);
  const QColor text = shown ? standard.color(QPalette::Active, QPalette::HighlightedText) : p.color(QPalette::Text);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Highlight, highlight);
    p.setColor(group, QPalette::HighlightedText, text);
  }
  setPalette(p);
}

void ListViewControl::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  ShowSelection();
}

void ListViewControl::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  ShowSelection();
}

bool ListViewControl::eventFilter(QObject* watched, QEvent* event) {
  // Only observed; the event still reaches the icon view.
  if (watched == icons_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) ShowSelection();
  return QTreeWidget::eventFilter(watched, event);
}

void ListViewControl::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  // The icon view is a child of the control and in no layout, so it must be resized here.
  if (icons_) icons_->setGeometry(contentsRect());
}

void ListViewControl::SetGridLines(bool on) {
  gridLines_ = on;
  scheduleDelayedItemsLayout();  // the rows' height follows
  viewport()->update();
}

void ListViewControl::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  setEditTriggers(readOnly ? NoEditTriggers : (SelectedClicked | EditKeyPressed));
  if (icons_) icons_->setEditTriggers(editTriggers());
}

QTreeWidgetItem* ListViewControl::AddItem(const QString& caption) {
  // Constructing with the tree as parent appends the item at the end, and the tree owns it.
  auto* item = new QTreeWidgetItem(this);
  item->setText(0, caption);
  // Items are not editable by default, and the edit triggers would have no effect without this
  // flag.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

void ListViewControl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The row is painted first so that the lines lie on top of it.
  QTreeWidget::drawRow(painter, option, index);
  if (!gridLines_ || viewStyle_ != 3) return;
  painter->save();
  painter->setPen(QColor(0xC0, 0xC0, 0xC0));
  const QRect r = option.rect;
  painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  // Starts left of the view by the scrolled distance. With an offset of 20 and columns of 50 and
  // 80, the lines fall at x 29 and 109, the last pixel of each column.
  for (int c = 0, x = -header()->offset(); c < columnCount(); ++c) {
    x += header()->sectionSize(c);
    painter->drawLine(x - 1, r.top(), x - 1, r.bottom());
  }
  painter->restore();
}
