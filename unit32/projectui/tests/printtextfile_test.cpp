// Printing a text file: nothing for a missing file; otherwise a modal preview whose Print writes the
// pages, with their header and footer, to a PDF in the project's Prints folder when no printer exists.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "unit32/dictionary/traduit.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/projectui/tests/pagerecorder.h"
#include "unit32/prompt/prompt.h"

namespace {

class PrintTextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    ClearPromptLog();
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so no printer
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
  }
  // Runs the preview's work once it shows; a preview that never shows leaves preview null.
  void WhenShown(std::function<void(TextPrintPreview&)> work) {
    QTimer::singleShot(0, [this, work] {
      preview = qobject_cast<TextPrintPreview*>(QApplication::activeModalWidget());
      if (preview) work(*preview);
    });
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(project.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  QTemporaryDir project;
  TextPrintPreview* preview = nullptr;
};

TEST_F(PrintTextFileTest, AMissingFileShowsNoPreview) {
  bool shown = false;
  WhenShown([&](TextPrintPreview& p) { shown = true, p.reject(); });
  PrintTextFile(project.filePath("none.txt").toStdString(), "Rien", false, PrintedText::Plain);
  QApplication::processEvents();
  EXPECT_FALSE(shown);
  EXPECT_TRUE(PromptLog().empty());
}

TEST_F(PrintTextFileTest, PrintFromThePreviewWritesEveryPageToAPdf) {
  QByteArray text;
  for (int i = 1; i <= 150; ++i) text += "ligne\t" + QByteArray::number(i) + "\r\n";
  const QString file = Write("Long.txt", text);
  int pages = 0;
  WhenShown([&](TextPrintPreview& p) {
    pages = p.PageCount();
    p.grab().save(QString(SCREENSHOT_DIR) + "/textpreview.png");
    EXPECT_TRUE(p.Print());
  });
  PrintTextFile(file.toStdString(), "Liste", false, PrintedText::Plain);
  ASSERT_TRUE(preview) << "no preview was shown";
  EXPECT_GT(pages, 1);  // 150 lines do not fit on one page
  QFile pdf(project.filePath("Prints/Kalvero - Liste.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pages);
  ASSERT_EQ(PromptLog().size(), 1u);  // the PDF's name is told
  EXPECT_TRUE(PromptLog().back().text.contains(pdf.fileName()));
}

TEST_F(PrintTextFileTest, ClosingThePreviewPrintsNothing) {
  const QString file = Write("Court.txt", "un\r\ndeux\r\n");
  WhenShown([](TextPrintPreview& p) {
    EXPECT_EQ(p.PageCount(), 1);
    p.reject();
  });
  PrintTextFile(file.toStdString(), "Court", true, PrintedText::Plain);
  ASSERT_TRUE(preview);
  EXPECT_FALSE(QFile::exists(project.filePath("Prints/Kalvero - Court.txt.pdf")));
  EXPECT_TRUE(PromptLog().empty());
}

struct Seen {
  QString text;
  bool bold, italic;
  QColor colour;
};

// The texts of the document's body (Courier New), page after page, as they were drawn.
std::vector<Seen> BodyTexts(const TextDocument& document) {
  PageRecorder recorder;
  QPainter painter(&recorder);
  DrawTextDocument(painter, recorder, document);
  painter.end();
  std::vector<Seen> body;
  size_t i = 0;
  for (const QStringList& page : recorder.Pages)
    for (const QString& text : page) {
      if (recorder.Fonts[i].family() == QStringLiteral("Courier New"))
        body.push_back({text, recorder.Fonts[i].bold(), recorder.Fonts[i].italic(), recorder.Colours[i]});
      ++i;
    }
  return body;
}

// A Pascal source is coloured as Pascal: reserved words bold, comments italic (across lines too),
// strings and numbers in their colours, the rest as written.
TEST(TextDocumentPages, APascalSourceIsColouredAsPascal) {
  TextDocument document;
  document.Body = QStringLiteral("PROGRAM Demo; { a comment\n  over two lines }\nBEGIN\n  n := 12; s := 'begin'; // note\nEND.");
  document.PascalSource = true;
  const std::vector<Seen> body = BodyTexts(document);
  auto find = [&](const QString& text) {
    for (const Seen& s : body)
      if (s.text == text) return s;
    ADD_FAILURE() << "not drawn alone: " << text.toStdString();
    return Seen{};
  };
  const QColor keyword(0, 0, 0x7F), comment(0, 0, 0x80), string(0x7F, 0, 0x7F), number(0, 0x7F, 0x7F);
  for (const char* word : {"PROGRAM", "BEGIN", "END"}) {
    EXPECT_TRUE(find(word).bold) << word;
    EXPECT_EQ(find(word).colour, keyword) << word;
  }
  for (const char* text : {"{ a comment", "  over two lines }", "// note"}) {
    EXPECT_TRUE(find(text).italic) << text;
    EXPECT_EQ(find(text).colour, comment) << text;
  }
  EXPECT_EQ(find("'begin'").colour, string);
  EXPECT_FALSE(find("'begin'").bold);
  EXPECT_EQ(find("12").colour, number);
  EXPECT_EQ(find(" Demo; ").colour, QColor(Qt::black));
}

// Any other text, a table of requests with their types and numbers among them, prints each line whole,
// in black and regular.
TEST(TextDocumentPages, OtherTextsPrintInBlack) {
  TextDocument document;
  document.Body = QStringLiteral("Type:Read Words\nAddress:100 Count:10 Variables:MOTS Command: Slave:1\n{ a note }");
  const std::vector<Seen> body = BodyTexts(document);
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body[0].text, QStringLiteral("Type:Read Words"));
  for (const Seen& s : body) {
    EXPECT_EQ(s.colour, QColor(Qt::black)) << s.text.toStdString();
    EXPECT_FALSE(s.bold || s.italic) << s.text.toStdString();
  }
}

// A line wider than the page breaks into lines that fit between its 20 mm margins, at its blanks or after
// its commas; nothing is lost and the pages count the lines as printed.
TEST(TextDocumentPages, LongLinesBreakToThePageWidth) {
  QString words, params;
  for (int i = 0; i < 40; ++i) words += QStringLiteral(" mot%1").arg(i);
  for (int i = 0; i < 90; ++i) params += QStringLiteral("$%1,").arg(i, 2, 16, QChar(u'0'));
  TextDocument document;
  document.Body = QStringLiteral("Comments:") + words + u'\n' + params;
  const std::vector<Seen> body = BodyTexts(document);
  PageRecorder recorder;
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(69);  // 11 pixels at 96 dpi on the 600 dpi page
  const int width = recorder.width() - 2 * qRound(20 * 600 / 25.4);
  QString printed;
  for (const Seen& s : body) {
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(s.text), width) << s.text.toStdString();
    EXPECT_FALSE(s.text.startsWith(u' ') || s.text.endsWith(u' ')) << s.text.toStdString();
    printed += s.text;
  }
  ASSERT_GE(body.size(), 5u);
  EXPECT_TRUE(body[0].text.startsWith(QStringLiteral("Comments: mot0 mot1")));
  EXPECT_TRUE(body[1].text.startsWith(QStringLiteral("mot"))) << "broken at a blank, not in a word";
  EXPECT_TRUE(body.back().text.endsWith(u',')) << "broken after a comma";
  EXPECT_EQ(printed.remove(u' '), (document.Body).remove(u' ').remove(u'\n'));

  TextDocument many;
  for (int i = 0; i < 40; ++i) many.Body += QStringLiteral("%1 %2\n").arg(i).arg(words);
  EXPECT_EQ(TextDocumentPageCount(many, recorder), 2) << "40 lines printed as three each take two pages";
}

// The header reads in the user's language: the page count and the date's words through the dictionary.
TEST(TextDocumentPages, TheHeaderReadsInTheUsersLanguage) {
  ASSERT_TRUE(LoadDictionary(DICO_LNG, ProgramDictionary));
  for (int language : {1, 2}) {
    LanguageColumn = language;
    TextDocument document;
    document.Body = QStringLiteral("BEGIN END.");
    document.Printed = QDateTime(QDate(2026, 12, 15), QTime(15, 46, 48));
    PageRecorder recorder;
    QPainter painter(&recorder);
    DrawTextDocument(painter, recorder, document);
    painter.end();
    const QStringList& texts = recorder.Pages[0];
    if (language == 1) {
      EXPECT_TRUE(texts.contains("Page : 1 sur 1")) << texts.join('|').toStdString();
      EXPECT_TRUE(texts.contains("DATE: 15/12/2026. Heure: 15:46:48")) << texts.join('|').toStdString();
    } else {
      EXPECT_TRUE(texts.contains("Page: 1 of 1")) << texts.join('|').toStdString();
      EXPECT_TRUE(texts.contains("DATE: 15/12/2026. Time: 15:46:48")) << texts.join('|').toStdString();
    }
  }
  LanguageColumn = 1;
  ProgramDictionary.clear();
}

TEST(TextDocumentBody, Utf8OrWindows1252WithTabsExpanded) {
  QTemporaryDir dir;
  const struct {
    QByteArray bytes;
    QString body;
  } cases[] = {
      {"Mn\xC3\xA9mo\tX\r\n", QStringLiteral(u"Mnémo        X")},
      {"Mn\xE9mo\r\nY\r\n", QStringLiteral(u"Mnémo\nY")},
  };
  for (const auto& c : cases) {
    QFile file(dir.filePath("t.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    QString body;
    ASSERT_TRUE(ReadTextDocumentBody(file.fileName(), body));
    EXPECT_EQ(body, c.body);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
