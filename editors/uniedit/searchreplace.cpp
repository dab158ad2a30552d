// Find and replace over the line list of the wide-text edit control.
#include <algorithm>

#include "editors/uniedit/textsearch.h"
#include "editors/uniedit/unieditcore.h"

int TUniEditCore::SearchReplace(const std::u16string& search, const std::u16string& replace, TSearchOptions opts) {
  if (search.empty() || lines.Count() == 0)
    return 0;
  const bool backwards = opts & soBackwards;
  const bool replacing = opts & (soReplace | soReplaceAll);
  bool replaceAll = opts & soReplaceAll;
  bool prompt = (opts & soPrompt) && OnReplaceText;

  // The range, as character positions: a match must start at or after its start and end at or before its end.
  TEditPoint from, to;
  int last = lines.Count() - 1;
  if (SelAvail() && (opts & soSelectedOnly)) {
    from = {ColumnToIndex(SelStart()), SelStart().Y};
    to = {ColumnToIndex(SelEnd()), SelEnd().Y};
  } else {
    from = {0, 0};
    to = {static_cast<int>(lines[last].size()) + 1, last};
    if (!(opts & soEntireScope)) {
      TEditPoint caret{ColumnToIndex(GetCaretXY()), caretY};
      (backwards ? to : from) = caret;
    }
  }

  bool locked = replaceAll && !prompt;
  if (locked)
    BeginUpdate();
  TTextSearcher searcher(search, opts);
  int found = 0;
  bool replaced = false, stop = false;
  for (int y = backwards ? to.Y : from.Y; !stop && y >= from.Y && y <= std::min(to.Y, last); y += backwards ? -1 : 1) {
    std::vector<std::pair<int, int>> matches = searcher.FindAll(lines[y]);
    if (backwards)
      std::reverse(matches.begin(), matches.end());
    int offset = 0;  // how far the replacements so far moved the rest of this line
    for (auto [start, end] : matches) {
      if ((y == from.Y && start < from.X) || (y == to.Y && end > to.X))
        continue;
      ++found;
      TEditPoint b{IndexToColumn({start + offset, y}), y}, e{IndexToColumn({end + offset, y}), y};
      SetBlockBegin(b);
      SetBlockEnd(e);
      SetCaretXY(backwards ? b : e);
      if (!replacing)
        return found;
      TReplaceAction action = raReplace;
      if (prompt) {
        ProcessPendingEvents();
        action = OnReplaceText(search, replace, y, b.X, e.X);
        if (action == raCancel) {
          stop = true;
          break;
        }
        if (action == raReplaceAll) {
          replaceAll = true;
          prompt = false;
          if (!locked)
            BeginUpdate();
          locked = true;
          action = raReplace;
        }
      }
      if (action == raReplace) {
        ReplaceSelection(replace);
        replaced = true;
        if (!backwards)
          offset += static_cast<int>(replace.size()) - (end - start);
      }
      if (!replaceAll) {
        stop = true;
        break;
      }
    }
  }
  if (replaced)
    Change();
  if (locked)
    EndUpdate();
  return found;
}

void TUniEditCore::ReplaceSelection(const std::u16string& text) {
  TEditState before = SaveState(true);
  TEditPoint start = SelAvail() ? SelStart() : GetCaretXY();
  SetSelText(text);
  undoList.AddChange(crReplace, before.Text, before.Caret, before.BlockBegin, before.BlockEnd, text, GetCaretXY(),
                     start, GetCaretXY());
}

bool TUniEditCore::FindNextHandler(const std::u16string& findText) { return SearchReplace(findText, u"", 0) > 0; }

bool TUniEditCore::ReplaceHandler(const std::u16string& findText, const std::u16string& replaceText,
                                  bool replaceAll) {
  if (replaceAll) {
    SearchReplace(findText, replaceText, soReplaceAll);
    return false;
  }
  // The selection, a match or not, takes the replace text; the next whole-word match is then sought.
  // The replacement is recorded for undo, so that the history stays in step with the text.
  if (SelAvail())
    ReplaceSelection(replaceText);
  return SearchReplace(findText, u"", soWholeWord) > 0;
}
