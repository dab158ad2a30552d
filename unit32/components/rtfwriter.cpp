/*
 * Turns a document into one RTF string. WriteRtf walks the paragraphs and their fragments first,
 * and IndexIn fills the font and colour tables as the body is written. The header follows from the
 * finished tables and is put in front, since a reader needs them before the text. Each fragment
 * restates its whole format after \plain, so nothing carries over from the one before.
 */
#include "unit32/components/rtfwriter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/codepage.h"

namespace {

// The index of a value in a table, appending it when new.
template <typename T>
size_t IndexIn(std::vector<T>& table, const T& value) {
  auto it = std::find(table.begin(), table.end(), value);
  if (it != table.end()) return size_t(it - table.begin());
  table.push_back(value);
  return table.size() - 1;
}

std::string Escaped(const QString& text) {
  std::string out;
  for (QChar qc : text) {
    char16_t c = qc.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == u'\u2028') {
      out += "\\line ";
    } else if (c == u'\u00A0') {
      out += "\\~";
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else if (c < 0x20) {
      continue;  // other control characters have no place in a paragraph
    } else if (std::string ansi = platform::wideToAnsi(std::u16string(1, c), '\0');
               ansi[0] != '\0' && platform::ansiToWide(ansi)[0] == c) {
      // Reached only when the byte converts back to the same character, so a mere lookalike is not
      // written: é becomes \'e9.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", uint8_t(ansi[0]));
      out += hex;
    } else {
      out += "\\u" + std::to_string(int16_t(c)) + "?";
    }
  }
  return out;
}

const char* AlignmentWord(Qt::Alignment alignment) {
  Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
  if (h & Qt::AlignHCenter) return "\\qc";
  if (h & (Qt::AlignRight | Qt::AlignTrailing)) return "\\qr";
  if (h & Qt::AlignJustify) return "\\qj";
  // Left needs no word, because \pard has just reset the alignment to it.
  return "";
}

}  // namespace

std::string WriteRtf(const QTextDocument& document) {
  QFont defaultFont = document.defaultFont();
  // Font 0 is the default that \deff0 names; fragments without a family use it.
  std::vector<QString> fonts = {defaultFont.family()};
  std::vector<QRgb> colours;
  // A font sized in pixels reports no positive point size; 12 stands in.
  double defaultPoints = defaultFont.pointSizeF() > 0 ? defaultFont.pointSizeF() : 12;
  std::string body;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // \par stands between paragraphs only; one after the last would read back as an extra empty
    // paragraph.
    if (block != document.begin()) body += "\\par\n";
    body += "\\pard";
    body += AlignmentWord(block.blockFormat().alignment());
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QTextCharFormat f = fragment.charFormat();
      QStringList families = f.fontFamilies().toStringList();
      size_t font = families.isEmpty() ? 0 : IndexIn(fonts, families.first());
      double points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints;
      body += "\\plain\\f" + std::to_string(font) + "\\fs" + std::to_string(std::lround(points * 2));
      // Numbers start at 1 because the lone ';' opening the colour table is entry 0, the default
      // colour.
      if (f.hasProperty(QTextFormat::ForegroundBrush))
        body += "\\cf" + std::to_string(IndexIn(colours, f.foreground().color().rgb()) + 1);
      if (f.fontWeight() >= QFont::Bold) body += "\\b";
      if (f.fontItalic()) body += "\\i";
      if (f.fontUnderline()) body += "\\ul";
      if (f.fontStrikeOut()) body += "\\strike";
      body += ' ' + Escaped(fragment.text());
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) out += "{\\f" + std::to_string(i) + "\\fnil " + Escaped(fonts[i]) + ";}";
  out += "}{\\colortbl;";
  for (QRgb c : colours)
    out += "\\red" + std::to_string(qRed(c)) + "\\green" + std::to_string(qGreen(c)) + "\\blue" + std::to_string(qBlue(c)) + ";";
  out += "}\n" + body + "}\n";
  return out;
}
