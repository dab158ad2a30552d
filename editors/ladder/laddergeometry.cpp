#include "editors/ladder/laddergeometry.h"

namespace {

const ZoomGeometry kLevels[5] = {
    {2, 20, 15, 2, 1, 1, 6, 3},
    {6, 45, 33, 6, 2, 3, 12, 4},
    {8, 55, 40, 8, 5, 6, 16, 8},
    {16, 120, 90, 16, 8, 12, 36, 16},
    {10, 500, 400, 50, 40, 50, 150, 10},
};

}  // namespace

const ZoomGeometry& InitialZoomGeometry(int level) {
  if (level < 0) level = 0;
  if (level > PrintZoomLevel) level = PrintZoomLevel;
  return kLevels[level];
}

int EstimatedFontMetrics::TextWidth(const std::string& ansiText, int pointSize) const {
  // Arial's average advance is a little over half its em; one point is 4/3 pixels at 96 dpi.
  return static_cast<int>(ansiText.size()) * pointSize * 4 * 6 / 30;
}

int EstimatedFontMetrics::TextHeight(const std::string& ansiText, int pointSize) const {
  return (pointSize * 4 * 115 / 300) + 1;
}
