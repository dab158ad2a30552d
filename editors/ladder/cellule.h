#pragma once
// One cell of a ladder grid. Texts are Windows-1252 ("ANSI") strings as the ladder file stores them;
// pixel values are those of the grid's current zoom level.
#include <cstdint>
#include <string>

#include "editors/ladder/ladderkinds.h"

class TCadreLad;

class Cellule {
 public:
  // Unique to each cell made: tells a cell from a later one that takes its freed address.
  uint64_t Serial = NextSerial();
  static uint64_t NextSerial() {
    static uint64_t last = 0;
    return ++last;
  }
  int32_t X = 8, Y = 8;
  int32_t Width = 0, Height = 0;
  bool VerticalLink = false;
  bool IsCurrent = false;
  bool FirstColumn = false, LastColumn = false, CoilColumn = false;
  Cellule* Right = nullptr;
  Cellule* Left = nullptr;
  Cellule* Up = nullptr;
  Cellule* Down = nullptr;
  bool BlockMember = false;
  std::string BlockType;
  uint8_t InputCount = 0, OutputCount = 0;
  std::string InputName, OutputName;
  uint8_t InputType = 18, OutputType = 18;
  bool BlockLastRow = false;
  int32_t MarkSize = 0;
  int32_t SymbolHalfWidth = 0, SymbolHalfHeight = 0;
  int32_t TextHeight = 0;
  bool PrintMode = false;
  uint8_t Kind = lk::Empty;
  uint8_t Connection = lc::Power;
  bool Negated = false;
  bool LiveState = false;
  std::string LiveText;
  std::string Operand;
  std::u16string DisplayText;
  std::string Mnemonic, Comment;
  std::string PinVariable;
  bool Editing = false;
  TCadreLad* Grid = nullptr;
  bool Selected = false;
  int32_t SegmentNumber = 0;
  int32_t ProgramNumber = -1;
  int32_t ObjectNumber = -1;
  std::string ObjectType;
  int32_t Index = -1;  // place in the grid's cell list, kept by Relayout

  explicit Cellule(TCadreLad* grid = nullptr) : Grid(grid) {}

  // Resets the content; a function-block cell clears its whole block (both columns, first row to
  // last row) and the cells above the block lose their vertical link.
  void Clear(bool clearOperand);
  // The content fields alone, on this cell only.
  void ClearContent(bool clearOperand);

  bool IsEmpty() const { return Kind == lk::Empty; }
};
