#pragma once
// An up-down control: two arrow buttons that step a position between a minimum and a maximum. When an
// edit field is associated with it, it stands beside the field and writes its position there.
#include <QPointer>
#include <QWidget>

#include "unit32/engine/hmiobject.h"

class QToolButton;

class UpDownControl : public QWidget, public HmiObject {
public:
  explicit UpDownControl(QWidget* parent);

  int Position() const { return position_; }
  void SetPosition(int position);  // kept within the range
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  void SetMinimum(int min);
  void SetMaximum(int max);
  int Increment = 1;
  void SetHorizontal(bool horizontal);
  bool Horizontal() const { return horizontal_; }
  // Buttons on the left or right of the associated field.
  void SetButtonsLeft(bool left);
  // Associates the field (nullptr: none): the up-down moves beside it, inside its former bounds.
  void Associate(HmiObject* field);
  HmiObject* Associated() const;
  // One step up (down) by the increment.
  void Step(int direction);

protected:
  void resizeEvent(QResizeEvent*) override { Arrange(); }

private:
  void Place();
  void Arrange();
  QToolButton* up_;
  QToolButton* down_;
  int position_ = 0, min_ = 0, max_ = 100;
  bool horizontal_ = false;
  bool buttonsLeft_ = false;
  QPointer<QWidget> field_;
};
