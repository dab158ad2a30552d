// Undo and redo of the wide-text edit control: each recorded change is taken back or made again through the
// editing primitives, which record nothing themselves.
#include <algorithm>

#include "editors/uniedit/unieditcore.h"

// Takes back the latest change and, with uoGroupUndo, the ones before it as long as their reason
// is the same. GetUndoChange has already moved Current, so the peek looks at the next older
// change.
void TUniEditCore::Undo() {
  if (!CanUndo())
    return;
  BeginUpdate();
  TChange change;
  TChangeReason reason;
  do {
    reason = undoList.GetUndoChange(change);
    ApplyUndo(change);
  } while (HasOption(uoGroupUndo) && CanUndo() && undoList.PeekUndoReason() == reason);
  EndUpdate();
}

// Mirrors Undo, so a run that was taken back in one call is also made again in one call.
void TUniEditCore::Redo() {
  if (!CanRedo())
    return;
  BeginUpdate();
  TChange change;
  TChangeReason reason;
  do {
    reason = undoList.GetRedoChange(change);
    ApplyRedo(change);
  } while (HasOption(uoGroupUndo) && CanRedo() && undoList.PeekRedoReason() == reason);
  EndUpdate();
}

// The text is put right first and the old selection set last, because the recorded old points
// refer to the text as it was before the change.
void TUniEditCore::ApplyUndo(const TChange& c) {
  switch (c.Reason) {
  case crInsert:
    // The new block spans the inserted text, so emptying that selection removes exactly what was
    // inserted.
    SetBlockBegin(c.NewBlockBegin);
    SetBlockEnd(c.NewBlockEnd);
    SetSelText(u"");
    SetCaretXY(c.OldCaret);
    break;
  case crDelete: {
    // A selection may have been made from its end to its start; the text belongs at the earlier of
    // the two points.
    TEditPoint start = MinPoint(c.OldBlockBegin, c.OldBlockEnd);
    SetCaretXY(start);
    SetBlockBegin(start);
    SetSelText(c.OldText);
    SetBlockBegin(c.OldBlockBegin);
    SetBlockEnd(c.OldBlockEnd);
    break;
  }
  case crReplace:
    SetCaretXY(c.OldCaret);
    SetBlockBegin(c.NewBlockBegin);
    SetBlockEnd(c.NewBlockEnd);
    SetSelText(c.OldText);
    SetBlockBegin(c.OldBlockBegin);
    SetBlockEnd(c.OldBlockEnd);
    break;
  case crDragMove:
  case crDragCopy:
    // The dropped copy goes first, since the origin's position holds only without it. After "abc "
    // was moved to the end of "abc def ghi", removing columns 7 to 11 leaves "def ghi", and the
    // text goes back in at column 0.
    SetBlockBegin(c.NewBlockBegin);
    SetBlockEnd(c.NewBlockEnd);
    SetSelText(u"");
    if (c.Reason == crDragMove) {
      SetCaretXY(MinPoint(c.OldBlockBegin, c.OldBlockEnd));
      SetSelText(c.OldText);
    }
    SetCaretXY(c.OldCaret);
    SetBlockBegin(c.OldBlockBegin);
    SetBlockEnd(c.OldBlockEnd);
    break;
  case crCaret:
    SetCaretXY(c.OldCaret);
    SetBlockBegin(c.OldBlockBegin);
    SetBlockEnd(c.OldBlockEnd);
    break;
  case crOverwrite:
    SetCaretXY(c.OldCaret);
    SetBlockBegin(c.OldCaret);
    // An overwrite changes a single column, so the block reaches from the old caret to one column
    // further.
    SetBlockEnd({c.OldCaret.X + 1, c.OldCaret.Y});
    SetSelText(c.OldText);
    SetBlockBegin(c.OldCaret);
    break;
  case crIndent: {
    std::vector<std::u16string> old = SplitLines(c.OldText);
    old.pop_back();  // each line was followed by a line break
    // Indenting is undone by whole lines, so only the rows of the block matter, not its columns.
    // The check against lines.Count() keeps the loop inside the text.
    int first = std::min(c.NewBlockBegin.Y, c.NewBlockEnd.Y);
    for (int i = 0; i < static_cast<int>(old.size()) && first + i < lines.Count(); ++i)
      lines.Put(first + i, old[i]);
    SetCaretXY(c.OldCaret);
    SetBlockBegin(c.OldBlockBegin);
    SetBlockEnd(c.OldBlockEnd);
    break;
  }
  case crNone:
    break;
  }
}

// Repeats a change from its recorded values. It expects the text in the state that ApplyUndo
// leaves, since the old points are used to find the place.
void TUniEditCore::ApplyRedo(const TChange& c) {
  switch (c.Reason) {
  case crInsert:
    SetCaretXY(c.OldCaret);
    SetBlockBegin(GetCaretXY());
    SetSelText(c.NewText);
    SetCaretXY(c.NewCaret);
    // The caret ends behind the inserted text, so the block from the old caret to here selects it
    // again, as a later undo expects.
    SetBlockEnd(c.NewCaret);
    break;
  case crDelete:
    SetBlockBegin(c.OldBlockBegin);
    SetBlockEnd(c.OldBlockEnd);
    SetSelText(u"");
    SetCaretXY(c.NewCaret);
    break;
  case crReplace:
    SetCaretXY(c.OldCaret);
    SetBlockBegin(c.OldBlockBegin);
    SetBlockEnd(c.OldBlockEnd);
    SetSelText(c.NewText);
    SetCaretXY(c.NewCaret);
    break;
  case crDragMove:
  case crDragCopy:
    // A move removes the source before inserting, because the new block was recorded with the
    // source already gone: column 7 in the example of "abc def ghi", not 11. A copy leaves the
    // source in place.
    if (c.Reason == crDragMove) {
      SetBlockBegin(c.OldBlockBegin);
      SetBlockEnd(c.OldBlockEnd);
      SetSelText(u"");
    }
    SetCaretXY(MinPoint(c.NewBlockBegin, c.NewBlockEnd));
    SetBlockBegin(c.NewBlockBegin);
    SetSelText(c.NewText);
    SetCaretXY(c.NewCaret);
    SetBlockBegin(c.NewBlockBegin);
    SetBlockEnd(c.NewBlockEnd);
    break;
  case crCaret:
    SetBlockBegin(c.NewBlockBegin);
    SetBlockEnd(c.NewBlockEnd);
    SetCaretXY(c.NewCaret);
    break;
  case crOverwrite:
    SetCaretXY(c.OldCaret);
    SetBlockBegin(c.OldCaret);
    SetBlockEnd({c.OldCaret.X + 1, c.OldCaret.Y});
    SetSelText(c.NewText);
    SetBlockBegin(c.NewCaret);
    SetCaretXY(c.NewCaret);
    break;
  case crIndent: {
    // The new lines are stored over the changed lines, as undo stores the old ones.
    std::vector<std::u16string> changed = SplitLines(c.NewText);
    changed.pop_back();
    // The rows come from the old block, as the text is still in its state before the indent.
    int first = std::min(c.OldBlockBegin.Y, c.OldBlockEnd.Y);
    for (int i = 0; i < static_cast<int>(changed.size()) && first + i < lines.Count(); ++i)
      lines.Put(first + i, changed[i]);
    SetCaretXY(c.NewCaret);
    SetBlockBegin(c.NewBlockBegin);
    SetBlockEnd(c.NewBlockEnd);
    break;
  }
  case crNone:
    break;
  }
}
