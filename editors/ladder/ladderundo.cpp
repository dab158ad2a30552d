// Undo history: at most three states of the grid, oldest first.
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderfile.h"

namespace {
constexpr size_t kUndoDepth = 3;
}

void TCadreLad::PushUndo() {
  std::string state = StateBytes();
  // The flag goes last, so that Undo can cut one byte off and read the rest as the grid image.
  state.push_back(Modified ? 1 : 0);
  undoStates_.push_back(std::move(state));
  if (undoStates_.size() > kUndoDepth) undoStates_.pop_front();
}

void TCadreLad::Undo() {
  if (undoStates_.empty()) return;
  std::string state = std::move(undoStates_.back());
  undoStates_.pop_back();
  ClearGrid();
  ByteReader in(std::string_view(state).substr(0, state.size() - 1));
  in.Int32();  // version
  ReadLadderImage(*this, in);
  Relayout();
  Modified = state.back() != 0;
  if (!Current && !Cells.empty()) SetCurrent(Cells.front().get());
  host_->Repaint();
}

void TCadreLad::BeginUndoStep() {
  // Only the outermost step saves a state, so an operation that calls another one with its own
  // step still costs a single Undo.
  if (undoDepth_++ == 0) PushUndo();
}

void TCadreLad::EndUndoStep() { --undoDepth_; }
