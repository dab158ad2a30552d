// The online view: live values of the running program read and forced through the shared image.
#include <QApplication>
#include <QPainter>

#include "editors/ladder/view/ladderpaint.h"
#include "editors/ladder/view/ladderview.h"
#include "pascal/loader/loader.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/loadedvars/liveglobals.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/projecttext.h"

namespace {

bool IsContactOrCoil(uint8_t k) {
  return k == lk::OpenContact || k == lk::ClosedContact || k == lk::Coil ||
         (k >= lk::RisingEdge && k <= lk::ResetCoil);
}

}  // namespace

void LadderView::SetOnlineMode(bool on) {
  if (on == grid_.OnlineMode) {
    if (on) RefreshLive();
    return;
  }
  LoadedVarCache.Clear();
  grid_.OnlineMode = on;
  Repaint();
  if (TProgRun* program = FindProgram(FileNameNoExt(grid_.FileName))) program->State = on ? 0 : 1;
}

bool LadderView::LiveValueChanged(Cellule& cell) {
  if (cell.Kind == lk::Comment) return false;
  if (IsContactOrCoil(cell.Kind)) {
    if (cell.Operand.empty()) return false;
    bool state = GetLoadedBool(cell.Operand);
    if (cell.Kind == lk::ClosedContact) state = !state;
    if (state == cell.LiveState) return false;
    cell.LiveState = state;
    return true;
  }
  std::string text = cell.LiveText;
  const std::string& name = cell.Operand.empty() ? cell.PinVariable : cell.Operand;
  // A value the image does not hold now is no longer shown (the status line says why).
  if (!GetLoadedVarText(name, text) && !LoadedGlobalsUsable() && FindRunVar(AnsiUpperCase(name.substr(0, name.find('[')))))
    text = platform::utf8ToAnsi(TranslateUtf8(UnavailableValueText));
  if (text == cell.LiveText) return false;
  cell.LiveText = text;
  return true;
}

// Cells whose live value changed are drawn again, each into a bitmap of its own copied to its place.
void LadderView::RefreshLive() {
  if (!window()->isVisible()) return;
  QRect client(0, 0, ClientWidth(), ClientHeight());
  QColor background = ToQColor(BackColor);
  for (size_t i = static_cast<size_t>(FirstVisibleIndex); i < grid_.Cells.size(); ++i) {
    Cellule& cell = *grid_.Cells[i];
    if (cell.Kind == lk::Wire || cell.IsEmpty()) continue;
    QRect at = ClientRect(&cell);
    if (!at.intersects(client) || cell.Editing || cell.Selected || !LiveValueChanged(cell)) continue;
    QPixmap one(at.size());
    one.fill(background);
    {
      QPainter p(&one);
      p.setBackground(background);
      DrawLadderCell(p, cell, true);
    }
    if (!bitmapDirty_) QPainter(&bitmap_).drawPixmap(at.topLeft(), one);
    update(at);
  }
}

void LadderView::ToggleLiveValue() {
  Cellule* cell = grid_.Current;
  if (!cell || !IsContactOrCoil(cell->Kind)) return;
  QApplication::beep();
  if (cell->Kind != lk::ClosedContact) cell->LiveState = !cell->LiveState;
  SetLoadedBool(cell->Operand, cell->LiveState);
  Repaint();
}
