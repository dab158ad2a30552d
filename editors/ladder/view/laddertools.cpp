/*
 * Turns a tool's cursor index into the cell kind it places, and puts the tool pictures into the
 * screen cursor table under those same indices.
 */
#include "editors/ladder/view/laddertools.h"

#include "editors/ladder/ladderkinds.h"
#include "unit32/engine/screencursors.h"

int LadderToolKind(int cursorIndex) {
  switch (cursorIndex) {
    case ladtool::Coil: return lk::Coil;
    case ladtool::Branch: return lk::Branch;
    case ladtool::OpenContact: return lk::OpenContact;
    case ladtool::ClosedContact: return lk::ClosedContact;
    case ladtool::Comment: return lk::Comment;
    case ladtool::FallingEdge: return lk::FallingEdge;
    case ladtool::RisingEdge: return lk::RisingEdge;
    case ladtool::ResetCoil: return lk::ResetCoil;
    case ladtool::SetCoil: return lk::SetCoil;
    case ladtool::Wire: return lk::Wire;
    case ladtool::ProgramBox: return lk::ProgramBox;
    default: return -1;
  }
}

void LoadLadderCursors() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  // The order is the slot order: entry i goes to slot i + 2, so CURCF, at position 6, lands in
  // slot 8, ladtool::ClosedContact. Moving a name gives its picture to another tool.
  static const char* const names[] = {"CURBO",  "CURBRANCHE", "CURCO",   "CURLIEN", "CURMODUL",
                                      "DOIGT",  "CURCF",      "CURCOMMENT", "CURFD", "CURFM",
                                      "CURRESET", "CURSET",   "CURBARRE", "MAIN",   "CURPROG"};
  for (int i = 0; i < 15; ++i) LoadScreenCursor(i + 2, names[i]);
}
