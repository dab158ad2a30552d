#pragma once
// The bitmap button: a Button figure that shows a bitmap glyph beside its caption, with pressed,
// disabled and radio-group (latching) behaviour. It builds no control and draws on its host.
#include <QImage>
#include <string>

#include "unit32/engine/component.h"

// Set by a program that draws its bitmap buttons itself (Stavio): the bitmap's resource before its file,
// a square bitmap copied opaque, and GlyphAlignment naming the side of the caption.
extern bool BmpButSelfDrawn;

class BmpBut : public Component {
public:
  BmpBut();

  void GetProperty(int index, std::string& name, std::string& value) override;
  void SetProperty(int index, const std::string& value) override;
  void Run() override;
  void Rebuild() override;
  void Paint(QPainter& painter) override;
  void Save(FormWriter& out) override;
  void Load(FormReader& in) override;
  void ListPropertyNames() override;

  // The published property Bmp: the bitmap's name.
  const std::string& Bmp() const { return BitmapName; }
  void SetBmp(const std::string& name);
  // The click test of the current object.
  static bool IsClicked();

  // The image strip: one glyph, or the normal glyph and the disabled one to its right.
  QImage Glyph;
  int GlyphCount = 0;
  std::string BitmapName;             // up to 50 characters; the form stream keeps 8
  std::string GlyphAlignment = "Left";
  std::string ButtonCaption;          // Windows-1252
  uint8_t ButtonEnabled = 1;
  uint8_t Grouped = 0;
  uint8_t FirstRunPending = 1;
  uint8_t HostNotFilled = 0;
  uint8_t TranslateCaption = 1;

private:
  void LoadGlyph();
  QImage NormalGlyph() const;
  QImage DisabledGlyph() const;
  void PaintLikeSpeedButton(QPainter& p);
  void PaintSelf(QPainter& p);
};
