#pragma once
// The in-place editor of a ladder cell: a borderless line edit, child of the grid, that keeps Tab and
// the arrow keys for itself and ends the edit on Enter.
#include <QLineEdit>
#include <functional>

class Cellule;

// The grid control of forms has an in-place editor of the same name; this one is the ladder grid's.
namespace GrilleLadder {

class TInplaceEdit : public QLineEdit {
 public:
  explicit TInplaceEdit(QWidget* grid);
  Cellule* Cell = nullptr;            // the cell being edited
  std::function<void()> OnEnter;      // Enter typed

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace GrilleLadder
