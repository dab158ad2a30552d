// Editing the grid: the chart grammar of placed symbols, step numbers and renumbering.
#include "editors/grafcet/grafedit.h"

#include "editors/grafcet/graftext.h"

#include <map>

#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

using grafcet::Cellule;

bool GrafcetCellEditRequest = false;
GrafcetTyping GrafcetCellTyped;

namespace {

// Kind of the first cell above that is neither empty nor a link; -1 when none.
int KindAboveOverBlanks(const Cellule* cell) {
  // The search starts above the cell, so its own kind never counts: for a step with two links
  // under it and then this cell, the result is the step's kind.
  const Cellule* c = cell->UpCell;
  while (c && (c->Kind == gkEmpty || c->Kind == gkLink)) c = c->UpCell;
  return Cellule::KindOf(c);
}

bool OneOf(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (kind == k) return true;
  return false;
}

}  // namespace

// The neighbours are read first, then the rule for the kind sets accepted and the two error words,
// and only after that is the cell written. Keep this order: a refusal must leave the cell as it
// was.
bool TCadreGraf::PlaceCell(uint8_t kind, Cellule* cell, bool withUndo) {
  if (!cell) return false;
  GrafUndoStep step(*this, withUndo);
  int over = KindAboveOverBlanks(cell);
  bool stepAbove = over == gkInitialStep || over == gkStep;
  bool transitionAbove = over == gkTransition;
  int above = Cellule::KindOf(cell->UpCell);
  int left = Cellule::KindOf(cell->LeftCell);
  int now = cell->Kind;
  // Links and empty cells may lie between the cell and a transition, but a bar must be directly
  // above, since above is read without skipping blanks. gkOrDivergence is not in the list because
  // a transition has to follow it first.
  bool stepPlace = transitionAbove || OneOf(above, {gkAndDivergence, gkOrConvergenceEnd, gkAndDivergenceEnd,
                                                    gkOrConvergence}) || cell->FirstRow;
  bool accepted = true;
  const char* line1 = "";
  const char* line2 = FrenchText("Attendue");
  uint8_t rightKind = gkEmpty;
  switch (kind) {
    case gkInitialStep:
      accepted = cell->FirstRow;
      line1 = FrenchText("Etape de Base");
      line2 = FrenchText("Uniquement sur Première ligne");
      break;
    case gkStep:
      accepted = stepPlace && OneOf(now, {gkEmpty, gkStep, gkLink});
      line1 = FrenchText("Transition ou Divergence");
      break;
    case gkJump:
      accepted = stepPlace && OneOf(now, {gkEmpty, gkLink});
      line1 = FrenchText("Transition ou Divergence");
      break;
    case gkTransition:
      accepted = (stepAbove || OneOf(above, {gkAndConvergence, gkOrDivergence, gkOrDivergenceEnd, gkAndConvergenceEnd})) &&
                 !OneOf(now, {gkOrDivergence, gkAndDivergence, gkOrDivergenceEnd});
      line1 = FrenchText("Etape ou Convergence");
      break;
    case gkOrDivergence:
      // A bar starts under a step and grows to the right. Placed in column 2 it writes the
      // divergence there and the end in column 3; placed again on that end, column 3 becomes
      // divergence and column 4 the new end.
      accepted = stepAbove || OneOf(now, {gkOrDivergenceEnd, gkOrDivergence}) || left == gkOrDivergence;
      line1 = FrenchText("Etape");
      rightKind = gkOrDivergenceEnd;
      break;
    case gkAndDivergence:
      accepted = transitionAbove || OneOf(now, {gkAndDivergenceEnd, gkAndDivergence}) || left == gkAndDivergence;
      line1 = FrenchText("Transition");
      rightKind = gkAndDivergenceEnd;
      break;
    case gkAndConvergence:
      accepted = stepAbove || OneOf(now, {gkAndConvergenceEnd, gkAndConvergence}) || left == gkAndConvergence;
      line1 = FrenchText("Etape");
      rightKind = gkAndConvergenceEnd;
      break;
    case gkOrConvergence:
      accepted = transitionAbove || OneOf(now, {gkOrConvergenceEnd, gkOrConvergence}) || left == gkOrConvergence;
      line1 = FrenchText("Transition");
      rightKind = gkOrConvergenceEnd;
      break;
    case gkEmpty:
    case gkLink:
    case gkComment:
      break;
    default:
      // The end kinds are written through rightKind below; asked for directly they are refused,
      // without a message.
      return false;
  }
  if (!accepted) {
    host_->ShowGrammarError(line1, line2);
    return false;
  }
  if (IsStepKind(kind)) {
    // Placing the same step kind again keeps its number. Otherwise the lowest free one is taken:
    // with 0, 1 and 3 in use the step gets 2. Running out of numbers returns before the cell has
    // changed.
    if (now != kind) {
      int number = FirstFreeStep();
      if (number < 0) {
        host_->ShowGrammarError("Etape", "Plus de numéro libre");
        return false;
      }
      cell->StepNumber = number;
    }
    cell->StepNumberText = std::to_string(cell->StepNumber);
    MarkStepUsed(cell->StepNumber);
  }
  if (kind == gkJump) {
    // The cell still has its old kind here, empty or link, so the search passes over it to the
    // chart above. With no step found the text becomes -1.
    cell->Text = std::to_string(DefaultJumpTarget(cell));
    cell->Hint = "->" + cell->Text;
  }
  if (rightKind != gkEmpty && cell->RightCell) cell->RightCell->Kind = rightKind;
  // Must come before Kind is overwritten: the old kind tells whether a number is to be given back.
  if (kind == gkEmpty && IsStepKind(cell->Kind) && cell->StepNumber >= 0 && cell->StepNumber < MaxStepNumbers)
    UsedSteps[static_cast<size_t>(cell->StepNumber)] = 0;
  if (kind == gkEmpty) cell->Text.clear();
  if (kind == gkComment) cell->Text = "Comment";
  cell->Kind = kind;
  // A symbol on the last row gets an empty row below it, so that the chart can go on.
  if (!cell->DownCell) AddRow(false);
  Modified = true;
  if (withUndo) host_->Repaint();
  return true;
}

