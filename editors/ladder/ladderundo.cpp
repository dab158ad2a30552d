// Undo history: at most three states of the grid, oldest first.
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderfile.h"

namespace {
constexpr size_t kUndoDepth = 3;
}

void TCadreLad::PushUndo() {
  std::string state = StateBytes();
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
  if (undoDepth_++ == 0) {
    undoBefore_ = StateBytes();
    undoBefore_.push_back(Modified ? 1 : 0);
  }
}

void TCadreLad::EndUndoStep() {
  if (--undoDepth_ != 0) return;
  // A refused action changed nothing and leaves no state.
  if (std::string_view(undoBefore_).substr(0, undoBefore_.size() - 1) != StateBytes()) {
    undoStates_.push_back(std::move(undoBefore_));
    if (undoStates_.size() > kUndoDepth) undoStates_.pop_front();
  }
  undoBefore_.clear();
}
