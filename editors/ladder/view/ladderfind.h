#pragma once
// The edit control's find and replace dialogs with the ladder's whole-word option.
#include "editors/uniedit/finddialogs.h"

class QCheckBox;

class LadderFindDialog : public TUniFindDialog {
 public:
  LadderFindDialog(QWidget* parent, bool replace);
  bool WholeWord() const;
  void SetWholeWord(bool on);

 private:
  QCheckBox* wholeWord_;
};
