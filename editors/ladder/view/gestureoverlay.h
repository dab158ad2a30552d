#pragma once
// The outline of a mouse gesture drawn over the grid (a moved selection, a rubber band, a link being
// drawn) on a transparent child widget, so the grid's picture underneath stays untouched.
#include <QColor>
#include <QLine>
#include <QRect>
#include <QWidget>

class GestureOverlay : public QWidget {
 public:
  explicit GestureOverlay(QWidget* parent);
  void ShowRect(const QRect& rect, const QColor& colour);
  void ShowLine(const QLine& line, const QColor& colour);
  void Clear();
  bool Showing() const { return shape_ != None; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  enum Shape { None, Rect, Line } shape_ = None;
  QRect rect_;
  QLine line_;
  QColor colour_;
};
