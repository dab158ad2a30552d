// RTF text read into and written from documents, and the rich edit control's files.
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "unit32/engine/tests/harness.h"
#include "unit32/components/rtfreader.h"
#include "unit32/components/rtfwriter.h"
#include "unit32/components/tsrichedit.h"

namespace {

// The formatting a stretch of text shows, with the document's defaults filled in.
struct Look {
  // The defaulted comparison takes in all fields, so two looks are equal only if the gaps in their
  // formats were filled the same way. LookOf does that filling.
  bool bold = false, italic = false, underline = false, strike = false;
  QString family;
  double points = 0;
  QColor colour;  // invalid: the default colour
  bool operator==(const Look&) const = default;
};

// Neighbouring spans of a paragraph differ in look, because Paragraphs joins those that do not.
struct Span {
  QString text;
  Look look;
  bool operator==(const Span&) const = default;
};

// An empty paragraph has no spans but still counts as an entry.
struct Paragraph {
  Qt::Alignment alignment;
  std::vector<Span> spans;
  bool operator==(const Paragraph&) const = default;
};

// Lets GoogleTest print a failed comparison readably. The four flags come out as digits, so a bold
// left-aligned word reads [align 1] "bold"(1000 Arial 10 #000000). An invalid colour prints as
// black too, although it is not equal to black.
std::ostream& operator<<(std::ostream& os, const Paragraph& p) {
  os << "[align " << int(p.alignment) << "]";
  for (const Span& s : p.spans)
    os << " \"" << s.text.toStdString() << "\"(" << s.look.bold << s.look.italic << s.look.underline << s.look.strike
       << " " << s.look.family.toStdString() << " " << s.look.points << " " << s.look.colour.name().toStdString() << ")";
  return os;
}

Look LookOf(const QTextCharFormat& f, const QTextDocument& doc) {
  Look l;
  l.bold = f.fontWeight() >= QFont::Bold;
  l.italic = f.fontItalic();
  l.underline = f.fontUnderline();
  l.strike = f.fontStrikeOut();
  // A format that names no family gives an empty list, and one without a size gives 0 points. Both
  // then take the document's default font, so text that names the default and text that leaves it
  // out look the same.
  QStringList families = f.fontFamilies().toStringList();
  l.family = families.isEmpty() ? doc.defaultFont().family() : families.first();
  l.points = f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF();
  // Without this property foreground() would still return a brush with a black colour. The check
  // keeps the default colour invalid and so distinct from a black set on purpose.
  if (f.hasProperty(QTextFormat::ForegroundBrush)) l.colour = f.foreground().color();
  return l;
}

// Paragraphs as runs of text with one look each.
std::vector<Paragraph> Paragraphs(const QTextDocument& doc) {
  std::vector<Paragraph> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    // The mask drops the vertical bits. Qt reports a block without an alignment as left-aligned,
    // so unset and left compare equal.
    Paragraph p{b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, {}};
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      Look look = LookOf(it.fragment().charFormat(), doc);
      // Two documents may cut the same text into different fragments, for instance where only one
      // names the default font. Joining equal looks makes the result independent of those cuts.
      if (!p.spans.empty() && p.spans.back().look == look) p.spans.back().text += it.fragment().text();
      else p.spans.push_back({it.fragment().text(), look});
    }
    out.push_back(p);
  }
  return out;
}

Look Plain(const QString& family, double points) { return Look{false, false, false, false, family, points, QColor()}; }

}  // namespace

