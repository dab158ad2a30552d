#pragma once
// The modeless find and replace dialogs of the edit control: text fields and buttons only.

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

class TUniFindDialog : public QDialog {
public:
  TUniFindDialog(QWidget* parent, bool replace);

  std::u16string FindText() const;
  void SetFindText(const std::u16string& text);
  std::u16string ReplaceText() const;
  void SetReplaceText(const std::u16string& text);

  std::function<void()> OnFind;
  std::function<void(bool all)> OnReplace;

private:
  QLineEdit* findEdit;
  QLineEdit* replaceEdit = nullptr;
};
