// Unsaved changes of the environment's set-up windows are never dropped without a question: the
// window's close box and the program's Quit ask as the window's Quitter does, Yes saves, a refused save
// keeps the window open and the program running, No drops the changes.
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"

namespace {

class UnsavedSetups : public KalbenchDriver {
 protected:
  static QString Shown(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }
  // The Modbus TCP set-up saved once with this address, then given another one, unsaved.
  HmiForm* TcpSetupWithUnsavedAddress(const QString& address) {
    HmiForm* window = OpenFromMenu(46, "POPENMODBUS");
    if (!window) return nullptr;
    TypeOver(Widget(window, "Edit1"), "127.0.0.1");
    Click(Widget(window, "Button6"));
    EXPECT_EQ(SavedAddress(), "127.0.0.1");
    TypeOver(Widget(window, "Edit1"), address);
    EXPECT_TRUE(window->isWindowModified());
    return window;
  }
  // The first line of the saved configuration.
  std::string SavedAddress() {
    const std::string text = Read("PCOPENMODBUS.TCP");
    return text.substr(0, text.find('\r'));
  }
  // The save question answered with this button; the other questions by their default.
  void AnswerSaveQuestion(int button) { Answer(Shown(u"Modifications"), button); }
};

struct CloseCase {
  const char* what;
  int answer;
  const char* address;  // typed after the save
  bool stays;           // the window is still open afterwards
  const char* saved;    // the address on disk afterwards
};

// The TCP set-up's close box asks as its Quitter does.
TEST_F(UnsavedSetups, TheTcpSetupsCloseBoxAsksBeforeDroppingChanges) {
  StartKalbench();
  const CloseCase cases[] = {
      {"Yes saves", AnswerYes, "10.0.0.2", false, "10.0.0.2"},
      {"No drops", AnswerNo, "10.0.0.3", false, "10.0.0.2"},
      {"a refused save keeps the window", AnswerYes, "999.1.1", true, "10.0.0.2"},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerSaveQuestion(c.answer);
    HmiForm* window = OpenFromMenu(46, "POPENMODBUS");
    ASSERT_TRUE(window);
    TypeOver(Widget(window, "Edit1"), c.address);
    ClearPromptLog();
    CloseBox(window);
    EXPECT_EQ(Asked(Shown(u"Modifications")), 1);
    EXPECT_EQ(window->isVisible(), c.stays);
    EXPECT_EQ(SavedAddress(), c.saved);
    if (c.stays) {
      EXPECT_TRUE(window->isWindowModified()) << "still unsaved";
    }
  }
}

// A cell still being typed when the close box is clicked is among the changes asked about.
TEST_F(UnsavedSetups, TheTcpSetupsCellBeingTypedIsSavedOnYes) {
  StartKalbench();
  AnswerSaveQuestion(AnswerYes);
  HmiForm* window = OpenFromMenu(46, "POPENMODBUS");
  ASSERT_TRUE(window);
  TypeOver(Widget(window, "Edit1"), "127.0.0.1");
  TypeUnfinished(FormGrid(window, "Window1"), 7, 3, "pompe");
  CloseBox(window);
  EXPECT_EQ(Asked(Shown(u"Modifications")), 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(Read("PCOPENMODBUS.TCP").find("\r\npompe\r\n"), std::string::npos);
}

// Quit with the TCP set-up holding unsaved changes asks; a refused save stops the quit.
TEST_F(UnsavedSetups, QuitAsksForTheTcpSetupsUnsavedChanges) {
  StartKalbench();
  HmiForm* window = TcpSetupWithUnsavedAddress("999.1.1");
  ASSERT_TRUE(window);
  AnswerSaveQuestion(AnswerYes);
  ClearPromptLog();
  Choose(15);  // "Quitter"
  Steps(5);
  EXPECT_EQ(Asked(Shown(u"Modifications")), 1);
  EXPECT_FALSE(ApplicationTerminated) << "the refused save stops the quit";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(SavedAddress(), "127.0.0.1");

  TypeOver(Widget(window, "Edit1"), "10.0.0.9");
  ClearPromptLog();
  Choose(15);
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; }));
  EXPECT_EQ(Asked(Shown(u"Modifications")), 1) << "asked once";
  EXPECT_EQ(SavedAddress(), "10.0.0.9");
}

TEST_F(UnsavedSetups, NoAtQuitDropsTheTcpSetupsChanges) {
  StartKalbench();
  ASSERT_TRUE(TcpSetupWithUnsavedAddress("10.0.0.4"));
  AnswerSaveQuestion(AnswerNo);
  ClearPromptLog();
  Choose(15);
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; }));
  EXPECT_EQ(Asked(Shown(u"Modifications")), 1);
  EXPECT_EQ(SavedAddress(), "127.0.0.1");
}

// The Modbus set-up asks at its close box and at Quit.
TEST_F(UnsavedSetups, TheModbusSetupAsksAtItsCloseBoxAndAtQuit) {
  StartKalbench();
  Answer(Shown(u"Sauvegarder"), AnswerYes);
  HmiForm* window = OpenFromMenu(35, "SERLINK");
  ASSERT_TRUE(window);
  TQlGrid* grid = FormGrid(window, "Window1");
  TypeUnfinished(grid, 7, 2, "pompe");
  CloseBox(window);
  EXPECT_EQ(Asked(Shown(u"Sauvegarder")), 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(Read("Serlink.Cfg").find("\r\npompe\r\n"), std::string::npos);

  window = OpenFromMenu(35, "SERLINK");
  Type(grid, 7, 3, "vanne");
  Choose(15);
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; }));
  EXPECT_EQ(Asked(Shown(u"Sauvegarder")), 2);
  EXPECT_NE(Read("Serlink.Cfg").find("\r\nvanne\r\n"), std::string::npos);
}

}  // namespace
