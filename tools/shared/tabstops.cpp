/*
 * Expands tabs left to right: in "a", tab, "b" the tab becomes 8 - 2 = 6 spaces.
 */
#include "tools/shared/tabstops.h"

QString ExpandTabStops(QString line) {
  for (qsizetype at = line.indexOf('\t'); at >= 0; at = line.indexOf('\t', at)) {
    const int position = int(at) + 1;
    line.replace(at, 1, QString(TabStopWidth - position % TabStopWidth, ' '));
  }
  return line;
}
