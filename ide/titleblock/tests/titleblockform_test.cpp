// The print layout window offscreen: it starts from the program's default, saves the four lines with
// rounded values (and leaves the default copy when there is none), asks on closing only after a
// change, and draws the margin lines and the title block where the page scale puts them.
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QToolButton>

#include "ide/titleblock/pagesample.h"
#include "ide/titleblock/titleblockfile.h"
#include "ide/titleblock/titleblockform.h"
#include "unit32/components/supdown.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/runvisu/runvisu.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TitleBlockTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ProjectFolder = project.path().toStdString();
    ModulesFolder = program.path().toStdString() + "/Modules";
    CartoucheTop = CartoucheLeft = 10;  // what a program without any settings file starts with
    CartoucheHeight = 20;
    CartoucheAtTop = false;
    fs::create_directories(ModulesFolder);
    new HmiForm;  // the main form stands apart
    ApplicationRunning = true;
    ASSERT_TRUE(InitTitleBlockForm());
    form = TitleBlockForm();
  }
  void TearDown() override {
    FreeTitleBlockForm();
    DriverTest::TearDown();
  }
  void Open() {
    ShowFormByName("CARTOUCHE");
    QApplication::setActiveWindow(form);
    Steps(2);
    ASSERT_TRUE(TitleBlockPage());
  }
  std::string Field(const char* name) {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject(name));
    return QString::fromStdU16String(GetObjectText()).toStdString();
  }
  using DriverTest::Type;
  void Type(const char* name, const char* text) {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject(name));
    SetEditText(QString(text).toStdU16String());
    Steps(1);
  }
  bool TopTicked() {
    CurrentForm = form;
    SelectFormObject("Switch1");
    return IsObjectChecked();
  }
  using DriverTest::Click;
  void Click(const char* name) { Click(form, name); }
  void Close() {
    CurrentForm = form;
    CloseCurrentForm();
    Steps(1);
  }
  std::string Saved() const { return Read(ProjectFolder + "/Prints/Cartouche.Cfg"); }

  QTemporaryDir project, program;
  HmiForm* form = nullptr;
};

TEST_F(TitleBlockTest, StartsFromTheDefaultAndSavesRoundedValues) {
  std::ofstream(ModulesFolder + "/Cartouche.Cfg") << "12\r\n8\r\n25\r\nTop\r\n";
  Open();
  EXPECT_EQ(Field("Edit1"), "8");
  EXPECT_EQ(Field("Edit2"), "12");
  EXPECT_EQ(Field("Edit3"), "25");
  EXPECT_TRUE(TopTicked());

  Type("Edit1", "15");
  Type("Edit2", "10");
  Type("Edit3", "30");
  Click("Switch1");
  EXPECT_FALSE(TopTicked());
  Click("Button5");
  EXPECT_EQ(Saved(), "10\r\n15\r\n30\r\nBottom\r\n");
  EXPECT_EQ(Read(ModulesFolder + "/Cartouche.Cfg"), "12\r\n8\r\n25\r\nTop\r\n") << "an existing default stays";

  Type("Edit1", "12.6");
  Type("Edit2", "12.4");
  Click("Button5");
  EXPECT_EQ(Saved(), "12\r\n13\r\n30\r\nBottom\r\n");
}

TEST_F(TitleBlockTest, TheFirstSaveLeavesTheDefaultCopy) {
  Open();
  Type("Edit3", "18");
  Click("Button5");
  EXPECT_EQ(Saved(), "10\r\n10\r\n18\r\nBottom\r\n");
  EXPECT_EQ(Read(ModulesFolder + "/Cartouche.Cfg"), Saved());
}

TEST_F(TitleBlockTest, TheUpDownControlMovesItsField) {
  Open();
  auto* updown = dynamic_cast<SUpDown*>(FindFormComponent(form, "Window6")->RunObject.get());
  ASSERT_TRUE(updown && updown->Control());
  const auto arrows = updown->Control()->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  QTest::mouseClick(arrows[0], Qt::LeftButton);  // up
  Steps(1);
  EXPECT_EQ(Field("Edit1"), "11");
}

TEST_F(TitleBlockTest, TheClosingQuestionOnlyAfterAChange) {
  Open();
  Close();
  EXPECT_TRUE(PromptLog().empty());

  Open();
  Type("Edit2", "20");
  QueuePromptAnswer({AnswerYes, {}, 0});
  Close();
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].text, "Voulez vous sauvegarder ?");
  EXPECT_EQ(Saved(), "20\r\n10\r\n20\r\nBottom\r\n");
}

