// The editor's source files: read as UTF-8 when they are valid UTF-8, else as Windows-1252; written
// as UTF-8 through a temporary file that replaces the old one.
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

}  // namespace

bool TColMemo::LoadFile(const std::string& path) {
  std::ifstream in(platform::resolvePath(path), std::ios::binary);
  if (!in) return false;
  std::stringstream content;
  content << in.rdbuf();
  const std::string bytes = content.str();
  const QString text = eightBit_ ? QString::fromLatin1(bytes.data(), bytes.size()) : DecodeSource(bytes);
  setEolMode(text.contains(QStringLiteral("\r\n")) ? EolWindows : text.contains(u'\r') ? EolMac : EolUnix);
  setText(text);
  marks_.assign(lines(), LineMark{});
  RefreshMarkers();
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(false);
  return true;
}

bool TColMemo::SaveFile(const std::string& path) {
  if (path.empty()) return false;
  const QByteArray bytes = eightBit_ ? text().toLatin1() : text().toUtf8();
  if (platform::replaceFile(platform::resolvePath(path), std::string_view(bytes.constData(), bytes.size())) != 0)
    return false;
  setModified(false);
  return true;
}
