/*
 * Keeps the recorded changes in one list, with Current marking the border between those in effect
 * and those taken back. Undo and redo only move Current and hand out a copy of the entry; applying
 * it to the text is up to the caller. Recording a new change ends the possibility of redo.
 */
#include "editors/uniedit/undolist.h"

#include "editors/uniedit/unieditcore.h"

void TUndoList::AddChange(TChangeReason reason, const std::u16string& oldText, TEditPoint oldCaret,
                          TEditPoint oldBlockBegin, TEditPoint oldBlockEnd, const std::u16string& newText,
                          TEditPoint newCaret, TEditPoint newBlockBegin, TEditPoint newBlockEnd) {
  // A new change drops the redo tail, then the oldest change when the list is full.
  while (Count() - 1 > Current)
    DeleteChange(Count() - 1);
  if (Count() >= MaxUndo)
    DeleteChange(0);
  changes.push_back(TChange{reason, oldText, oldCaret, oldBlockBegin, oldBlockEnd, newText, newCaret,
                            newBlockBegin, newBlockEnd});
  Current = Count() - 1;
}

// Has to be called after the edit, with the inserted text still selected if it is to be recorded
// for redo.
void TUndoList::AddChangeFromEditor(TChangeReason reason, const std::u16string& oldText, TEditPoint oldCaret,
                                    TEditPoint oldBlockBegin, TEditPoint oldBlockEnd) {
  AddChange(reason, oldText, oldCaret, oldBlockBegin, oldBlockEnd, owner.GetSelText(), owner.GetCaretXY(),
            owner.BlockBegin(), owner.BlockEnd());
}

TChangeReason TUndoList::GetUndoChange(TChange& change) {
  if (Current < 0)
    return crNone;
  // Current drops to -1 after the oldest change, and CanUndo is then false.
  change = changes[Current--];
  return change.Reason;
}

TChangeReason TUndoList::GetRedoChange(TChange& change) {
  if (Current >= Count() - 1)
    return crNone;
  change = changes[++Current];
  return change.Reason;
}

TChangeReason TUndoList::PeekUndoReason() const { return Current >= 0 ? changes[Current].Reason : crNone; }

TChangeReason TUndoList::PeekRedoReason() const {
  return Current + 1 < Count() ? changes[Current + 1].Reason : crNone;
}

void TUndoList::DeleteChange(int index) {
  if (index < 0 || index >= Count())
    return;
  changes.erase(changes.begin() + index);
  // When AddChange removes the oldest entry, Current is at the last one, so this limit moves it
  // along with its entry.
  if (Current > Count() - 1)
    Current = Count() - 1;
}

void TUndoList::ClearList() {
  changes.clear();
  Current = -1;
}
