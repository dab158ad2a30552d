#pragma once
// Figures: the drawn, window-less objects of a form. FBase holds what every figure has, applies a form
// record and draws the level fill; FTracePoint draws the shapes and FExtension the texts, values,
// pictures, polylines, group frames, buttons and tab strips.
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <string>

#include "unit32/engine/hmiobject.h"
#include "unit32/forms/formfile.h"

class FBase : public QWidget, public HmiObject {
public:
  explicit FBase(QWidget* parent);

  bool IsWindowed() const override { return false; }
  // Applies the defaults of the shape kinds (panels and level bars).
  void SetKind(uint8_t kind) override;
  void SetForeColor(uint32_t colour) override;
  void SetBackColor(uint32_t colour) override;

  virtual void SetText(const std::u16string& text);
  const std::u16string& GetSourceText() const { return SourceText; }
  virtual void SetValue(long double value);
  virtual void SetAngle(int degrees);
  virtual void UpdatePageFigures() {}
  virtual void SetTextAlignment(uint8_t) {}
  virtual void SetPictureMode(int32_t mode) { PictureMode = mode; }
  virtual void SetLatching(bool latching) { Latching = latching; }
  virtual void Load(const AttributsFig& record);
  void SetFilled(bool filled);
  void SetDirection(bool direction);
  // Switches the level fill on (percent not 0) or off.
  void SetLevel(int32_t percent, uint32_t colour);
  // Invalidates the figure when it is visible and has a kind.
  void Repaint();

  int32_t PenWidth = 1;
  uint8_t PenStyle = 0;
  bool Filled = false;
  std::u16string SourceText;
  std::u16string ShownText;
  uint8_t StyleByte = 0;
  uint8_t TextAlignment = 0;  // 0 left, 1 right, 2 centred
  int32_t PictureMode = 0;
  int32_t Angle = 0;
  QPoint RotationCentre{-1, -1};
  long double FigureValue = 0;
  bool Direction = true;
  bool LevelEnabled = false;
  uint32_t LevelColor = 0;
  int32_t LevelPercent = 0;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The figure's own drawing; false when it draws nothing, so neither the run-time object nor the level
  // fill follows.
  virtual bool Draw(QPainter&) { return true; }
  // Fills the figure's surface up to its level, on an image of its drawing.
  virtual void DrawLevel(QImage& drawing);
  // Whether the figure shows on the current page of its form.
  virtual bool OnCurrentPage() const;
  // Pen and brush of the figure's drawing.
  QPen FigurePen() const;
  QBrush FigureBrush() const;
};

// The form page that a figure's visibility follows: the current page of the form that holds it.
uint8_t FormPageOf(const QWidget* figure);
// Rounds halves to the even neighbour, as every figure computation does.
long RoundHalfEven(long double value);
// Fills the 4-connected surface of the seed's colour with the fill colour.
void FloodFillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill);
// The level fill: a separating row keeps the fill below it when the level is under 100 percent.
void FillToLevel(QImage& image, QPoint seed, QRgb surface, int row, int32_t percent, uint32_t colour);
