/*
 * Empties ladder cells. A plain cell resets its own content, while a cell of a function block
 * climbs to the block's first row and then clears both columns downwards. The walk follows the
 * neighbour links, so the grid's Relayout must have set them.
 */
#include "editors/ladder/cellule.h"

// Position, links and selection are kept, so the cell holds its place in the grid; the operand
// goes only on request.
void Cellule::ClearContent(bool clearOperand) {
  Kind = lk::Empty;
  Connection = lc::Power;
  InputType = OutputType = 18;
  ProgramNumber = -1;
  VerticalLink = false;
  BlockMember = false;
  BlockType.clear();
  InputCount = OutputCount = 0;
  InputName.clear();
  OutputName.clear();
  BlockLastRow = false;
  Negated = false;
  LiveState = false;
  LiveText.clear();
  DisplayText.clear();
  Mnemonic.clear();
  Comment.clear();
  PinVariable.clear();
  SegmentNumber = 0;
  ObjectNumber = -1;
  ObjectType.clear();
  if (clearOperand) Operand.clear();
}

void Cellule::Clear(bool clearOperand) {
  if (!lk::IsBlockKind(Kind)) {
    ClearContent(clearOperand);
    return;
  }
  // Up to the block's first row (kind 3 on the left, 17 on the right); a broken chain clears this cell only.
  bool right = lk::IsBlockRight(Kind);
  uint8_t firstKind = right ? lk::BlockFirstOutput : lk::BlockEntry;
  uint8_t lowerKind = right ? lk::BlockOutput : lk::BlockInput;
  Cellule* top = this;
  while (top->Kind == lowerKind && top->Up) top = top->Up;
  if (top->Kind != firstKind) {
    ClearContent(clearOperand);
    return;
  }
  Cellule* left = right ? top->Left : top;
  Cellule* rightCell = right ? top : top->Right;
  if (left && left->Up) left->Up->VerticalLink = false;
  if (rightCell && rightCell->Up) rightCell->Up->VerticalLink = false;
  // Down both columns to the row marked as the block's last.
  for (Cellule* row = top; row; row = row->Down) {
    Cellule* l = right ? row->Left : row;
    Cellule* r = right ? row : row->Right;
    // Both flags are read before the clearing below, which resets BlockLastRow and Kind; read
    // afterwards, they would end the walk after one row.
    bool last = row->BlockLastRow;
    bool inBlock = lk::IsBlockKind(row->Kind);
    if (l && lk::IsBlockKind(l->Kind) && !lk::IsBlockRight(l->Kind)) l->ClearContent(clearOperand);
    if (r && lk::IsBlockRight(r->Kind)) r->ClearContent(clearOperand);
    if (last || !inBlock) break;
  }
}
