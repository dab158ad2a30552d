// The in-place editing of a cell's operand, the creation of a missing variable, and the program box's
// code editor.
#include <QFontMetrics>

#include "editors/ladder/laddertext.h"
#include "editors/ladder/view/inplaceedit.h"
#include "editors/ladder/view/ladderview.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/newvar.h"
#include "unit32/files/gestfile.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/ladderoperand.h"
#include "unit32/prompt/messagebox.h"

namespace {

// The range test relies on the numbering of the kinds: a kind numbered between RisingEdge and
// ResetCoil counts as a contact or a coil here.
bool IsContactOrCoil(uint8_t k) {
  return k == lk::OpenContact || k == lk::ClosedContact || k == lk::Coil ||
         (k >= lk::RisingEdge && k <= lk::ResetCoil);
}

// A pin that shows an operand as text, as opposed to one wired to the power rail or a row of the
// block without a pin.
bool IsPinText(uint8_t connection) { return connection != lc::Power && connection != lc::NoPin; }

// The type code of the variable proposed for a cell's connection kind.
uint8_t ProposedType(uint8_t connection) {
  switch (connection) {
    case lc::Power: return 3;         // Boolean
    case lc::StringPin: return 9;     // String
    case lc::NonBoolOutput:
    case lc::NumericInput: return 4;  // Integer
    default: return 5;                // Real
  }
}

}  // namespace

bool LadderCellEditRequest = false;

void LadderView::BeginEdit(Cellule* cell) {
  if (!cell) return;
  grid_.PushUndo();  // also when no editor opens: the state stays in the history
  if (cell->Editing) return;
  if (cell->Kind == lk::ProgramBox) {
    // The pointer must not stay held in a rectangle of the grid while another form is open. The
    // cell's Editing flag stays false on this path, so EndEdit ignores a program box.
    confinement_.reset();
    SharedEditText = cell->Operand;
    cell->Comment = cell->Operand;
    LadderCellEditRequest = true;
    ShowFormByName("EditProgLad");
    return;
  }
  // The editor's place by the cell's kind, in client coordinates.
  QRect at = ClientRect(cell);
  int inset = grid_.Geometry().PinInset;
  int line = QFontMetrics(editor_->font()).height();
  // Pin operands are drawn from the middle of the cell downwards, under the pin's name, so their
  // editor starts at mid.
  int mid = at.top() + cell->Height / 2;
  bool silver = true;
  QRect r;
  if (IsContactOrCoil(cell->Kind)) {
    r = QRect(at.left(), at.top() - 1, cell->Width - 2, line);
    silver = false;
  } else if (cell->Kind == lk::Comment) {
    // A comment runs over the cells to its right, so the box reaches at least x = 2000. It is
    // centred on mid: with a line of 16 and mid at 30 it covers rows 22 to 37, as QRect corners
    // are inclusive.
    r = QRect(QPoint(at.left(), mid - line / 2), QPoint(std::max(2000, at.right()), mid - line / 2 + line - 1));
    silver = false;
  } else if (cell->Kind == lk::BlockInput && IsPinText(cell->Connection)) {
    r = QRect(QPoint(at.left() + inset + 1, mid), QPoint(at.right() - 2, mid + line - 1));
  } else if (cell->Kind == lk::BlockOutput && IsPinText(cell->Connection)) {
    r = QRect(QPoint(at.left(), mid), QPoint(at.right() - inset - 2, mid + line - 1));
  } else if (cell->Kind == lk::BlockFirstOutput && IsPinText(cell->Connection)) {
    r = QRect(QPoint(at.left(), mid + line / 3), QPoint(at.right() - inset - 2, mid + line / 3 + line - 1));
  } else {
    // Other cells, such as pins that carry power, have no operand to type; callers must check that
    // the editor is visible.
    return;
  }
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, ToQColor(silver ? 0xC0C0C0 : BackColor));
  editor_->setPalette(palette);
  editor_->setGeometry(r.left() + 2, r.top() + 1, r.width() - 2, r.height() - 1);
  editor_->setText(QString::fromStdU16String(platform::ansiToWide(cell->Operand)));
  editor_->Cell = cell;
  editor_->show();
  editor_->deselect();
  editor_->setCursorPosition(0);
  editor_->setFocus();
  // Makes a second BeginEdit on the cell return early, keeps the live refresh from drawing over
  // it, and lets EndEdit do its work.
  cell->Editing = true;
}

// Stores the typed text by the cell's kind: comments take it as it is, other cells resolve it to a
// variable. A blank text leaves an operand unchanged. The editor is then freed and the keyboard
// goes back to the grid.
void LadderView::EndEdit(Cellule* cell) {
  if (!cell || !cell->Editing) return;
  grid_.Modified = true;
  std::string typed = platform::wideToAnsi(editor_->text().toStdU16String());
  if (cell->LastColumn) {
    cell->Operand = typed;
    cell->DisplayText = TranslateProjectText(typed);
    cell->Width = TextWidth(cell->Mnemonic + "WWWW", grid_.Geometry().FontSize);
  } else if (cell->Kind == lk::Comment) {
    // The typed text is kept and shown translated through the project dictionary, as loading shows it.
    cell->Operand = typed;
    cell->DisplayText = TranslateProjectText(typed);
    grid_.Relayout();
  } else if (std::string text = TrimBlanks(typed); !text.empty()) {
    const std::string before = cell->Operand;
    ResolveLadderOperand(text, cell->Connection, cell->Operand);
    // An operand empty after resolving means the text fits no variable for this connection: a
    // known global name then has the wrong type, an unknown one is offered for creation.
    if (cell->Operand.empty()) {
      if (IsGlobalVarName(text)) {
        ::ShowInformation("Erreur", "Type Invalide....");
      } else {
        NewVarName = text;
        NewVarType = ProposedType(cell->Connection);
        // The form reports back through these globals, so the flag is cleared first: a form closed
        // without creating anything reads as cancelled.
        NewVarCreated = false;
        NewVarCount = 1;
        ShowFormModal("CreVar");
        if (NewVarCreated) {
          LoadedVarCache.Clear();
          cell->Operand = NewVarName;
          RebuildGlobalVarLists();
          if (NewVarCount > 1) {
            // An array's operand is its first element: "Tab" created with a count of 10 gives
            // "Tab[1]", or "Tab[1].0" on a power connection, which needs a bit.
            cell->Operand += "[1]";
            if (cell->Connection == lc::Power) cell->Operand += ".0";
          }
        } else {
          cell->Operand = before;  // the creation was cancelled: the cell stays as it was
        }
      }
    }
    grid_.LookUpMnemonic(cell);
  }
  editor_->hide();
  editor_->Cell = nullptr;
  cell->Editing = false;
  setFocus();
  Repaint();
}
