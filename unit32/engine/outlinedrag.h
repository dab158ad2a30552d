#pragma once
// The designer's drag feedback of a control: an outline of the control's bounds, drawn inverted over
// its parent, that each move shifts; the end gives the control the outline's bounds when asked.
#include <QPointer>
#include <QRect>
#include <QWidget>

class OutlineDrag {
public:
  // The first move remembers the control's bounds; each move shifts them by (dX, dY) and shows the
  // outline there, the previous one gone.
  void Move(QWidget* control, QColor colour, int dX, int dY);
  void End(QWidget* control, bool apply);
  bool Active() const { return active_; }
  QRect Bounds() const { return bounds_; }

private:
  bool active_ = false;
  QRect bounds_;
  QPointer<QWidget> overlay_;
};
