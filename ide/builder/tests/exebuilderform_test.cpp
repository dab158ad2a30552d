// The window CREEREXE offscreen on the demo project compiled here, with the units the engine status
// window would name, loaded hidden at start-up and opened modally as that window opens it: "Plant"
// builds Plant.EXE with the run-time's dictionary, which, copied alone into an empty folder and started
// as the success text says to start it where the kernel refuses i386 programs, loads its appended units
// and scans them.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "ide/builder/exebuilderform.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/prompt.h"
#include "unit32/varkpu/varkpu.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a program folder, a project of compiled demo units and the loaded window, all in
// a temporary folder of its own. A test hands its steps to Session, which opens the window, plays
// them and closes it. The folder names and BuilderUnitList are variables the window's handlers
// read directly, so SetUp fills them before InitExeBuilder.
class ExeBuilderWindow : public DriverTest {
protected:
  void SetUp() override {
    DriverTest::SetUp();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char folder[] = "/tmp/kplc-creerexe-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = fs::canonical(folder);
    ProgramFolder = (root / "program").string();
    ModulesFolder = ProgramFolder + "/Modules";
    ProjectFolder = (root / "project").string();
    fs::create_directories(ModulesFolder);
    fs::create_directories(fs::path(ProgramFolder) / "i386");
    fs::create_directories(ProjectFolder);
    fs::create_symlink(KPLC_CYCLOR32, fs::path(ProgramFolder) / "i386" / "cyclor");
    fs::create_symlink(KPLC_RUN32, fs::path(ProgramFolder) / "run32");
    fs::copy_file(DICO_LNG, fs::path(ProgramFolder) / "Dico.lng");
    for (const char* source : {"MVarGlob.pas", "Scale.pas", "Counter.pas", "Tank.pas", "Blink.pas"}) {
      fs::copy_file(fs::path(KPLC_DEMO) / source, fs::path(ProjectFolder) / source);
      Compiler c;
      ASSERT_TRUE(c.CompileFile(ProjectFolder + "/" + source)) << source << ": " << c.errorText;
      ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
    }
    // Blink.KPU was compiled above and Gone.KPU does not exist, so the list must open with one
    // line. With the four names below that makes five units.
    std::ofstream(ProjectFolder + "/__SupKPU") << ProjectFolder << "/Blink.KPU\r\n" << root.string() << "/Gone.KPU\r\n";
    BuilderUnitList = {"MVARGLOB", "SCALE", "COUNTER", "TANK"};
    new HmiForm;  // the main form stands apart: the window under test closes by hiding
    ApplicationRunning = true;
    ASSERT_TRUE(InitExeBuilder());
    form = ExeBuilderForm();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible()) << "loaded hidden";
  }
  // The window shown modally by its name while the script plays in its loop, then closed.
  void Session(Script script) {
    // ShowFormModal returns when the window closes, so everything has to happen inside its loop:
    // wait until the window is open, play the caller's steps, close it. The closing step is what
    // lets the call return.
    Script session;
    session.Until([this] { return Opened(form); }).Then([this] {
      EXPECT_TRUE(form->isModal());
      QApplication::setActiveWindow(form);
    });
    for (auto& step : script.steps) session.steps.push_back(std::move(step));
    session.Then([this] { form->close(); });
    EXPECT_TRUE(Run(std::move(session), [] { ShowFormModal("CREEREXE"); }));
    EXPECT_FALSE(form->isVisible());
  }
  void TearDown() override {
    // The run-time is stopped before its folder goes, and the working folder is moved out of root,
    // which a test may have entered, before root is removed.
    if (runtime > 0) platform::stopProcess(runtime);
    FreeExeBuilder();
    BuilderUnitList.clear();
    fs::current_path("/");
    DriverTest::TearDown();
    fs::remove_all(root);
  }
  QWidget* Widget(const char* name) {
    HmiObject* object = FindFormComponent(form, name);
    EXPECT_TRUE(object) << name;
    return object ? object->Widget() : nullptr;
  }
  std::vector<std::string> ListItems() {
    std::vector<std::string> items;
    auto* list = qobject_cast<QListWidget*>(Widget("ListBox1"));
    for (int i = 0; list && i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
  }

  // The second line of every success text: how the executable starts where the kernel refuses i386
  // programs.
  static std::string Run32(const std::string& name) {
    return "\n" + TranslateFilled("Où le 32 bits est refusé : %1 %2", {ProgramFolder + "/run32", name});
  }

  fs::path root;
  HmiForm* form = nullptr;
  pid_t runtime = -1;
};

