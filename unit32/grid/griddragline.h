#pragma once
// The line that follows the pointer while a row or column is sized (dotted, one pixel) or moved (solid,
// four pixels): a small widget over the grid's cells.
#include <QWidget>

class GridDragLine : public QWidget {
public:
  explicit GridDragLine(QWidget* parent);
  void ShowAt(const QRect& place, bool dotted);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool dotted = false;
};
