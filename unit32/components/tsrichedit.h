#pragma once
// The rich edit control: formatted text that loads RTF or plain text files and saves RTF.
#include <QTextEdit>
#include <string>
#include <vector>

#include "unit32/engine/hmiobject.h"

class TSRichEdit : public QTextEdit, public HmiObject {
public:
  explicit TSRichEdit(QWidget* parent);

  // A file that starts with "{\rtf" is read as RTF, any other as Windows-1252 text. False when the
  // file cannot be read.
  bool LoadFile(const QString& path);
  bool SaveFile(const QString& path) const;
  // The paragraphs' texts.
  std::vector<std::u16string> Lines() const;

protected:
  void paintEvent(QPaintEvent* event) override;
};
