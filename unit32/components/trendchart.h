#pragma once
// The trend chart: up to ten pens drawn against a vertical value scale with divisions, subdivisions,
// an optional grid and labels. The chart is drawn into a kept image and copied to the window, so a
// repaint does not flicker; the reference and cursor lines and the mouse's selection rectangle are
// drawn over the copy. Pens are fed by C++ calls, one sample per plot column.
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "unit32/engine/hmiobject.h"
#include "unit32/engine/outlinedrag.h"

// One plot column of a pen: drawn only when valid; its colour is the pen's from that sample on.
struct TrendSample {
  long double Value = 0;
  uint8_t Valid = 0;
  uint32_t Colour = 0;
};

// A pen's segment, handed to the drawing hook in place of being drawn.
struct TrendSegment {
  QPoint Origin;           // the plot's origin: the left margin on the X axis
  QPoint From, To;         // the segment's end points
  uint32_t Colour = 0;     // the sample's colour
  long double Value = 0;   // the sample's value
  long double Previous = 0;  // the value of the pen's previous point
  int Pen = 0;             // 1..10
  bool First = false;      // the segment that starts the pen
  bool EndOfPen = false;   // the call after the pen's last segment
};
using TrendSegmentHook = std::function<void(QPainter&, const TrendSegment&)>;

class TCustomTrend : public QWidget, public HmiObject {
public:
  static constexpr int PenCount = 10;
  static constexpr int LabelCount = 200;

  TCustomTrend(QWidget* parent, int nx, int ny, int nsubx, int nsuby, long double minimum, long double maximum);
  ~TCustomTrend() override;

  // The designer's drag feedback: an inverted outline in the chart's colour.
  void MoveOutline(int dX, int dY) override;
  void EndMoveOutline(bool apply) override;
  const OutlineDrag& Drag() const { return drag_; }

  // When set, the pens' segments go to the hook instead of being drawn; the chart is the current
  // object during each call.
  TrendSegmentHook SegmentHook;

  // Pens 1..10; other numbers are ignored. The first colour gives the pen a buffer of invalid samples
  // (one per plot column); a new colour recolours every valid sample and repaints.
  void SetPenColor(int pen, uint32_t colour);
  // A valid sample of the pen's colour at a plot column; false when the pen has no buffer or the
  // column is outside it.
  bool SetSample(int pen, int column, long double value);
  const std::vector<TrendSample>& PenSamples(int pen) const { return pens_[size_t(pen - 1)].Samples; }
  // The label of X division line i (0..199), at most 40 characters.
  void SetXLabel(int index, const QString& text);

  // The Y range: a new minimum above the maximum swaps them, as does a new maximum below the minimum.
  void SetMinimum(long double x);
  void SetMaximum(long double x);
  long double Minimum() const { return minimum_; }
  long double Maximum() const { return maximum_; }
  int ValueToY(long double v) const;

  // The left margin from the widest Y label, then the layout.
  void UpdateLeftMargin();
  // Plot size and steps from the margins; pen buffers follow a new plot width.
  void UpdateLayout();
  // Draws the chart again at the next paint.
  void Repaint();

  int NX, NY, NSubX, NSubY;
  int Decimals = 0;
  bool Grid = false;
  int RightMargin = 10;
  int LeftMargin() const { return leftMargin_; }
  int BottomMargin() const { return bottomMargin_; }
  int TopMargin() const { return topMargin_; }
  int PlotWidth() const { return plotWidth_; }
  int PlotHeight() const { return plotHeight_; }

  // The two reference lines (values) and the two cursor lines (plot columns, 0: none), in white.
  std::array<long double, 2> ReferenceLines{-12000000.0L, 12000000.0L};
  std::array<int, 2> CursorLines{0, 0};

  // The last selection, ordered: the start column is the smaller and the start value the larger.
  int SelectionStartColumn = 0, SelectionEndColumn = 0;
  long double SelectionStartValue = 0, SelectionEndValue = 0;
  bool Dragging() const { return dragging_; }
  // The value and column under the mouse, with the flag set by each move.
  long double MouseValue = 0;
  int MouseColumn = 0;
  bool MouseMoved = false;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  struct Pen {
    std::vector<TrendSample> Samples;  // empty until the pen gets a colour
    uint32_t Colour = 0;
    long double Scale = 1.0L;
  };

  QString Label(long double value) const;
  int FontHeight() const;
  long double ValueAt(int y) const;
  int ColumnAt(int x) const;
  void PaintTrend(QPainter& p);
  void DrawOverlay(QPainter& p);
  void DrawSelection(QImage& frame);
  void CallSegmentHook(QPainter& p, const TrendSegment& segment);

  long double minimum_, maximum_;
  int leftMargin_ = 0, bottomMargin_ = 0, topMargin_ = 0;
  int plotWidth_ = 1, plotHeight_ = 1;
  float xStep_ = 1, yStep_ = 1;
  std::array<Pen, PenCount> pens_;
  std::vector<QString> xLabels_ = std::vector<QString>(LabelCount);

  QImage chart_;        // the drawn chart, kept between paints and dropped on a resize
  bool chartStale_ = true;
  bool painting_ = false;
  bool dragging_ = false;
  QPoint dragStart_, dragEnd_;
  OutlineDrag drag_;
};

// Every chart made by CreateTrend, in creation order; a chart leaves it when destroyed.
std::vector<TCustomTrend*>& TrendList();

// Makes the chart in place of the current object, in a form's initialising pass only (nullptr
// otherwise): it takes the object's attributes, bounds, colours and visibility, and becomes the current
// object.
TCustomTrend* CreateTrend(int nx, int ny, int nsubx, int nsuby, long double minimum, long double maximum);
