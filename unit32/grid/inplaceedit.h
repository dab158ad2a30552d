#pragma once
// The grid's in-place cell editors: a single-line edit and the wide-text edit control. Both keep the
// text the cell had when editing began; Enter, Up and Down commit and close the editor, Esc first puts
// the start text back. The grid takes the focus afterwards. Tab and Shift+Tab commit and close the
// editor too, then move to the next or previous cell of a grid that takes Tab, or to the next or
// previous control of the window. A double click on an editor is the grid's;
// where the grid's window has a menu of its own (a row menu), a right click keeps the text in the cell
// and brings up that menu, as on any other cell.
#include <QLineEdit>

#include "editors/uniedit/uniedit.h"

class TQlGrid;

class TInplaceEdit : public QLineEdit {
public:
  explicit TInplaceEdit(TQlGrid* grid);
  std::u16string StartText;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  TQlGrid* grid;
};

class TInplaceEditUni : public TUniEdit {
public:
  explicit TInplaceEditUni(TQlGrid* grid);
  std::u16string StartText;
  // A pasted or dropped text whose lines were cut: a warning box says so.
  void LinesTruncated() override;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  TQlGrid* grid;
};