// Builds through the window, then checks the result by its status text, by the dictionary archived
// in it and by a run of the executable, whose variables are read over the run-time link.
TEST_F(ExeBuilderWindow, PlantBuildsAnExecutableThatScansItsUnits) {
  const fs::path built = fs::path(ProjectFolder) / "Plant.EXE";
  std::string status;
  // The Widget calls given to Click run while the script is put together, before the window is
  // shown; this works because the form is already loaded.
  Session(Script()
              .Then([&] {
                EXPECT_EQ(ListItems(), std::vector<std::string>{ProjectFolder + "/Blink.KPU"}) << "only the files still there";
                auto* name = qobject_cast<QLineEdit*>(Widget("Edit1"));
                ASSERT_TRUE(name);
                // The project has no Exename.cfg yet, so the field shows the starting value of
                // ExeName.
                EXPECT_EQ(name->text(), "Engine.exe");
                name->setFocus();
                name->selectAll();
              })
              .Type("Plant")
              .Wait(1)
              .Click(Widget("Button1"))
              .Wait(2)
              .Then([&] {
                status = ExeBuilderStatus();
                // Four units from BuilderUnitList and Blink from the extra list.
                EXPECT_EQ(status, "Compilation OK - 5 KPU Files Included.." + Run32("Plant.EXE"));
                EXPECT_TRUE(fs::exists(built));
                // The status bar shows both lines of the text: dark glyph pixels on its grey face, above
                // and below the middle of the bar.
                QImage shot = form->grab().toImage();
                shot.save(QString(SCREENSHOT_DIR) + "/CREEREXE.png");
                const QRect bar = Widget("Window1")->geometry();
                int dark[2] = {0, 0};
                // The comparison with the centre gives index 0 or 1: for a bar from row 400 to 439
                // the centre is 419, so rows 400 to 419 count in dark[0] and rows 420 to 439 in
                // dark[1].
                for (int y = bar.top(); y <= bar.bottom(); ++y)
                  for (int x = bar.left(); x <= bar.right(); ++x)
                    dark[y > bar.center().y()] += qGray(shot.pixel(x, y)) < 80;
                EXPECT_GT(dark[0], 100);
                EXPECT_GT(dark[1], 100);
              }));
  ASSERT_TRUE(fs::exists(built));
  // The run-time's dictionary goes with it, so that it speaks the run-time's language.
  InitExeArchive(built.string());
  EXPECT_TRUE(IsArchivedFile("Dico.lng"));
  std::unique_ptr<std::istream> dictionary = OpenArchivedFile("Dico.lng");
  ASSERT_TRUE(dictionary);
  std::ifstream shipped(DICO_LNG, std::ios::binary);
  // With both ends given, equal also fails when one stream is longer than the other.
  EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(*dictionary), {}, std::istreambuf_iterator<char>(shipped), {}));
  InitExeArchive();

  // Alone in an empty folder, started by the command that ends the success text.
  const fs::path run = root / "run";
  fs::create_directories(run);
  fs::copy_file(built, run / "Plant.EXE");
  // The command names Plant.EXE without a folder, so the process has to start in the folder that
  // holds it.
  fs::current_path(run);
  const size_t given = status.rfind(ProgramFolder + "/run32");
  ASSERT_NE(given, std::string::npos) << status;
  // Splitting at white space is enough here because neither the path nor the name needs quoting;
  // the comparison below would show it otherwise.
  std::istringstream words(status.substr(given));
  const std::vector<std::string> command{std::istream_iterator<std::string>(words), {}};
  ASSERT_EQ(command, (std::vector<std::string>{ProgramFolder + "/run32", "Plant.EXE"})) << status;
  // Held in the fixture, so that TearDown stops the process even when an assertion below ends the
  // test early.
  runtime = platform::spawnProcess(command);
  ASSERT_GT(runtime, 0);
  ASSERT_TRUE(InitRuntimeLink());
  ASSERT_TRUE(WaitFor(RuntimeConnected, std::chrono::seconds(60)));
  fs::current_path(ProjectFolder);  // this process reads the variables by MVARGLOB's names
  InitVarKpu();
  ASSERT_TRUE(WaitFor([] { return GetVarLong("TENTHS") > 0; }, std::chrono::seconds(30)));
  // A value above zero could come from a single scan; a further rise of more than 3, say from 7 to
  // 11, shows that the scanning goes on.
  const int32_t first = GetVarLong("TENTHS");
  EXPECT_TRUE(WaitFor([&] { return GetVarLong("TENTHS") > first + 3; }, std::chrono::seconds(30)))
      << "the counter rises";
  std::vector<std::string> loaded;
  ListLoadedUnits(loaded);
  // The units of BuilderUnitList come first, in its order, and the extra file last.
  EXPECT_EQ(loaded, (std::vector<std::string>{"MVARGLOB", "SCALE", "COUNTER", "TANK", "BLINK"}));
  EXPECT_EQ(GetLoadError(), "");
  EXPECT_EQ(fs::directory_iterator(run)->path().filename(), "Plant.EXE");
}

