#pragma once
// Figures: the drawn, window-less objects of a form. FBase holds what every figure has and applies a
// form record; FTracePoint draws the shapes and FExtension the texts, buttons and pictures.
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

  virtual void SetText(const std::u16string& text);
  const std::u16string& GetSourceText() const { return SourceText; }
  virtual void SetValue(long double value);
  virtual void SetAngle(int degrees);
  virtual void SetTextAlignment(uint8_t) {}
  virtual void SetPictureMode(int32_t mode) { PictureMode = mode; }
  virtual void SetLatching(bool latching) { Latching = latching; }
  virtual void Load(const AttributsFig& record);
  void SetFilled(bool filled);
  void SetDirection(bool direction);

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
  // The figure's own drawing; the run-time object and the level fill follow it.
  virtual void Draw(QPainter&) {}
  virtual void DrawLevel(QPainter&) {}
  // Whether the figure shows on the current page of its form.
  virtual bool OnCurrentPage() const;
  void Repaint();
  // Pen and brush of the figure's drawing.
  QPen FigurePen() const;
  QBrush FigureBrush() const;
};
