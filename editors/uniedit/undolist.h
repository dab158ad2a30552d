#pragma once
// The edit history of the wide-text edit control: one TChange per recorded step, at most MaxUndo of them.

#include <cstdint>
#include <string>
#include <vector>

#include "editors/uniedit/editpoint.h"

class TUniEditCore;

enum TChangeReason : uint8_t {
  crNone = 0,
  crInsert = 1,
  crDelete = 2,
  crReplace = 3,
  crDragMove = 4,
  crDragCopy = 5,
  crCaret = 6,
  crOverwrite = 7,
  crIndent = 8,
};

struct TChange {
  TChangeReason Reason = crNone;
  std::u16string OldText;
  TEditPoint OldCaret, OldBlockBegin, OldBlockEnd;
  std::u16string NewText;
  TEditPoint NewCaret, NewBlockBegin, NewBlockEnd;
};

class TUndoList {
public:
  static constexpr int MaxUndo = 20;

  explicit TUndoList(TUniEditCore& owner) : owner(owner) {}

  void AddChange(TChangeReason reason, const std::u16string& oldText, TEditPoint oldCaret = {},
                 TEditPoint oldBlockBegin = {}, TEditPoint oldBlockEnd = {}, const std::u16string& newText = {},
                 TEditPoint newCaret = {}, TEditPoint newBlockBegin = {}, TEditPoint newBlockEnd = {});
  // As AddChange; the new text, caret and selection are the owner's at the time of the call.
  void AddChangeFromEditor(TChangeReason reason, const std::u16string& oldText, TEditPoint oldCaret = {},
                           TEditPoint oldBlockBegin = {}, TEditPoint oldBlockEnd = {});

  TChangeReason GetUndoChange(TChange& change);
  TChangeReason GetRedoChange(TChange& change);
  TChangeReason PeekUndoReason() const;
  TChangeReason PeekRedoReason() const;
  bool CanUndo() const { return Current >= 0; }
  bool CanRedo() const { return Current < Count() - 1; }
  void DeleteChange(int index);
  void ClearList();

  int Count() const { return static_cast<int>(changes.size()); }
  const TChange& Item(int index) const { return changes[index]; }

  int Current = -1;  // index of the last applied change

private:
  TUniEditCore& owner;
  std::vector<TChange> changes;  // oldest first
};
