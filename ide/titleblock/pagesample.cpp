/*
 * Paints a page preview whose pixel size follows from the page metrics and the zoom. The margin
 * lines, block and markers are worked out again from the public fields at each paint, so nothing
 * goes stale after a zoom. Changing a field does not repaint by itself: the caller has to call
 * update() or SetZoom.
 */
#include "ide/titleblock/pagesample.h"

#include <QPainter>
#include <cmath>

PageSample::PageSample(const PageMetrics& page, QWidget* parent) : QWidget(parent), page_(page) {
  picture_.load("Apercu.jpg");
  SetZoom(100);
}

void PageSample::SetZoom(int percent) {
  zoom_ = percent;
  setFixedSize(int(std::lround(page_.Width / 4.0 * zoom_ / 100)), int(std::lround(page_.Height / 4.0 * zoom_ / 100)));
  update();
}

// Lengths are drawn at the picture's scale: a quarter of the print page's pixels per millimetre.
int PageSample::PixelsX(double mm) const {
  // With Width 4800, WidthMm 200 and zoom 50, 10 mm gives 10 * 1200 / 200 * 50 / 100 = 30 pixels.
  // A page width of zero gives 0 instead of a division by zero.
  return page_.WidthMm ? int(std::lround(mm * (page_.Width / 4.0) / page_.WidthMm * zoom_ / 100)) : 0;
}

int PageSample::PixelsY(double mm) const {
  return page_.HeightMm ? int(std::lround(mm * (page_.Height / 4.0) / page_.HeightMm * zoom_ / 100)) : 0;
}

QRect PageSample::Block() const {
  const int blockHeight = PixelsY(BlockHeight);
  const int top = BlockAtTop ? TopLine() : BottomLine() - blockHeight;
  return QRect(QPoint(LeftLine(), top), QPoint(RightLine(), top + blockHeight));
}

int PageSample::MarkerY() const { return BlockAtTop ? TopLine() + PixelsY(BlockHeight) : BottomLine() - PixelsY(BlockHeight); }

void PageSample::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!picture_.isNull()) painter.drawImage(rect(), picture_);
  if (HideBlock) {
    painter.setPen(QColor::fromRgb(BlockColour));
    for (int x : {LeftLine(), RightLine()}) painter.drawLine(x - 10, MarkerY(), x + 10, MarkerY());
  } else {
    painter.setPen(QPen(QColor::fromRgb(BlockColour), 1));
    painter.drawRect(Block());
  }
  // Drawn last: the block's left side lies on the left margin line, where the margin colour must
  // cover it.
  painter.setPen(QColor::fromRgb(MarginColour));
  painter.drawLine(LeftLine(), 0, LeftLine(), height());
  painter.drawLine(RightLine(), 0, RightLine(), height());
  painter.drawLine(0, TopLine(), width(), TopLine());
  painter.drawLine(0, BottomLine(), width(), BottomLine());
}
