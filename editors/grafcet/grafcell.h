#pragma once
// One cell of a grafcet grid. Texts are Windows-1252 ("ANSI") strings as the .Gr7 file stores them;
// pixel values are those of the grid's current zoom level. The class lives in namespace grafcet
// because the ladder grid has a cell class of the same name.
#include <cstdint>
#include <string>

#include "editors/grafcet/grafkinds.h"

class TCadreGraf;

namespace grafcet {

class Cellule {
 public:
  // Unique to each cell made: tells a cell from a later one that takes its freed address.
  uint64_t Serial = NextSerial();
  static uint64_t NextSerial() {
    static uint64_t last = 0;
    return ++last;
  }
  int32_t Left = 8, Top = 8, Width = 0, Height = 0;
  bool IsCurrent = false;
  bool FirstColumn = false, LastColumn = true, FirstRow = false;
  int32_t StepNumber = 0;
  std::string StepNumberText;
  Cellule* RightCell = nullptr;
  Cellule* LeftCell = nullptr;
  Cellule* UpCell = nullptr;
  Cellule* DownCell = nullptr;
  int32_t MarkerSize = 0;
  int32_t TextHeight = 0;
  bool Monochrome = false;
  uint8_t Kind = gkEmpty;
  bool LiveActive = false;
  std::string Text;
  std::string Hint;
  std::string TransitionLabel;
  TCadreGraf* Grid = nullptr;
  bool Selected = false;
  int32_t Index = -1;  // place in the grid's cell list, kept by the layout

  explicit Cellule(TCadreGraf* grid = nullptr) : Grid(grid) {}

  // Kind 0, texts empty, number 0, not selected, not monochrome.
  void Clear();
  bool IsEmpty() const { return Kind == gkEmpty; }
  bool IsStep() const { return IsStepKind(Kind); }
  // Kind of a cell that may be missing; -1 for none.
  static int KindOf(const Cellule* cell) { return cell ? cell->Kind : -1; }
};

}  // namespace grafcet
