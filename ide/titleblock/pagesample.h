#pragma once
// The sample page of the print layout: the page picture (Apercu.jpg of the current folder, else a
// blank page) at a quarter of the print page's resolution times the zoom, with the margin lines, the
// title block and the markers of its inner edge drawn over it.
#include <QImage>
#include <QWidget>

#include "unit32/projectui/printtarget.h"

class PageSample : public QWidget {
 public:
  explicit PageSample(const PageMetrics& page, QWidget* parent = nullptr);

  // Millimetres, as typed.
  double Left = 0, Top = 0, BlockHeight = 0;
  bool BlockAtTop = false;
  // Hides the title block and shows the markers of its inner edge instead.
  bool HideBlock = false;

  // Resizes the picture to the zoom (percent).
  void SetZoom(int percent);
  // Pixels of a length in millimetres at the current zoom.
  int PixelsX(double mm) const;
  int PixelsY(double mm) const;
  // Where the lines are, in the picture's pixels.
  int LeftLine() const { return PixelsX(Left); }
  int RightLine() const { return width() - PixelsX(Left); }
  int TopLine() const { return PixelsY(Top); }
  int BottomLine() const { return height() - PixelsY(Top); }
  // The title block's rectangle, and the y of the markers.
  QRect Block() const;
  int MarkerY() const;

  static constexpr QRgb MarginColour = 0xFFFF0000, BlockColour = 0xFF0000FF;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PageMetrics page_;
  int zoom_ = 100;
  QImage picture_;
};