// Two sessions on one loaded form: the first deletes the extra unit and builds under a name that
// has an extension, the second opens the window again to see what it reads from the project.
TEST_F(ExeBuilderWindow, TheExtraListIsKeptAndTheNameReadBack) {
  Session(Script()
              .Then([&] {
                auto* list = qobject_cast<QListWidget*>(Widget("ListBox1"));
                ASSERT_TRUE(list && list->count() == 1);
                // The handler deletes a line when the list has the focus and a line is current, so
                // both are set before the key is sent.
                list->setFocus();
                list->setCurrentRow(0);
              })
              .Then(KeyStep(Qt::Key_Delete))
              .Then(KeyUpStep(Qt::Key_Delete))
              .Then([&] {
                EXPECT_TRUE(ListItems().empty()) << "Delete removes the selected line";
                auto* name = qobject_cast<QLineEdit*>(Widget("Edit1"));
                name->setFocus();
                name->selectAll();
              })
              .Type("a.b")
              .Wait(1)
              .Click(Widget("Button1"))
              .Wait(1)
              .Then([&] {
                // Blink is gone from the list, which leaves the four of BuilderUnitList; a.b has
                // an extension, so no .EXE is added.
                EXPECT_EQ(ExeBuilderStatus(), "Compilation OK - 4 KPU Files Included.." + Run32("a.b"));
                EXPECT_TRUE(fs::exists(fs::path(ProjectFolder) / "a.b"));
              }));
  std::ifstream saved(ProjectFolder + "/__SupKPU");
  // __SupKPU was there before, so the closing pass rewrites it empty; had there been none, an
  // empty list would have made no file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "") << "the list is written back on closing";
  // Three characters and a line end of two.
  EXPECT_EQ(fs::file_size(fs::path(ProjectFolder) / "Exename.cfg"), 5u) << "a.b as typed";

  // ExeName still holds a.b from the first session, so the new text can come only from the file.
  std::ofstream(ProjectFolder + "/Exename.cfg") << "Other\r\n";
  Session(Script().Then([&] {
    EXPECT_EQ(qobject_cast<QLineEdit*>(Widget("Edit1"))->text(), "Other") << "Exename.cfg is read when the window opens";
    EXPECT_EQ(ExeBuilderStatus(), "");
  }));
}

// Chooses an icon through a prepared answer to the file dialog, then checks the copy in the
// project, the preview file and the pixels of the window before building.
TEST_F(ExeBuilderWindow, AChosenIconBecomesTheProjectsPictureWithItsPreview) {
  QImage square(32, 32, QImage::Format_ARGB32);
  square.fill(QColor(0, 0, 255));
  const QString chosen = QString::fromStdString((root / "Blue.ico").string());
  ASSERT_TRUE(square.save(chosen, "ICO"));
  // Queued before the session, because the click on Button2 opens the file prompt that takes this
  // answer.
  QueuePromptAnswer({AnswerOk, chosen});
  Session(Script()
              .Click(Widget("Button2"))
              .Wait(2)
              .Then([&] {
                ASSERT_EQ(PromptLog().size(), 1u);
                EXPECT_EQ(PromptLog()[0].caption, "Choix Icone");
                EXPECT_TRUE(fs::exists(fs::path(ProjectFolder) / "Picture.ico"));
                QImage preview(QString::fromStdString(ProjectFolder + "/picture.bmp"));
                ASSERT_FALSE(preview.isNull());
                // The icon is one opaque blue, so the middle of its 32 by 32 pixels shows whether
                // it was drawn over the white ground.
                EXPECT_EQ(preview.pixelColor(16, 16), QColor(0, 0, 255));
                QImage shot = form->grab().toImage();
                const QRect bmp = Widget("Bmp1")->geometry();
                EXPECT_EQ(shot.pixelColor(bmp.center()), QColor(0, 0, 255)) << "the preview shows the icon";
              })
              // The run-time image of this platform takes no icon: the build says so after its success.
              .Click(Widget("Button1"))
              .Wait(1)
              .Then([&] {
                // Picture.ico now exists and the base has no icon resource, so the refusal follows
                // the success text. Blink is still listed, which makes five, and Engine.exe
                // already has its extension.
                EXPECT_EQ(ExeBuilderStatus(),
                          "Compilation OK - 5 KPU Files Included.. Can't modify the icon.." + Run32("Engine.exe"));
              }));
}

}  // namespace