// Read-only folders, in a child that leaves root's privileges so that permissions hold: a Modules
// folder that cannot take the default copy still saves the project's file; a Prints folder that
// cannot be written fails the save and says so.
TEST_F(TitleBlockTest, ReadOnlyFolders) {
  const auto open = fs::perms::all, shut = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  const std::string locked = ProjectFolder + "/locked";
  fs::create_directories(ProjectFolder + "/Prints");
  fs::create_directories(locked + "/Prints");
  for (const std::string& folder : {ProjectFolder, ProjectFolder + "/Prints"}) fs::permissions(folder, open);
  for (const std::string& folder : {program.path().toStdString(), ModulesFolder, locked, locked + "/Prints"})
    fs::permissions(folder, shut);
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    if (access(ModulesFolder.c_str(), W_OK) == 0) _exit(77);
    SetPromptResponder([](const PromptRequest&) { return PromptAnswer{AnswerOk, {}, 0}; });
    if (!SaveTitleBlockSettings(10, 15, 30, false) || !PromptLog().empty()) _exit(1);
    if (access((ModulesFolder + "/Cartouche.Cfg").c_str(), F_OK) == 0) _exit(2);
    ProjectFolder = locked;
    if (SaveTitleBlockSettings(12, 15, 30, false) || PromptLog().size() != 1) _exit(3);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  fs::permissions(ModulesFolder, fs::perms::owner_all);
  ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 77) << "cannot leave root's privileges here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << WEXITSTATUS(status);
  EXPECT_EQ(Saved(), "10\r\n15\r\n30\r\nBottom\r\n");
}

// The lines at the page's scale: a quarter of the print page's pixels per millimetre, times the zoom,
// so that a margin sits as far in on the sample as on the printed page.
TEST_F(TitleBlockTest, TheLinesAreDrawnAtTheComputedPixels) {
  std::ofstream(ModulesFolder + "/Cartouche.Cfg") << "10\r\n15\r\n30\r\nBottom\r\n";
  Open();
  const PageMetrics page = PreviewPageMetrics();
  for (auto [button, zoom] : {std::pair{"Button4", 100}, std::pair{"Button3", 50}}) {
    Click(button);
    auto px = [&](double mm, int pixels, int millimetres) {
      return int(std::lround(mm * (pixels / 4.0) / millimetres * zoom / 100));
    };
    PageSample* sample = TitleBlockPage();
    const int width = int(std::lround(page.Width / 4.0 * zoom / 100));
    const int height = int(std::lround(page.Height / 4.0 * zoom / 100));
    ASSERT_EQ(sample->size(), QSize(width, height)) << zoom;
    const int left = px(15, page.Width, page.WidthMm), top = px(10, page.Height, page.HeightMm);
    const int block = px(30, page.Height, page.HeightMm);
    const QImage picture = sample->grab().toImage();
    auto colour = [&](int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; };
    const QRgb red = PageSample::MarginColour & 0xFFFFFF, blue = PageSample::BlockColour & 0xFFFFFF;
    EXPECT_EQ(colour(left, 5), red) << zoom;
    EXPECT_EQ(colour(width - left, 5), red) << zoom;
    EXPECT_EQ(colour(5, top), red) << zoom;
    EXPECT_EQ(colour(5, height - top), red) << zoom;
    EXPECT_EQ(colour(width / 2, height - top - block), blue) << "the title block's inner edge, " << zoom;
    EXPECT_EQ(colour(width / 2, height - top - block - 3), 0xFFFFFFu) << zoom;
    // The same share of the page as on paper: 15 of the page's 210 millimetres.
    EXPECT_NEAR(double(left) / width, 15.0 / page.WidthMm, 0.01) << zoom;
  }
  // The largest margins the fields take stay on the page.
  for (auto [field, text] : {std::pair{"Edit1", "100"}, std::pair{"Edit2", "140"}}) {
    Click(Widget(form, field));
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(text);
  }
  Click("Button4");
  EXPECT_EQ(Field("Edit1"), "100");
  EXPECT_EQ(Field("Edit2"), "140");
  PageSample* sample = TitleBlockPage();
  EXPECT_LT(sample->LeftLine(), sample->width() / 2);
  EXPECT_LT(sample->TopLine(), sample->height() / 2);
}

// The zoom chosen stays for the next opening.
TEST_F(TitleBlockTest, TheZoomIsKeptBetweenOpenings) {
  const PageMetrics page = PreviewPageMetrics();
  Open();
  Click("Button2");  // 25 %
  const QSize quarter(int(std::lround(page.Width / 4.0 * 25 / 100)), int(std::lround(page.Height / 4.0 * 25 / 100)));
  ASSERT_EQ(TitleBlockPage()->size(), quarter);
  Close();
  Open();
  EXPECT_EQ(TitleBlockPage()->size(), quarter);
}

// A status bar runs along the window's foot, below the page.
TEST_F(TitleBlockTest, AStatusBarBelowThePage) {
  Open();
  HmiObject* bar = FindFormComponent(form, "Window3");
  ASSERT_TRUE(bar);
  QWidget* client = form->Client();
  Picture(form, "cartouche.png");
  const QImage shot = client->grab().toImage();
  const QRect strip = bar->Widget()->geometry();
  EXPECT_EQ(strip.bottom(), client->height() - 1);
  EXPECT_EQ(strip.width(), client->width());
  EXPECT_EQ(strip.height(), 22);
  for (int x : {2, client->width() / 2, client->width() - 3})
    EXPECT_EQ(shot.pixelColor(x, client->height() - 4), QColor(0xC0, 0xC0, 0xC0)) << x;
  const QWidget* page = FindFormComponent(form, "Window2")->Widget();
  EXPECT_EQ(page->geometry().bottom() + 1, strip.top());
}

}  // namespace
