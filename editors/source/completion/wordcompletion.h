#pragma once
// The word-completion list of a source editor window. While the engineer types, the word at the caret
// is compared with the completion words; when it begins one of them, the list drops down under the
// caret with that word selected, and Enter or a double click puts the chosen word in place of the typed
// one. The window calls Offer and ListPass every cycle.
#include <QPointer>

class TColMemo;
class TVListBox;

struct CompletionVariant {
  int delayTicks;        // 100 ms ticks counted before a completion is offered
  bool codeOnly;         // no completion inside comments, reserved words and assembler
  bool keepAbove;        // the list keeps 40 pixels above the editor's bottom
  bool closeOnOtherKey;  // a key other than the list keys closes the list (and list keys are consumed)
};

inline constexpr CompletionVariant CompletionFirstProgram{8, true, true, true};
inline constexpr CompletionVariant CompletionOtherPrograms{10, true, false, false};
inline constexpr CompletionVariant CompletionCellCode{8, false, true, true};

class WordCompletion {
 public:
  explicit WordCompletion(const CompletionVariant& variant) : variant_(variant) {}

  // Binds the list: its double clicks choose the selected word.
  void Attach(TVListBox& list);
  // Looks the word at the caret up and shows or hides the list.
  void Offer(TColMemo& editor, TVListBox& list);
  // The list's keys. Shown: the window is being shown; the list is hidden, refilled when the
  // completion words changed, and the word last looked at forgotten.
  void ListPass(TColMemo& editor, TVListBox& list, bool shown);

 private:
  void Hide(TColMemo& editor, TVListBox& list);
  void Place(TColMemo& editor, TVListBox& list);

  CompletionVariant variant_;
  int ticks_ = 0;
  int lastLength_ = 0;
  bool doubleClicked_ = false;
};
