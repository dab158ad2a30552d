// The editor widget offscreen: debug marks and the gutter, colouring on screen, files, the clipboard's
// column blocks and the completion list's keys.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <fstream>

#include "editors/source/pascallexer.h"
#include "editors/source/tests/sourcetesting.h"
#include "unit32/files/textlines.h"

namespace {

class ColMemoTest : public SourceEditorTest {
 protected:
  // Where a line is drawn in the viewport: its band of pixels.
  QRect LineBand(int index) {
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, index);
    const int y = editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position);
    const int h = editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, index);
    return QRect(0, y, editor->viewport()->width(), h);
  }
  QRect GutterCell(int index) {
    const QRect band = LineBand(index);
    return QRect(0, band.top(), editor->marginWidth(TColMemo::MarkerMargin), band.height());
  }
  // The text of a line from column from to column to.
  QRect TextCells(int index, int from, int to) {
    const QRect band = LineBand(index);
    const long start = editor->positionFromLineIndex(index, from), end = editor->positionFromLineIndex(index, to);
    const int x0 = editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, start);
    const int x1 = editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, end);
    return QRect(x0, band.top(), x1 - x0, band.height());
  }
  QImage Shot() {
    QApplication::processEvents();
    return editor->viewport()->grab().toImage();
  }
  void ClickGutter(int index) {
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, GutterCell(index).center());
  }
};

TEST_F(ColMemoTest, GutterClickOnACodeLineTogglesItsBreakpointAndCallsBack) {
  SetLines({"unit U;", "begin", "  x := 1;", "end."});
  std::vector<std::pair<int, bool>> calls;
  bool plants = true;
  editor->BreakpointCallback = [&](int line, bool set) {
    calls.emplace_back(line, set);
    return plants;
  };
  editor->MarkCodeLine(3);
  EXPECT_EQ(InkIn(Shot(), GutterCell(2)), Ink::Blue);

  ClickGutter(2);
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{3, true}}));
  EXPECT_TRUE(editor->LineHasBreakpoint(3));
  EXPECT_EQ(InkIn(Shot(), GutterCell(2)), Ink::Red);

  ClickGutter(2);
  EXPECT_EQ(calls.back(), std::make_pair(3, false));
  EXPECT_FALSE(editor->LineHasBreakpoint(3));
  EXPECT_EQ(InkIn(Shot(), GutterCell(2)), Ink::Blue);

  ClickGutter(1);  // no code on line 2
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(editor->LineFlags(2), 0u);
  EXPECT_EQ(InkIn(Shot(), GutterCell(1)), Ink::None);

  // A breakpoint that could not be planted leaves no mark.
  plants = false;
  ClickGutter(2);
  EXPECT_EQ(calls.back(), std::make_pair(3, true));
  EXPECT_FALSE(editor->LineHasBreakpoint(3));
  EXPECT_EQ(InkIn(Shot(), GutterCell(2)), Ink::Blue);
}

TEST_F(ColMemoTest, MarksAreAddressedByLineNumbersFromOneToTheCount) {
  SetLines({"a", "b", "end."});
  for (int line : {0, 1, 3, 4}) editor->MarkCodeLine(line);
  EXPECT_FALSE(editor->IsCodeLine(0));
  EXPECT_TRUE(editor->IsCodeLine(1));
  EXPECT_FALSE(editor->IsCodeLine(2));
  EXPECT_TRUE(editor->IsCodeLine(3));  // "end." can carry a breakpoint
  EXPECT_FALSE(editor->IsCodeLine(4));
  editor->SetLineSavedByte(3, 0x55);
  editor->SetLineSavedByte(4, 0x66);
  EXPECT_EQ(editor->GetLineSavedByte(3), 0x55);
  EXPECT_EQ(editor->GetLineSavedByte(4), 0);
  EXPECT_EQ(editor->GetLineSavedByte(0), 0);

  editor->ClearLines();
  editor->MarkCodeLine(1);  // an empty editor has no line 1
  EXPECT_FALSE(editor->IsCodeLine(1));
}

