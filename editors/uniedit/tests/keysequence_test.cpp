// Key strokes in, text, caret, selection and undo history out.
#include <gtest/gtest.h>

#include "editors/uniedit/tests/keyscript.h"

namespace {

// Real positions count from 0, so this value cannot be mistaken for one.
constexpr TEditPoint none{-1, -1};

// One row of the table below: a starting state, the keys to run and the state expected afterwards.
// The trailing fields have defaults, so a row names them only where it departs from the usual
// options or leaves a selection.
struct KeyCase {
  // Also becomes the test's name, with an underscore for each character that is not a letter or
  // digit, so two rows must differ in more than punctuation.
  const char* name;
  std::u16string text;  // lines separated by LF
  // A screen column, which may lie inside a tab: in "\tx", {3, 0} is in the middle of it. Typing
  // "a" there puts three spaces before the letter, and the tab then spans columns 4 to 8.
  TEditPoint caret;
  std::u16string keys;
  // For Tab this agrees with SmartTabColumn: under "if x then" from column 1, the scan passes the
  // "f" and the blank and gives 3, so two spaces go into "abc" and make "a  bc".
  std::u16string expected;
  TEditPoint caretAfter;
  // In text order, whichever way the selection was made: Shift+Up from {5, 3} expects {5, 2} here
  // and {5, 3} as the end. Undo can leave a selection too, as with the character brought back
  // after Backspace.
  TEditPoint selStart = none;  // none: no selection afterwards
  TEditPoint selEnd = none;
  // Changes to the editor's default options. The history rows switch uoGroupUndo off so that each
  // typed letter is an undo step of its own.
  TUniEditOptions on = 0, off = 0;
  // When false, Enter without a selection leaves the text as it was, while Enter over a selection
  // still breaks the line.
  bool multiLine = false;
};

std::u16string repeat(const std::u16string& s, int n) {
  std::u16string out;
  while (n-- > 0)
    out += s;
  return out;
}

// The history holds 20 changes. After 21 single letters the oldest step is gone, so twenty undos
// leave "a" and one more does nothing. With 20 letters and two undone, 18 remain; "x" makes 19,
// and two further undos take away "x" and "r", leaving the 17 letters up to "q". Undoing three of
// ten letters and typing "x" gives "abcdefgx", and the redo that follows finds nothing to bring
// back.
const KeyCase keyCases[] = {
    // Typing and the undo history.
    {"typing inserts", u"", {0, 0}, u"abc", u"abc", {3, 0}},
    {"grouped typing undone in one step", u"", {0, 0}, u"abc{C-Z}", u"", {0, 0}},
    {"grouped typing redone in one step", u"", {0, 0}, u"abc{C-Z}{C-S-Z}", u"abc", {3, 0}},
    {"an arrow ends the typing run", u"", {0, 0}, u"ab{Left}c{C-Z}", u"ab", {1, 0}},
    {"the caret move is its own step", u"", {0, 0}, u"ab{Left}c{C-Z}{C-Z}", u"ab", {2, 0}},
    {"three undos for insert, move, insert", u"", {0, 0}, u"ab{Left}c{C-Z}{C-Z}{C-Z}", u"", {0, 0}},
    {"Alt+Backspace undoes", u"", {0, 0}, u"ab{A-Back}", u"", {0, 0}},
    {"21 changes keep 20: twenty undos", u"", {0, 0}, u"abcdefghijklmnopqrstu" + repeat(u"{C-Z}", 20), u"a",
     {1, 0}, none, none, 0, uoGroupUndo},
    {"21 changes keep 20: the 21st undo does nothing", u"", {0, 0},
     u"abcdefghijklmnopqrstu" + repeat(u"{C-Z}", 21), u"a", {1, 0}, none, none, 0, uoGroupUndo},
    {"undo 3 then a new change drops redo", u"", {0, 0}, u"abcdefghij{C-Z}{C-Z}{C-Z}x{C-S-Z}", u"abcdefgx",
     {8, 0}, none, none, 0, uoGroupUndo},
    {"a full list with two undone keeps 18 plus the new one", u"", {0, 0},
     u"abcdefghijklmnopqrst{C-Z}{C-Z}x{C-Z}{C-Z}", u"abcdefghijklmnopq", {17, 0}, none, none, 0, uoGroupUndo},
    {"backspace then undo puts the character back", u"", {0, 0}, u"abc{Back}{C-Z}", u"abc", {3, 0}, {2, 0}, {3, 0}},
    {"typing over a selection", u"abc", {0, 0}, u"{S-Right}{S-Right}x", u"xc", {1, 0}},
    {"typing over a selection undone", u"abc", {0, 0}, u"{S-Right}{S-Right}x{C-Z}", u"abc", {2, 0}, {0, 0}, {2, 0}},
    {"backspace on a selection", u"abc", {0, 0}, u"{S-Right}{S-Right}{Back}", u"c", {0, 0}},
    {"ctrl+backspace deletes the last word", u"foo bar", {7, 0}, u"{C-Back}", u"foo ", {4, 0}},
    {"ctrl+delete does nothing", u"abc", {1, 0}, u"{C-Del}", u"abc", {1, 0}},
    {"read-only refuses text changes", u"abc", {1, 0}, u"x{Back}{Del}{C-Y}", u"abc", {1, 0}, none, none,
     uoReadOnly},

    // Overwrite mode.
    {"overwrite replaces", u"abc", {1, 0}, u"{Ins}x", u"axc", {2, 0}},
    {"overwrite undone", u"abc", {1, 0}, u"{Ins}x{C-Z}", u"abc", {2, 0}},
    {"overwrite at the line end appends", u"ab", {2, 0}, u"{Ins}c", u"abc", {3, 0}},
    {"appended overwrite undone", u"ab", {2, 0}, u"{Ins}c{C-Z}", u"ab", {2, 0}},

    // Smart tab.
    {"tab goes to the indentation of the line above", u"    foo\n", {0, 1}, u"{Tab}", u"    foo\n    ", {4, 1}},
    {"tab without smart tabs inserts a tab's width", u"    foo\n", {0, 1}, u"{Tab}", u"    foo\n        ", {8, 1},
     none, none, 0, uoSmartTabs},
    {"tab skips the word above", u"foo   bar\n", {0, 1}, u"{Tab}", u"foo   bar\n      ", {6, 1}},
    {"tab in a line moves its text", u"if x then\nabc", {1, 1}, u"{Tab}", u"if x then\na  bc", {3, 1}},
    {"tab with nothing longer above does nothing", u"ab", {2, 0}, u"{Tab}", u"ab", {2, 0}},
    {"tab character", u"", {0, 0}, u"{Tab}", u"\t", {8, 0}, none, none, uoUseTabCharacter},
    {"smart tab undone", u"    foo\nx", {0, 1}, u"{Tab}{C-Z}", u"    foo\nx", {0, 1}},

    // Joins move the bookmarks that follow the text.
    {"backspace joins lines", u"ab\ncd", {0, 1}, u"{Back}", u"abcd", {2, 0}},
    {"backspace join undone", u"ab\ncd", {0, 1}, u"{Back}{C-Z}", u"ab\ncd", {0, 1}, {2, 0}, {0, 1}},
    {"backspace join moves a bookmark below up", u"l0\nl1\nl2\nl3\nl4\nl5", {1, 3}, u"{C-S-3}{Up}{Home}{Back}{C-3}",
     u"l0\nl1l2\nl3\nl4\nl5", {1, 2}},
    {"delete join moves a bookmark below up", u"l0\nl1\nl2\nl3\nl4\nl5", {1, 3},
     u"{C-S-3}{Up}{Up}{End}{C-S-1}{Del}{C-3}", u"l0\nl1l2\nl3\nl4\nl5", {1, 2}},
    {"delete join keeps the caret line's bookmark", u"l0\nl1\nl2\nl3\nl4\nl5", {1, 3},
     u"{C-S-3}{Up}{Up}{End}{C-S-1}{Del}{C-1}", u"l0\nl1l2\nl3\nl4\nl5", {2, 1}},
    {"delete on the last line's end does nothing", u"ab", {2, 0}, u"{Del}", u"ab", {2, 0}},
    {"toggling a bookmark on its line clears it", u"l0\nl1\nl2", {1, 1}, u"{C-S-3}{C-S-3}{Down}{C-3}", u"l0\nl1\nl2",
     {1, 0}},
    {"toggling a bookmark on another line moves it", u"l0\nl1\nl2", {1, 1}, u"{C-S-3}{Down}{C-S-3}{Up}{C-3}",
     u"l0\nl1\nl2", {1, 2}},

    // Tab layout: a tab spans the columns up to the next tab stop.
    {"caret through a tab column by column", u"\tx", {0, 0}, u"{Right}", u"\tx", {1, 0}},
    {"caret through a tab reaches the letter", u"\tx", {0, 0}, repeat(u"{Right}", 9), u"\tx", {9, 0}},
    {"caret jumps over a tab", u"\tx", {0, 0}, u"{Right}", u"\tx", {8, 0}, none, none, 0, uoCaretThroughTabs},
    {"caret jumps over a tab, then the letter", u"\tx", {0, 0}, u"{Right}{Right}", u"\tx", {9, 0}, none, none, 0,
     uoCaretThroughTabs},
    {"caret jumps back over a tab", u"\tx", {8, 0}, u"{Left}", u"\tx", {0, 0}, none, none, 0, uoCaretThroughTabs},
    {"typing inside a tab fills the gap", u"\tx", {3, 0}, u"a", u"   a\tx", {4, 0}},
    {"backspace inside a leading tab removes it", u"\tx", {3, 0}, u"{Back}", u"x", {0, 0}},
    {"backspace after a tab removes the tab", u"a\tx", {8, 0}, u"{Back}", u"ax", {1, 0}},
    {"delete inside a tab removes it", u"\tx", {3, 0}, u"{Del}", u"x", {0, 0}},
    {"end goes to the column after a tab", u"ab\tc", {0, 0}, u"{End}", u"ab\tc", {9, 0}},

    // Caret commands.
    {"shift+up on the first line selects nothing", u"abc", {2, 0}, u"{S-Up}", u"abc", {2, 0}},
    {"shift+up to a shorter line", u"aaaaaaa\nbbbbbbb\ncc\ndddddddd", {5, 3}, u"{S-Up}", u"aaaaaaa\nbbbbbbb\ncc\ndddddddd",
     {5, 2}, {5, 2}, {5, 3}},
    {"right at the end of the last line stays", u"ab\ncd", {2, 1}, u"{Right}", u"ab\ncd", {2, 1}, none, none, 0,
     uoScrollPastEOL},
    {"right at the end of a line goes to the next", u"ab\ncd", {2, 0}, u"{Right}", u"ab\ncd", {0, 1}, none, none, 0,
     uoScrollPastEOL},
    {"ctrl+right to the next word", u"foo bar", {0, 0}, u"{C-Right}", u"foo bar", {4, 0}},
    {"shift+end selects to the line end", u"ab cd", {1, 0}, u"{S-End}", u"ab cd", {5, 0}, {1, 0}, {5, 0}},

    // Line breaks.
    {"enter without a selection in a one-line control", u"abc", {1, 0}, u"{Enter}", u"abc", {1, 0}},
    {"enter with auto-indent in a multi-line control", u"  abc", {3, 0}, u"{Enter}", u"  a\n  bc", {2, 1}, none, none,
     0, 0, true},
    {"enter replaces the selection and the blanks before it", u"ab  cd", {4, 0}, u"{S-Right}{Enter}", u"ab\nd", {0, 1}},
    {"enter over a selection undone", u"ab  cd", {4, 0}, u"{S-Right}{Enter}{C-Z}", u"ab  cd", {5, 0}, {2, 0}, {5, 0}},

    // Block indent.
    {"block indent", u"ab\ncd\nef", {0, 0}, u"{S-Down}{S-Down}{C-S-I}", u"  ab\n  cd\nef", {0, 2}, {2, 0}, {0, 2}},
    {"block indent undone", u"ab\ncd\nef", {0, 0}, u"{S-Down}{S-Down}{C-S-I}{C-Z}", u"ab\ncd\nef", {0, 2}, {0, 0},
     {0, 2}},
    {"block indent redone", u"ab\ncd\nef", {0, 0}, u"{S-Down}{S-Down}{C-S-I}{C-Z}{C-S-Z}", u"  ab\n  cd\nef", {0, 2},
     {2, 0}, {0, 2}},
    {"block unindent", u"    ab\n cd", {6, 0}, u"{S-Down}{C-S-U}", u"  ab\ncd", {2, 1}, {4, 0}, {2, 1}},
};

// GoogleTest finds this function through the namespace of KeyCase and prints the row's name when a
// test fails; without it the struct would be shown as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class UniEditKeySequence : public testing::TestWithParam<KeyCase> {};

// Runs one row on a new editor, so no history, bookmark or option carries over from another row.
TEST_P(UniEditKeySequence, GivesTextCaretAndSelection) {
  const KeyCase& c = GetParam();
  TUniEditCore editor;
  // The off bits are removed last and win over the same bits in on.
  editor.SetOptions((editor.Options() | c.on) & ~c.off);
  editor.MultiLine = c.multiLine;
  editor.SetText(WithCRLF(c.text));
  // Must follow SetText, which moves the caret to {0, 0}.
  editor.SetCaretXY(c.caret);
  // Puts the beginning of the block at the caret, the point from which the rows with Shift expect
  // their selection to extend.
  editor.SetBlockBegin(c.caret);
  RunKeys(editor, c.keys);
  // The rows are written with LF only, so the CR of each line break is dropped before comparing.
  EXPECT_EQ(TextLF(editor), c.expected);
  EXPECT_EQ(editor.GetCaretXY(), c.caretAfter);
  if (c.selStart == none) {
    EXPECT_FALSE(editor.SelAvail());
  } else {
    EXPECT_EQ(editor.SelStart(), c.selStart);
    EXPECT_EQ(editor.SelEnd(), c.selEnd);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each of them to
// be unique.
INSTANTIATE_TEST_SUITE_P(Table, UniEditKeySequence, testing::ValuesIn(keyCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// Ctrl+F already belongs to a default stroke, so taking it throws and leaves the new stroke
// without a key. Adding Alt makes a different shortcut, which is accepted. The last check shows
// that the default stroke kept its command.
TEST(UniEditKeyStrokes, ShortcutOfAnotherStrokeIsRefused) {
  TKeyStrokes strokes;
  strokes.ResetDefaults();
  TKeyStroke& extra = strokes.Add();
  extra.Command = ecUserFirst;
  EXPECT_THROW(extra.SetShortCut(ShortCutOf('F', vk::ssCtrl)), EKeyException);
  EXPECT_EQ(extra.Key, 0);
  extra.SetShortCut(ShortCutOf('F', vk::ssCtrl | vk::ssAlt));
  EXPECT_EQ(extra.GetDisplayName(), "ecUserFirst - Ctrl+Alt+F");
  int find = strokes.FindKeycode('F', vk::ssCtrl);
  ASSERT_GE(find, 0);
  EXPECT_EQ(strokes.Items(find).GetDisplayName(), "ecRecherche - Ctrl+F");
}

TEST(UniEditKeyStrokes, CommandsAreNamedByTheirIdentifiers) {
  EXPECT_EQ(EditorCommandToIdent(ecRechercheSuive), "ecRechercheSuive");
  // The ten marker commands are numbered in sequence from ecToggleMarker0.
  EXPECT_EQ(EditorCommandToIdent(ecToggleMarker0 + 9), "ecToggleMarker9");
  // A command without a name is given as its decimal number.
  EXPECT_EQ(EditorCommandToIdent(999), "999");
  TEditorCommand command = ecNone;
  EXPECT_TRUE(IdentToEditorCommand("ecSelectPageBottom", command));
  EXPECT_EQ(command, ecSelectPageBottom);
  // An unknown name is reported through the return value, not by an exception.
  EXPECT_FALSE(IdentToEditorCommand("ecNothing", command));

  TKeyStrokes copy;
  TKeyStrokes defaults;
  defaults.ResetDefaults();
  copy.Assign(defaults);
  ASSERT_EQ(copy.Count(), defaults.Count());
  EXPECT_EQ(copy.Items(5).GetDisplayName(), defaults.Items(5).GetDisplayName());
}

// Each stroke's shortcut must lead back to its own index. If two strokes shared one, the lookup
// could return only one of them and the check would fail for the other.
TEST(UniEditKeyStrokes, DefaultsShareNoKey) {
  TKeyStrokes strokes;
  strokes.ResetDefaults();
  for (int i = 0; i < strokes.Count(); ++i)
    EXPECT_EQ(strokes.FindShortcut(strokes.Items(i).ShortCut()), i) << strokes.Items(i).GetDisplayName();
}

// The override records the commands in the order they arrive, so the test covers the way from key
// to command and needs no dialog.
TEST(UniEditKeyStrokes, FindKeysReachTheFindCommands) {
  struct Finder : TUniEditCore {
    std::vector<TEditorCommand> seen;
    void FindCommand(TEditorCommand command) override { seen.push_back(command); }
  } editor;
  RunKeys(editor, u"{C-F}{C-R}{F3}");
  EXPECT_EQ(editor.seen, (std::vector<TEditorCommand>{ecRecherche, ecRemplace, ecRechercheSuive}));
}

}  // namespace
