// Undo history: at most three states of the grid, oldest first.
#include "editors/grafcet/cadregraf.h"
#include "editors/grafcet/graffile.h"

namespace {
constexpr size_t kUndoDepth = 3;
}

std::string TCadreGraf::StateBytes() const { return GrafcetImage(*this, false); }

void TCadreGraf::PushUndo() {
  std::string state = StateBytes();
  // The Modified flag travels as one extra byte at the end; Undo cuts it off before reading the
  // cells.
  state.push_back(Modified ? 1 : 0);
  undoStates_.push_back(std::move(state));
  // A fourth state pushes out the oldest.
  if (undoStates_.size() > kUndoDepth) undoStates_.pop_front();
}

void TCadreGraf::Undo() {
  if (undoStates_.empty()) return;
  std::string state = std::move(undoStates_.back());
  undoStates_.pop_back();
  int current = Current ? Current->Index : 0;
  // The uses list and file version are set aside and put back, so an undo leaves both unchanged.
  std::vector<std::string> uses = std::move(UsesList);
  int32_t version = FileVersion;
  ByteReader in(std::string_view(state).substr(0, state.size() - 1));
  in.Int32();  // version
  ReadGrafcetCells(*this, in, false);
  UsesList = std::move(uses);
  FileVersion = version;
  LayoutCells();
  Modified = state.back() != 0;
  // The restored grid may have fewer cells; an index beyond them falls back to the first.
  if (current >= static_cast<int>(Cells.size())) current = 0;
  if (!Cells.empty()) SetCurrent(Cells[static_cast<size_t>(current)].get());
  host_->Repaint();
}

void TCadreGraf::BeginUndoStep() {
  // Nested steps record one state, taken by the outermost.
  if (undoDepth_++ == 0) PushUndo();
}

void TCadreGraf::EndUndoStep() { --undoDepth_; }