TEST_F(ColMemoTest, MarksMoveWithTheirLineAsLinesAreInsertedAndDeleted) {
  SetLines({"l1", "l2", "l3", "l4"});
  for (int line : {2, 3, 4}) {
    editor->MarkCodeLine(line);
    editor->SetLineCodeOffset(line, line * 16);
  }
  editor->MarkExecLine(4);
  editor->SetLineSavedByte(3, 0xC3);

  editor->insertAt("new a\nnew b\n", 1, 0);  // before l2: l2..l4 move down by two
  editor->insertAt("\ntail", 4, 2);          // after l3, which is now line 5
  ASSERT_EQ(editor->LineCount(), 7);
  EXPECT_EQ(editor->Line(4), "l3");
  EXPECT_FALSE(editor->IsCodeLine(2));
  EXPECT_TRUE(editor->IsCodeLine(4));
  EXPECT_EQ(editor->GetLineCodeOffset(4), 32);
  EXPECT_TRUE(editor->IsCodeLine(5));
  EXPECT_EQ(editor->GetLineSavedByte(5), 0xC3);
  EXPECT_FALSE(editor->IsCodeLine(6));  // "tail"
  EXPECT_EQ(editor->GetLineCodeOffset(7), 64);
  EXPECT_EQ(editor->LineFlags(7), uint32_t(TColMemo::HasCode | TColMemo::ExecutionPoint));

  // Deleting whole lines 2 to 5 from their start takes their marks away; l4 comes up to line 3.
  editor->setSelection(1, 0, 5, 0);
  editor->removeSelectedText();
  ASSERT_EQ(editor->LineCount(), 3);
  EXPECT_EQ(editor->Line(1), "tail");
  EXPECT_FALSE(editor->IsCodeLine(2));
  EXPECT_EQ(editor->GetLineCodeOffset(3), 64);
  EXPECT_TRUE(editor->IsCodeLine(3));

  // The marker margin shows the moved marks.
  const QImage shot = Shot();
  EXPECT_EQ(InkIn(shot, GutterCell(1)), Ink::None);
  EXPECT_EQ(InkIn(shot, GutterCell(2)), Ink::Blue);
}

TEST_F(ColMemoTest, ExecutionPointIsHighlightedAndClearLineMarksDropsEverything) {
  SetLines({"a", "b"});
  bool called = false;
  editor->BreakpointCallback = [&](int, bool) { return called = true; };
  editor->MarkCodeLine(2);
  editor->MarkExecLine(2);
  const QRect band = LineBand(1);
  const QPoint pastText(band.right() - 5, band.center().y());
  EXPECT_EQ(Shot().pixelColor(pastText), QColor(255, 255, 128));  // the execution point's highlight
  editor->ClearExecLine();
  EXPECT_EQ(Shot().pixelColor(pastText), QColor(Qt::white));
  EXPECT_TRUE(editor->IsCodeLine(2));
  editor->MarkExecLine(2);
  editor->ClearLineMarks();
  EXPECT_FALSE(editor->DebugMarks);
  EXPECT_EQ(editor->LineFlags(2), 0u);
  EXPECT_FALSE(editor->BreakpointCallback);
  ClickGutter(1);
  EXPECT_FALSE(called);
}

TEST_F(ColMemoTest, KeywordsAreColouredOnlyWhenTheyStandAlone) {
  SetLines({"BeginX", "Begin;", "Start_Prog;", "{ note }"});
  const QColor keyword = editor->lexer()->color(PascalLexer::Keyword);
  ASSERT_LT(keyword.red() + keyword.green(), 60);
  ASSERT_GT(keyword.blue(), 100);
  const QImage shot = Shot();
  EXPECT_EQ(InkIn(shot, TextCells(0, 0, 6)), Ink::Black);
  EXPECT_EQ(InkIn(shot, TextCells(1, 0, 5)), Ink::Navy);
  EXPECT_EQ(InkIn(shot, TextCells(2, 0, 10)), Ink::Navy);
  EXPECT_EQ(InkIn(shot, TextCells(3, 0, 8)), Ink::Navy);
}

