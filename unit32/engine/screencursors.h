#pragma once
// The screen's cursor table: cursors by slot number, which controls and editors take by number. The
// programs' start-up loads cursor 1077 into slot 1.
#include <QCursor>
#include <string>

// Loads the program's cursor resource of that name (":/cursors/<NAME>", an XPM picture whose values
// line may give the hot spot) into the slot; false when there is no such resource.
bool LoadScreenCursor(int slot, const std::string& name);
// The cursor of the slot; the arrow for a slot that holds none.
QCursor ScreenCursor(int slot);