TEST(Rtf, WrittenDocumentReadsBackTheSame) {
  // Each test here calls App first, since Qt's fonts need an application object.
  App();
  QTextDocument doc;
  doc.setDefaultFont(QFont("Arial", 10));
  QTextCursor c(&doc);
  auto add = [&](const QString& text, auto change) {
    // A fresh format for each piece, so bold or a colour set for one does not carry over to the
    // next.
    QTextCharFormat f;
    change(f);
    c.insertText(text, f);
  };
  add("Gras ", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
  add("italique ", [](QTextCharFormat& f) { f.setFontItalic(true); });
  add("souligné ", [](QTextCharFormat& f) { f.setFontUnderline(true); });
  add("barré", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.insertBlock(centred);
  add("Courier rouge", [](QTextCharFormat& f) {
    f.setFontFamilies({"Courier New"});
    f.setFontPointSize(14);
    f.setForeground(QColor(200, 0, 0));
  });
  add(QString::fromUtf8(" Ελληνικά 中文 😀 €œ Ÿ \u00A0"), [](QTextCharFormat&) {});
  QTextBlockFormat right;
  right.setAlignment(Qt::AlignRight);
  c.insertBlock(right);
  // Braces and the backslash are RTF's own syntax and must come back as text, as must the tab and
  // the line separator.
  add(QString::fromUtf8("{accolades} \\ tab\tligne\u2028suite"), [](QTextCharFormat& f) { f.setForeground(QColor(0, 0, 255)); });
  // Two blocks in a row leave an empty paragraph between them, which must survive the round trip.
  // It makes the count below five: the first, centred, right-aligned, empty and last paragraphs.
  c.insertBlock(QTextBlockFormat());
  c.insertBlock(QTextBlockFormat());
  add("fin", [](QTextCharFormat& f) { f.setFontItalic(true), f.setFontWeight(QFont::Bold); });

  std::string rtf = WriteRtf(doc);
  EXPECT_EQ(rtf.find_first_not_of("\n\r\t !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"),
            std::string::npos)
      << "RTF is 7-bit text";
  QTextDocument back;
  // The same default font as in the source, because LookOf fills the gaps from the document it
  // reads.
  back.setDefaultFont(QFont("Arial", 10));
  ASSERT_TRUE(ReadRtf(rtf, back));
  std::vector<Paragraph> expected = Paragraphs(doc);
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_EQ(Paragraphs(back), expected) << rtf;
}

TEST(Rtf, HandMadeFileReads) {
  App();
  QFile file(QString(FIXTURE_DIR) + "/sample.rtf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray rtf = file.readAll();
  QTextDocument doc;
  ASSERT_TRUE(ReadRtf(rtf.toStdString(), doc));

  Look arial = Plain("Arial", 10);
  // The look is passed by value, so each change applies to a copy and the base look stays as it
  // was.
  auto with = [](Look l, auto change) {
    change(l);
    return l;
  };
  Look times = Plain("Times New Roman", 16);
  std::vector<Paragraph> expected = {
      {Qt::AlignLeft,
       {{"Plain ", arial},
        {"bold", with(arial, [](Look& l) { l.bold = true; })},
        {" ", arial},
        {"italic", with(arial, [](Look& l) { l.italic = true; })},
        {" ", arial},
        {"under", with(arial, [](Look& l) { l.underline = true; })},
        {" line ", arial},
        {"gone", with(arial, [](Look& l) { l.strike = true; })}}},
      {Qt::AlignHCenter,
       {{QString::fromUtf8("Café € Ω"), with(times, [](Look& l) { l.colour = QColor(255, 0, 0); })},
        {" blue", with(times, [](Look& l) { l.colour = QColor(0, 0, 255); })}}},
      {Qt::AlignHCenter, {{QString::fromUtf8("\tend\u2028next"), with(times, [](Look& l) { l.colour = QColor(0, 0, 255); })}}},
  };
  EXPECT_EQ(Paragraphs(doc), expected);
}

// Damaged or hostile input ends the reading without running past the text.
TEST(Rtf, DamagedTextReadsWhatItHolds) {
  App();
  // A hundred thousand groups that are never closed: a reader that called itself once per group
  // could run out of stack here.
  std::string deep = "{\\rtf1 " + std::string(100000, '{') + "deep";
  std::vector<std::pair<std::string, QString>> cases = {
      {"{\\rtf1 abc", "abc"},
      {"{\\rtf1 a\\bin999999999 bcd}", "a"},
      {"{\\rtf1 x\\'4}", "x"},
      {"{\\rtf1 \\u}", ""},
      {"{\\rtf1 \\uc99999\\u233 abc}", QString::fromUtf8("é")},
      {"{\\rtf1 \\u-10179?\\u-8704?}", QString::fromUtf8("😀")},
      {"{\\rtf1 a}}b", "a"},
      {"{\\rtf1 {\\colortbl;\\red999\\green-5;}\\cf7 c\\f12345678901\\fs-3 d}", "cd"},
      {deep, "deep"},
  };
  for (auto& [rtf, text] : cases) {
    QTextDocument doc;
    // Only the first 40 characters go into the message, as the nested case is over 100000 long.
    ASSERT_TRUE(ReadRtf(rtf, doc)) << rtf.substr(0, 40);
    EXPECT_EQ(doc.toPlainText(), text) << rtf.substr(0, 40);
  }
  QTextDocument doc;
  doc.setPlainText("kept");
  // The leading space means the text does not begin with the RTF mark, so it is refused before the
  // document is touched.
  EXPECT_FALSE(ReadRtf(" {\\rtf1 x}", doc));
  EXPECT_EQ(doc.toPlainText(), "kept");
}

TEST(Rtf, ControlLoadsPlainTextAndSavesRtf) {
  App();
  QTemporaryDir dir;
  QString plain = dir.filePath("notes.txt");
  QFile out(plain);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The bytes are Windows-1252, where 0x80 is the euro sign. The RTF mark in the second line does
  // not stand at the start of the file, so the whole is still read as plain text.
  out.write("Ligne \xe9t\xe9 \x80\r\nDeux {\\rtf}\r\n");
  out.close();

  TSRichEdit edit(nullptr);
  ASSERT_TRUE(edit.LoadFile(plain));
  // The final line break leaves an empty last line.
  EXPECT_EQ(edit.Lines(), (std::vector<std::u16string>{u"Ligne été €", u"Deux {\\rtf}", u""}));
  EXPECT_FALSE(edit.document()->isModified());

  QString saved = dir.filePath("notes.rtf");
  // Saving writes RTF, so the braces and backslash of the second line must be escaped to come back
  // unchanged in the second control.
  ASSERT_TRUE(edit.SaveFile(saved));
  TSRichEdit again(nullptr);
  ASSERT_TRUE(again.LoadFile(saved));
  EXPECT_EQ(again.Lines(), edit.Lines());
  EXPECT_FALSE(again.LoadFile(dir.filePath("missing.rtf")));
}