// Each source loads whole and an edit of another line saves it back byte for byte, its line ends (LF,
// CR, a last line without one) included: UTF-8 as it is, NUL included; a file that is not UTF-8 as
// Windows-1252, its five undefined bytes and the UTF-8 sequences it may hold among them included.
TEST_F(ColMemoTest, SourcesLoadWholeAndSaveBackInTheirOwnEncoding) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::u16string firstLine;
    std::string saved;  // after line 1 became "end. { fin }"
  } cases[] = {
      {"x := 'caf\xC3\xA9';\r\nend.\r\n", u"x := 'café';", "x := 'caf\xC3\xA9';\r\nend. { fin }\r\n"},
      {"x := 'caf\xE9 \x80';\nend.\n", u"x := 'café €';", "x := 'caf\xE9 \x80';\nend. { fin }\n"},
      {"{ Toggles\0 the lamp }\rend."s, u"{ Toggles\0 the lamp }"s, "{ Toggles\0 the lamp }\rend. { fin }"s},
      {"{ caf\xC3\xA9 \x81\x8D\x8F\x90\x9D \xE9\0 }\r\nend.\r\n"s, u"{ cafÃ© \u0081\u008D\u008F\u0090\u009D é\0 }"s,
       "{ caf\xC3\xA9 \x81\x8D\x8F\x90\x9D \xE9\0 }\r\nend. { fin }\r\n"s},
  };
  const QString path = project.filePath("Prog1.pas");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    { std::ofstream(path.toStdString(), std::ios::binary) << c.bytes; }
    editor->insert("dirty");
    ASSERT_TRUE(editor->LoadFile(path.toStdString()));
    EXPECT_EQ(editor->Line(0).toStdU16String(), c.firstLine);
    EXPECT_EQ(editor->Line(1), "end.");
    EXPECT_EQ(editor->LineCount(), 2) << "the last line's end starts no line";
    EXPECT_FALSE(editor->isModified());
    EXPECT_FALSE(editor->isUndoAvailable());

    editor->SetLine(1, QStringLiteral("end. { fin }"));
    ASSERT_TRUE(editor->isModified());
    ASSERT_TRUE(editor->SaveFile(path.toStdString()));
    EXPECT_FALSE(editor->isModified());
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(path.toStdString(), saved));
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(QDir(project.path()).entryList(QDir::Files), QStringList{"Prog1.pas"});  // no temporary left
  }
  EXPECT_FALSE(editor->LoadFile(project.filePath("missing.pas").toStdString()));
  EXPECT_FALSE(editor->SaveFile(""));
}

// A text saved unchanged gives back the file's own bytes, whatever its line ends; lines added end as
// the file's first line does, and a new text's lines end with CR LF.
TEST_F(ColMemoTest, ASaveKeepsTheLineEndsOfItsFile) {
  const struct {
    std::string bytes;
    std::string added;  // after a line "x" was added at the end
  } cases[] = {{"a;\r\nb;\r\n", "a;\r\nb;\r\nx\r\n"},
               {"a;\nb;\n", "a;\nb;\nx\n"},
               {"a;\rb;\r", "a;\rb;\rx\r"},
               {"a;\rb;", "a;\rb;\rx"},
               {"a;", "a;\r\nx"},
               {"a;\n\nb;\n\n", "a;\n\nb;\n\nx\n"},
               {"", "x\r\n"}};
  const std::string path = project.filePath("Prog1.pas").toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.added);
    { std::ofstream(path, std::ios::binary) << c.bytes; }
    ASSERT_TRUE(editor->LoadFile(path));
    ASSERT_TRUE(editor->SaveFile(path));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(path, saved));
    EXPECT_EQ(saved, c.bytes) << "unchanged";
    editor->AddLine("x");
    ASSERT_TRUE(editor->SaveFile(path));
    ASSERT_TRUE(ReadWholeFile(path, saved));
    EXPECT_EQ(saved, c.added);
  }
  editor->ClearLines();
  editor->AddLine("a;");
  editor->AddLine("b;");
  ASSERT_TRUE(editor->SaveFile(path));
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(path, saved));
  EXPECT_EQ(saved, "a;\r\nb;\r\n") << "a new text";
}

