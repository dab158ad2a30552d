#pragma once
// The list view control that the list view component builds: a tree of one level, whose header shows
// the columns in report style and is hidden in the list style; the icon style shows the same items
// through an icon view laid over the tree.
#include <QTreeWidget>

#include "unit32/engine/hmiobject.h"

class QListView;

class ListViewControl : public QTreeWidget, public HmiObject {
public:
  explicit ListViewControl(QWidget* parent);
  void SetBackColor(uint32_t colour) override;
  void SetForeColor(uint32_t colour) override;
  // 0 icons, 2 list, 3 report.
  void SetViewStyle(uint8_t style);
  uint8_t ViewStyle() const { return viewStyle_; }
  void SetGridLines(bool on);
  bool GridLines() const { return gridLines_; }
  void SetReadOnly(bool readOnly);
  // The selection stays highlighted while the control does not have the focus; otherwise it is shown
  // only while the control has it.
  void SetSelectionKeptVisible(bool kept);
  // An item's sub-items are its columns after the first (the caption); it holds as many as its columns
  // with a text set, so an item's text of a column it does not hold is empty.
  static int SubItemCount(const QTreeWidgetItem* item) { return item->columnCount() - 1; }
  QTreeWidgetItem* AddItem(const QString& caption);

protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowSelection();

  QListView* icons_ = nullptr;  // the icon style's view, made on first use
  uint8_t viewStyle_ = 0;
  bool gridLines_ = false;
  bool readOnly_ = false;
  bool selectionKept_ = false;
};