int TCadreGraf::FirstFreeStep() const {
  for (int i = 0; i < MaxStepNumbers; ++i)
    if (UsedSteps[static_cast<size_t>(i)] == 0) return i;
  return -1;
}

bool TCadreGraf::MarkStepUsed(int32_t number) {
  if (number < 0 || number >= MaxStepNumbers) return false;
  UsedSteps[static_cast<size_t>(number)] = 1;
  return true;
}

// The climb does not stop at the first step: each one met replaces target, so a jump below steps
// 0, 5 and 8, in that order from the top, gets 0.
int TCadreGraf::DefaultJumpTarget(const Cellule* cell) {
  int target = -1;
  for (const Cellule* c = cell; c;) {
    if (c->IsStep()) target = LenientInt(c->StepNumberText);
    // On a divergence bar the way goes left to the bar's first cell and only then up, because the
    // step or transition that feeds the bar stands above that cell and not above the other
    // branches.
    bool barStart = OneOf(c->Kind, {gkOrDivergence, gkAndDivergence, gkOrDivergenceEnd, gkAndDivergenceEnd}) &&
                    OneOf(Cellule::KindOf(c->LeftCell), {gkOrDivergence, gkAndDivergence});
    c = barStart ? c->LeftCell : c->UpCell;
  }
  return target;
}

void TCadreGraf::RenumberSteps() {
  GrafUndoStep step(*this, true);
  UsedSteps.fill(0);
  // Old number to new number, for the jumps below. emplace keeps the first entry, so if two steps
  // share a number, jumps follow the one met first.
  std::map<int, int> renumbered;
  int next = 0;
  // Numbers run down each column before going to the next: steps at rows 0 and 2 of column 3 and
  // row 1 of column 5 become 0, 1 and 2.
  for (int j = 0; j < ColCount; ++j) {
    for (int i = 0; i < RowCount; ++i) {
      Cellule* c = CellAt(i, j);
      if (!c->IsStep()) continue;
      renumbered.emplace(c->StepNumber, next);
      c->StepNumber = next;
      c->StepNumberText = std::to_string(next);
      MarkStepUsed(next);
      ++next;
    }
  }
  // A jump whose target was no step's number keeps its text.
  for (auto& c : Cells) {
    int target = 0;
    if (c->Kind != gkJump || !ReadJumpTarget(c->Text, target)) continue;
    auto found = renumbered.find(target);
    if (found == renumbered.end()) continue;
    // Each jump is rewritten once, from its old target, so changes do not chain: if 5 becomes 0
    // and 0 becomes 1, a jump to 5 ends at 0.
    c->Text = std::to_string(found->second);
    c->Hint = "->" + c->Text;
  }
  Modified = true;
  host_->Repaint();
}

void TCadreGraf::SetShowGrid(bool on) {
  if (ShowGrid == on) return;
  ShowGrid = on;
  host_->Repaint();
}

// ---- Texts

int SetGrafcetCellText(TCadreGraf& grid, Cellule* cell, const std::string& text) {
  if (!cell) return 0;
  if (cell->Text != text) {
    cell->Text = text;
    cell->Hint = text;
    grid.Modified = true;
  }
  StatusText.clear();
  return 1;
}

void EditCellText(TCadreGraf& grid, Cellule* cell, const std::string& typed) {
  if (!cell) return;
  if (cell->Kind == gkJump) {
    const bool typing = !typed.empty();
    std::string answer = typing ? typed : cell->Text;
    if (!grid.Host().AskInput("Saut à Etape", "Numéro d'étape :", answer, typing)) return;
    answer = TrimBlanks(answer);
    // A blank answer counts as giving up and leaves the target as it is.
    if (answer.empty()) return;
    std::string target = std::to_string(LenientInt(answer));
    if (target != cell->Text) grid.Modified = true;
    cell->Text = target;
    cell->Hint = "->" + target;
    grid.Host().Repaint();
    return;
  }
  // Keys that reach the grid while the editor has still to take the request follow the first ones typed
  // on the same cell.
  const bool pending = GrafcetCellEditRequest && GrafcetCellTyped.cell == cell->Serial;
  // Keys "a" and then "b" on the same cell give "ab" while the request is pending; another cell
  // starts afresh. Serial is compared because a new cell may take a freed cell's address.
  GrafcetCellTyped = {cell->Serial, pending ? GrafcetCellTyped.keys + typed : typed};
  GrafcetCellEditRequest = true;
  SharedEditText = cell->Text;
  grid.Host().ShowTextEditor(cell);
  cell->Hint = cell->Text;
}