// A character that Windows-1252 lacks is never written into a Windows-1252 source as something else;
// only a rescue, which takes the bytes in UTF-8 then, keeps it.
TEST_F(ColMemoTest, AWindows1252SourceRefusesACharacterItCannotWrite) {
  const std::string path = project.filePath("Prog1.pas").toStdString();
  const std::string bytes = "{ d\xE9""but }\r\nx := 1;\r\n";
  { std::ofstream(path, std::ios::binary) << bytes; }
  ASSERT_TRUE(editor->LoadFile(path));
  EXPECT_EQ(editor->UnwritableLine(), -1);
  editor->SetLine(1, QStringLiteral("x := 1; { x \u2265 0 }"));
  EXPECT_EQ(editor->UnwritableLine(), 1);
  EXPECT_FALSE(editor->SaveFile(path));
  EXPECT_TRUE(editor->isModified());
  std::string onDisk;
  ASSERT_TRUE(ReadWholeFile(path, onDisk));
  EXPECT_EQ(onDisk, bytes);
  // A rescue keeps the whole text, in UTF-8 then.
  EXPECT_EQ(editor->FileBytes(), "{ d\xC3\xA9""but }\r\nx := 1; { x \xE2\x89\xA5 0 }\r\n");

  // A UTF-8 source takes it, and so does a new text.
  { std::ofstream(path, std::ios::binary) << "x := 1;\r\n"; }
  ASSERT_TRUE(editor->LoadFile(path));
  editor->SetLine(0, QStringLiteral("x := 1; { x \u2265 0 }"));
  EXPECT_EQ(editor->UnwritableLine(), -1);
  EXPECT_TRUE(editor->SaveFile(path));
  { std::ofstream(path, std::ios::binary) << bytes; }
  ASSERT_TRUE(editor->LoadFile(path));
  editor->ClearLines();
  editor->AddLine(QStringLiteral("{ \u2265 }"));
  EXPECT_EQ(editor->UnwritableLine(), -1);
  ASSERT_TRUE(editor->SaveFile(path));
  ASSERT_TRUE(ReadWholeFile(path, onDisk));
  EXPECT_EQ(onDisk, "{ \xE2\x89\xA5 }\r\n");
}

// Rescued work taken into the editor of its file is unsaved text that a save writes as the file was
// written: in its encoding, with its line ends; a rescue that had to go to UTF-8 changes neither, and its
// character that the file cannot hold is refused at the save as typed text is.
TEST_F(ColMemoTest, TakenTextIsSavedInTheEncodingAndLineEndsOfItsFile) {
  const std::string path = project.filePath("Prog1.pas").toStdString();
  const std::string rescue = project.filePath("Prog1.pas.Rec").toStdString();
  const std::string bytes = "{ d\xE9""but }\rx := 1;";  // Windows-1252, CR ends, the last line unended
  { std::ofstream(path, std::ios::binary) << bytes; }
  ASSERT_TRUE(editor->LoadFile(path));
  editor->SetLine(1, QStringLiteral("x := 2;"));
  const std::string rescued = editor->FileBytes();
  EXPECT_EQ(rescued, "{ d\xE9""but }\rx := 2;");
  { std::ofstream(rescue, std::ios::binary) << rescued; }

  ASSERT_TRUE(editor->LoadFile(path));
  ASSERT_TRUE(editor->TakeText(rescue));
  EXPECT_TRUE(editor->isModified());
  EXPECT_EQ(editor->Line(1), QStringLiteral("x := 2;"));
  editor->undo();
  EXPECT_EQ(editor->Line(1), QStringLiteral("x := 1;")) << "Undo gives back the file's text";
  editor->redo();
  ASSERT_TRUE(editor->SaveFile(path));
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(path, saved));
  EXPECT_EQ(saved, rescued);

  { std::ofstream(rescue, std::ios::binary) << "{ d\xC3\xA9""but }\r\nx := 3; { \xE2\x89\xA5 }\r\n"; }  // in UTF-8
  ASSERT_TRUE(editor->LoadFile(path));
  ASSERT_TRUE(editor->TakeText(rescue));
  EXPECT_EQ(editor->Line(1), QStringLiteral("x := 3; { \u2265 }"));
  EXPECT_EQ(editor->UnwritableLine(), 1);
  EXPECT_FALSE(editor->SaveFile(path));
  editor->SetLine(1, QStringLiteral("x := 3;"));
  ASSERT_TRUE(editor->SaveFile(path));
  ASSERT_TRUE(ReadWholeFile(path, saved));
  EXPECT_EQ(saved, "{ d\xE9""but }\rx := 3;");
}

