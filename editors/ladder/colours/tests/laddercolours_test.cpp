// The ladder colours window: the sliders follow the edited colour, the sample shows it, "Sauver"
// stores both colours in Colors.Cfg and recolours an open ladder grid, Escape stores nothing; and the
// one reader and writer of Colors.Cfg.
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "editors/ladder/colours/laddercolourswindow.h"
#include "editors/ladder/view/ladderview.h"
#include "unit32/components/radiob.h"
#include "unit32/components/strackbar.h"
#include "unit32/engine/laddercolours.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a comparison with stored bytes then fails.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test starts with a white background and a silver highlight, a temporary program folder, the
// colours window loaded but not yet opened, and one ladder grid on screen whose pixels show
// whether a recolouring reached it.
class LadderColoursTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetEditorState();
    LadderBackColor = 0xFFFFFF;
    LadderHighlightColor = 0xC0C0C0;
    // Kept apart from the global ProgramFolder, which one test points at a folder that does not
    // exist.
    programFolder = folder.path().toStdString();
    ProgramFolder = programFolder;
    Unit("GRIDHOST").form->show();  // the main window
    ASSERT_TRUE(InitLadderColoursWindow());
    form = FindFormByName("COLLADDER");
    ASSERT_TRUE(form);
    // An open ladder grid.
    grid = std::make_unique<LadderView>();
    grid->resize(200, 120);
    grid->show();
    // The slot takes a plain pointer; the fixture's grid member stays the owner.
    LadderGrids[0] = grid.get();
    ApplicationRunning = true;
  }
  void TearDown() override {
    // A test may have installed a reporter that captures its own local vector by reference. That
    // vector is gone by now, so the reporter is dropped before anything else is torn down.
    SetFileErrorReporter(nullptr);
    FreeLadderColoursWindow();
    ResetEditorState();
    grid.reset();
    ApplicationRunning = false;
    EngineTest::TearDown();
  }

  void Open() {
    ShowFormByName("ColLadder");
    Steps(2);
  }
  // Null both when the form has no component of that name and when its RunObject is of another
  // type.
  template <typename T>
  T* Component(const char* name) {
    HmiObject* object = FindFormComponent(form, name);
    return object ? dynamic_cast<T*>(object->RunObject.get()) : nullptr;
  }
  // Positions in the order red, green, blue: taking Window2 to 0 on white gives cyan, and taking
  // Window4 to 0 gives yellow.
  std::vector<int> Sliders() {
    std::vector<int> positions;
    for (const char* name : {"Window2", "Window3", "Window4"}) positions.push_back(Component<STrackBar>(name)->Position());
    return positions;
  }
  void Slide(const char* name, int position) {
    Component<STrackBar>(name)->Control()->setValue(position);
    Steps(2);
  }
  // The button is held down for one engine step before the release, so that press and release fall
  // in different steps.
  void Click(const char* name) {
    QWidget* w = FindFormComponent(form, name)->Widget();
    QPoint centre = w->rect().center();
    QTest::mousePress(w, Qt::LeftButton, {}, centre);
    Steps(1);
    QTest::mouseRelease(w, Qt::LeftButton, {}, centre);
    Steps(2);
  }
  // A point of the sample's background, clear of the rung.
  QColor SampleBackground() { return form->Client()->grab().toImage().pixelColor(300, 175); }
  QColor GridBackground() { return grid->grab().toImage().pixelColor(3, 3); }

  QTemporaryDir folder;
  std::string programFolder;
  HmiForm* form = nullptr;
  std::unique_ptr<LadderView> grid;
};

