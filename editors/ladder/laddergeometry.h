#pragma once
// Cell geometry of the zoom levels (0 to 3 on screen, 4 the print layout) and the measurement of the
// grid font, which the window supplies so that the model itself needs no window.
#include <string>

struct ZoomGeometry {
  int FontSize;        // point size of the grid font (Arial)
  int CellWidth;       // initial; replaced by the width of "LADDERBB" in the zoom font
  int CellHeight;
  int MarkSize;
  int SymbolHalfWidth;
  int SymbolHalfHeight;
  int PinInset;        // width of a block's pin area
  int Origin;          // OriginX and OriginY
};

inline constexpr int PrintZoomLevel = 4;

// The values a grid starts with at each level; the level-4 entry is recomputed for the printer.
const ZoomGeometry& InitialZoomGeometry(int level);

// Text measurement in the grid font (Arial) at a point size.
class LadderFontMetrics {
 public:
  virtual ~LadderFontMetrics() = default;
  virtual int TextWidth(const std::string& ansiText, int pointSize) const = 0;
  virtual int TextHeight(const std::string& ansiText, int pointSize) const = 0;
};

// An estimate of Arial at 96 dots per inch, used when no window measures the font.
class EstimatedFontMetrics : public LadderFontMetrics {
 public:
  int TextWidth(const std::string& ansiText, int pointSize) const override;
  int TextHeight(const std::string& ansiText, int pointSize) const override;
};