TEST_F(ColMemoTest, ColumnBlocksTravelUnderTheBlockFormat) {
  SetLines({"abcd", "efgh", "ijkl"});
  // A column block: columns 1 to 3 of lines 1 and 2.
  editor->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, editor->positionFromLineIndex(0, 1));
  editor->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, editor->positionFromLineIndex(1, 3));
  editor->copy();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasFormat(ColumnBlockFormat));
  EXPECT_EQ(data->data(ColumnBlockFormat), QByteArray(1, '\2'));

  // Pasted elsewhere, the block stays a block.
  TColMemo other;
  other.setText("1234\n5678\n");
  other.setCursorPosition(0, 2);
  other.paste();
  EXPECT_EQ(other.text(), "12bc34\n56fg78\n");

  // Text from another program with only the block format is pasted as a block too.
  auto* foreign = new QMimeData;
  foreign->setText("XY\nZW");
  foreign->setData(ColumnBlockFormat, QByteArray(1, '\2'));
  QApplication::clipboard()->setMimeData(foreign);
  other.setText("ab\ncd\n");
  other.setCursorPosition(0, 1);
  other.paste();
  EXPECT_EQ(other.text(), "aXYb\ncZWd\n");

  // A normal selection is marked as such and pastes as a stream.
  editor->setSelection(0, 1, 1, 1);
  editor->copy();
  EXPECT_EQ(QApplication::clipboard()->mimeData()->data(ColumnBlockFormat), QByteArray(1, '\0'));
  EXPECT_TRUE(TColMemo::ClipboardHasText());
}

TEST_F(ColMemoTest, AnOpenCompletionListKeepsItsKeys) {
  SetLines({"one", "two"});
  editor->setCursorPosition(0, 1);
  editor->ListOpen = true;
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Return}) QTest::keyClick(editor.get(), key);
  int line, index;
  editor->getCursorPosition(&line, &index);
  EXPECT_EQ(std::make_pair(line, index), std::make_pair(0, 1));
  EXPECT_EQ(editor->LineCount(), 2);
  editor->ListOpen = false;
  QTest::keyClick(editor.get(), Qt::Key_Down);
  editor->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
}

// A letter with Alt is a menu's key (Alt+Q quits), never typed into the text; a plain letter is typed.
TEST_F(ColMemoTest, AltLettersAreNotTyped) {
  SetLines({"one"});
  editor->setCursorPosition(0, 3);
  editor->setModified(false);
  QTest::keyClick(editor.get(), Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(editor.get(), Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor->text(), "one");
  EXPECT_FALSE(editor->isModified());
  QTest::keyClick(editor.get(), Qt::Key_Z);
  EXPECT_EQ(editor->text(), "onez");
}

TEST_F(ColMemoTest, CaretQueriesForCompletionAndHints) {
  SetLines({"begin { note } Counter := 1;"});
  editor->setCursorPosition(0, 2);
  EXPECT_TRUE(editor->CaretInReservedWord());
  EXPECT_EQ(editor->WordAtCaret(), "begin");
  EXPECT_EQ(editor->CaretChar(), u'g');
  editor->setCursorPosition(0, 9);
  EXPECT_TRUE(editor->CaretInComment());
  editor->setCursorPosition(0, 18);
  EXPECT_FALSE(editor->CaretInComment());
  editor->ReplaceWordAtCaret("Total");
  EXPECT_EQ(editor->Line(0), "begin { note } Total := 1;");
  editor->setCursorPosition(0, 26);
  EXPECT_EQ(editor->CaretChar(), u' ');
}

}  // namespace
