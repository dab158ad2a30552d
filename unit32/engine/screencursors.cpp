#include "unit32/engine/screencursors.h"

#include <QPixmap>
#include <cstdio>
#include <map>

#include "unit32/engine/resources.h"

namespace {

std::map<int, QCursor>& CursorTable() {
  static std::map<int, QCursor> table;
  return table;
}

// The hot spot of an XPM picture: the fifth and sixth numbers of its values line (its first string);
// (-1, -1), the picture's centre, when it gives none.
QPoint XpmHotSpot(const QByteArray& xpm) {
  qsizetype open = xpm.indexOf('"'), close = open < 0 ? -1 : xpm.indexOf('"', open + 1);
  if (close < 0) return {-1, -1};
  QByteArray values = xpm.mid(open + 1, close - open - 1);
  int width, height, colours, chars, x, y;
  if (std::sscanf(values.constData(), "%d %d %d %d %d %d", &width, &height, &colours, &chars, &x, &y) != 6)
    return {-1, -1};
  return {x, y};
}

}  // namespace

bool LoadScreenCursor(int slot, const std::string& name) {
  std::optional<QByteArray> xpm = ProgramResource("cursors", name);
  QPixmap picture;
  if (!xpm || !picture.loadFromData(*xpm, "XPM")) return false;
  QPoint hotSpot = XpmHotSpot(*xpm);
  CursorTable()[slot] = QCursor(picture, hotSpot.x(), hotSpot.y());
  return true;
}

QCursor ScreenCursor(int slot) {
  auto found = CursorTable().find(slot);
  return found == CursorTable().end() ? QCursor(Qt::ArrowCursor) : found->second;
}
