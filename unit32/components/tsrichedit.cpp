/*
 * Fills the text document from a file, as RTF when ReadRtf accepts the bytes and as plain text
 * otherwise, and writes it back as RTF.
 */
#include "unit32/components/tsrichedit.h"

#include <QFile>
#include <QPainter>
#include <QTextBlock>

#include "platform/codepage.h"
#include "unit32/components/rtfreader.h"
#include "unit32/components/rtfwriter.h"

TSRichEdit::TSRichEdit(QWidget* parent) : QTextEdit(parent), HmiObject(this) {}

bool TSRichEdit::LoadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray data = file.readAll();
  // The view points into data's buffer, so data has to stay alive and unchanged while the text is
  // read.
  std::string_view text(data.constData(), size_t(data.size()));
  if (!ReadRtf(text, *document()))
    setPlainText(QString::fromStdU16String(platform::ansiToWide(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  document()->setModified(false);
  return true;
}

bool TSRichEdit::SaveFile(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  std::string rtf = WriteRtf(*document());
  return file.write(rtf.data(), qint64(rtf.size())) == qint64(rtf.size());
}

std::vector<std::u16string> TSRichEdit::Lines() const {
  std::vector<std::u16string> lines;
  // An empty document still holds one block, so without this test the result would be one empty
  // line instead of none.
  if (document()->isEmpty()) return lines;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdU16String());
  return lines;
}

void TSRichEdit::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  if (!RunObject) return;
  // QTextEdit is a scroll area, so painting goes to its viewport and not to the widget itself.
  QPainter p(viewport());
  PaintRunObject(p);
}
