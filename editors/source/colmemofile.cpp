// The editor's source files: read as UTF-8 when they are valid UTF-8, else as Windows-1252, with CR LF,
// LF or CR line ends; written as UTF-8 with every line ended by CR LF, as every text file of the
// system, through a temporary file that replaces the old one.
#include <QStringDecoder>
#include <fstream>
#include <sstream>

#include "editors/source/colmemo.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/replacefile.h"

namespace {

QString DecodeSource(const std::string& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArrayView(bytes.data(), bytes.size()));
  if (!utf8.hasError()) return text;
  return QString::fromStdU16String(platform::ansiToWide(bytes));
}

// The text with CR LF between its lines.
QString WindowsLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  return text.replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

bool TColMemo::LoadFile(const std::string& path) {
  std::ifstream in(platform::resolvePath(path), std::ios::binary);
  if (!in) return false;
  std::stringstream content;
  content << in.rdbuf();
  const std::string bytes = content.str();
  QString text = WindowsLines(eightBit_ ? QString::fromLatin1(bytes.data(), bytes.size()) : DecodeSource(bytes));
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);  // the last line's end starts no empty line
  setText(text);
  marks_.assign(lines(), LineMark{});
  RefreshMarkers();
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(false);
  return true;
}

bool TColMemo::SaveFile(const std::string& path) {
  if (path.empty()) return false;
  QString lines = WindowsLines(text());
  if (length() > 0) lines += QStringLiteral("\r\n");
  const QByteArray bytes = eightBit_ ? lines.toLatin1() : lines.toUtf8();
  if (platform::replaceFile(platform::resolvePath(path), std::string_view(bytes.constData(), bytes.size())) != 0)
    return false;
  setModified(false);
  return true;
}
