// A cell still being typed when its window's save button is clicked: the save writes what was typed, in
// every grid window of the environment that saves from a button.
#include "ide/main/tests/kalbenchdriver.h"

namespace {

class SaveTyping : public KalbenchDriver {
 protected:
  // The text as a UTF-16 file holds it.
  static std::string Utf16(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
      bytes += char(c & 0xFF);
      bytes += char(c >> 8);
    }
    return bytes;
  }
};

struct SaveCase {
  const char* what;
  std::function<HmiForm*()> open;  // the window shown and made ready to save
  const char* grid;
  int col, row;
  const char* button;
  std::function<void()> answer;  // the save's file dialog answered, where it has one
  const char* file;
  std::function<std::string(const std::string& typed)> written;  // what the file holds of the typed text
};

TEST_F(SaveTyping, TheSaveButtonWritesTheCellStillBeingTyped) {
  Write("Dico.lng", "\xFF\xFE" + Utf16(u"cheval\thorse\r\n"));  // Unicode: the dictionary's wide editor
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Answer("", AnswerNo);
  const auto noDialog = [] {};
  const auto line = [](const std::string& typed) { return "\r\n" + typed + "\r\n"; };
  const SaveCase cases[] = {
      {"the dictionary", [this] { return OpenFromMenu(45, "TRADUCT"); }, "Window2", 2, 1, "Button1", noDialog,
       "Dico.lng",
       [](const std::string& typed) { return Utf16(u"cheval\t" + QString::fromStdString(typed).toStdU16String() + u"\t"); }},
      {"the Modbus set-up", [this] { return OpenFromMenu(35, "SERLINK"); }, "Window1", 7, 2, "Button6", noDialog,
       "Serlink.Cfg", line},
      {"the Modbus TCP set-up",
       [this] {
         HmiForm* window = OpenFromMenu(46, "POPENMODBUS");
         if (window) TypeOver(Widget(window, "Edit1"), "127.0.0.1");
         return window;
       },
       "Window1", 7, 3, "Button6", noDialog, "PCOPENMODBUS.TCP", line},
      {"the mnemonics",
       [this] {
         Click(MainObject("Button34"));
         HmiForm* window = Form("MNEMO");
         if (window && StepUntil([window] { return Opened(window); })) Type(FormGrid(window, "Window1"), 0, 1, "COUNT");
         return window;
       },
       "Window1", 1, 1, "Button2", noDialog, "MNEMOS",
       [](const std::string& typed) { return "COUNT\t" + typed + "\t"; }},
      {"the watch page",
       [this] {
         Choose(28);
         HmiForm* window = Form("VISUDYN");
         if (window) StepUntil([window] { return Opened(window); });
         return window;
       },
       "Window3", 0, 1, "Button34",
       [this] { QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Page.Vis"), 0}); }, "Page.Vis",
       [](const std::string& typed) { return typed; }},
  };
  // A click as a hand gives it, the window's pass between its press and its release; and a quick one,
  // both within one pass, as any click on a busy machine.
  struct Gesture {
    const char* what;
    std::function<void(QWidget*)> click;
    std::string typed;
  };
  const Gesture gestures[] = {{"a click", [this](QWidget* w) { Click(w); }, "pony"},
                              {"a quick click", [this](QWidget* w) { QuickClick(w); }, "mule"}};
  for (const Gesture& g : gestures)
    for (const SaveCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + g.what);
      HmiForm* window = c.open();
      ASSERT_TRUE(window);
      TQlGrid* grid = FormGrid(window, c.grid);
      ASSERT_NO_FATAL_FAILURE(TypeUnfinished(grid, c.col, c.row, QString::fromStdString(g.typed)));
      c.answer();
      g.click(Widget(window, c.button));
      EXPECT_FALSE(grid->EditorShown());
      EXPECT_NE(Read(c.file).find(c.written(g.typed)), std::string::npos) << Read(c.file);
    }
}

}  // namespace
