#pragma once
// Tab characters of a source line become spaces up to the next tab stop.
#include <QString>

inline constexpr int TabStopWidth = 8;

// Each tab, at 1-based position p once the tabs before it are expanded, becomes
// TabStopWidth - p mod TabStopWidth spaces.
QString ExpandTabStops(QString line);
