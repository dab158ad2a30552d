#pragma once

// A position in the text: column (screen column, a tab spanning up to the next tab stop) and line, both from 0.
struct TEditPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TEditPoint&, const TEditPoint&) = default;
};

// Text order: by line, then by column.
inline bool PointBefore(const TEditPoint& a, const TEditPoint& b) {
  return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
}
inline TEditPoint MinPoint(const TEditPoint& a, const TEditPoint& b) { return PointBefore(b, a) ? b : a; }
inline TEditPoint MaxPoint(const TEditPoint& a, const TEditPoint& b) { return PointBefore(b, a) ? a : b; }