TEST_F(LadderColoursTest, OpensOnTheStoredColoursWithTheBackgroundSelected) {
  Open();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(Component<RadioB>("Switch1")->State());
  EXPECT_EQ(Sliders(), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(SampleBackground(), QColor(Qt::white));
  QImage shot = form->grab().toImage();
  shot.save(QString(LADDER_SHOTS) + "/ladder-colours.png");

  // The highlight: the sliders move to silver, neither colour changes.
  Component<RadioB>("Switch2")->Control()->click();
  Steps(3);
  EXPECT_FALSE(Component<RadioB>("Switch1")->State());
  EXPECT_EQ(Sliders(), (std::vector<int>{192, 192, 192}));
  EXPECT_EQ(SampleBackground(), QColor(Qt::white));
  EXPECT_EQ(form->Client()->grab().toImage().pixelColor(66, 190), QColor(192, 192, 192)) << "a highlighted cell";
  Click("Button1");
  // Eight bytes: red, green, blue and a zero for the background, then the same for the highlight.
  // The explicit length is needed because the literal holds zero bytes, at which a plain C string
  // would end.
  EXPECT_EQ(Read(programFolder + "/Colors.Cfg"), std::string("\xFF\xFF\xFF\x00\xC0\xC0\xC0\x00", 8));
}

TEST_F(LadderColoursTest, SaveStoresBothColoursAndRecoloursTheOpenGrids) {
  Open();
  Slide("Window2", 0);
  EXPECT_EQ(SampleBackground(), QColor(0, 255, 255)) << "cyan";
  form->grab().save(QString(LADDER_SHOTS) + "/ladder-colours-cyan.png");
  // Moving a slider repaints the sample alone; the global and the open grid wait for the button.
  EXPECT_EQ(LadderBackColor, 0xFFFFFFu) << "not stored yet";
  EXPECT_EQ(GridBackground(), QColor(Qt::white));
  Click("Button1");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Read(programFolder + "/Colors.Cfg"), std::string("\x00\xFF\xFF\x00\xC0\xC0\xC0\x00", 8));
  // Red is the low byte of the number, so the file bytes 00 FF FF 00 read as 0xFFFF00, which is
  // cyan here and not yellow.
  EXPECT_EQ(LadderBackColor, 0xFFFF00u);
  EXPECT_EQ(LadderHighlightColor, 0xC0C0C0u);
  EXPECT_EQ(GridBackground(), QColor(0, 255, 255));

  // The next showing starts from the stored colours.
  Open();
  EXPECT_EQ(Sliders(), (std::vector<int>{0, 255, 255}));
}

TEST_F(LadderColoursTest, EscapeStoresNothing) {
  Open();
  // A slider is moved first so that Escape has an edit to discard.
  Slide("Window3", 10);
  QTest::keyPress(form, Qt::Key_Escape);
  Steps(2);
  QTest::keyRelease(form, Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(programFolder + "/Colors.Cfg")));
  EXPECT_EQ(LadderBackColor, 0xFFFFFFu);
  EXPECT_EQ(GridBackground(), QColor(Qt::white));
}

TEST_F(LadderColoursTest, AFailedWriteIsReportedAndTheGridsAreRecolouredAllTheSame) {
  std::vector<std::string> reported;
  SetFileErrorReporter([&](const std::string& prefix, const std::string& name) { reported.push_back(prefix + name); });
  // The folder does not exist, so opening the file for writing fails while the rest of the save
  // goes on.
  ProgramFolder = programFolder + "/missing";
  Open();
  Slide("Window4", 0);
  Click("Button1");
  EXPECT_EQ(reported, std::vector<std::string>{"Error OpenFile " + programFolder + "/missing/Colors.Cfg"});
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(GridBackground(), QColor(255, 255, 0));
}

// The file counts as a whole or not at all. The five-byte case holds a complete first colour,
// 0xFFFF00, that differs from the default, so a reader that applied it would be caught.
TEST_F(LadderColoursTest, ColoursFileShorterThanEightBytesKeepsTheDefaults) {
  const struct {
    std::string bytes;
    uint32_t back, highlight;
  } cases[] = {
      {std::string("\x00\xFF\xFF\x00\x01", 5), 0xFFFFFF, 0xC0C0C0},
      {std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8), 0x302010, 0x605040},
  };
  for (const auto& c : cases) {
    // Set again for each case, or the values read in one would hide a failure in the next.
    LadderBackColor = 0xFFFFFF;
    LadderHighlightColor = 0xC0C0C0;
    ASSERT_TRUE(WriteWholeFile(programFolder + "/Colors.Cfg", c.bytes));
    ReadLadderColours(programFolder);
    EXPECT_EQ(LadderBackColor, c.back) << c.bytes.size();
    EXPECT_EQ(LadderHighlightColor, c.highlight) << c.bytes.size();
  }
  // A file named in another case is the same file.
  std::filesystem::rename(programFolder + "/Colors.Cfg", programFolder + "/COLORS.CFG");
  // Zero is neither the default nor the stored colour, so the expected value can come from the
  // renamed file alone.
  LadderBackColor = 0;
  ReadLadderColours(programFolder);
  EXPECT_EQ(LadderBackColor, 0x302010u);
}

}  // namespace
