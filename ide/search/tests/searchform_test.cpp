// The search window offscreen on a fixture project: a search lists a header line and the paths found,
// results accumulate until "Effacer", the case option, a typed pattern, Escape in its window, "Explorer".
#include <QDesktopServices>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "ide/search/filesearch.h"
#include "ide/search/searchform.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

namespace fs = std::filesystem;

// Receives the URLs the window asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // QDesktopServices calls this slot by its name through the meta-object, hence Q_OBJECT and the
  // moc include at the end.
  void open(const QUrl& url) { urls.push_back(url); }
};

// Runs the real window on a temporary project of four small files. The helpers set the globals the
// handlers work with, then advance the engine by single steps, because a click and its search fall
// in different cycles.
class SearchWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Write builds its paths from ProjectFolder, so this comes before the fixture files.
    ProjectFolder = project.path().toStdString();
    Write("Main.pas", "Motor := TRUE;");
    // The explicit length of 7 keeps the two leading zero bytes, at which a plain C string would
    // end.
    Write("Pump.Lad", std::string("\0\0motor", 7));
    Write("Sub/Valve.pas", "MOTOR");
    Write("Sub/Other.pas", "nothing");
    new HmiForm;  // the main form stands apart
    ApplicationRunning = true;
    ASSERT_TRUE(InitSearchForm());
    form = SearchForm();
    ShowFormByName("RECHERCHER");
    QApplication::setActiveWindow(form);
    Steps(1);
  }
  void TearDown() override {
    FreeSearchForm();
    // Switch1's handler writes this global, so it is reset or the case option would carry over
    // into the next test.
    SearchIgnoreCase = true;
    EngineTest::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) {
    const std::string path = ProjectFolder + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void SetCombo(const char* name, const QString& text) {
    CurrentForm = form;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(SelectFormObject(name));
    SetComboText(text.toStdU16String());
  }
  void Click(const char* button) {
    QTest::mouseClick(FindFormComponent(form, button)->Widget(), Qt::LeftButton);
    Steps(1);
  }
  // The step inside Click notes the request, and the second step runs the search.
  void Search(const QString& text, const QString& where) {
    SetCombo("Combo1", text);
    SetCombo("Combo2", where);
    Click("Button4");
    Steps(1);
  }
  QStringList Results() {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject("ListBox1"));
    QStringList lines;
    for (int i = 0; i < GetObjectItemCount(); ++i) {
      QString line = QString::fromStdU16String(GetObjectItemText(i));
      // The temporary folder differs from run to run, so its path is cut off and the expected
      // lines stay fixed.
      lines << line.replace(QString::fromStdString(ProjectFolder + "/"), "");
    }
    return lines;
  }
  QString Prefix() const { return QString::fromStdString(ProjectFolder + "/"); }

  QTemporaryDir project;
  HmiForm* form = nullptr;
};

TEST_F(SearchWindowTest, ResultsOfScopesAccumulateUntilCleared) {
  Search("motor", "Librairies");
  Search("motor", "Ladders");
  Search("", "Librairies");
  // An empty text is found in every file, so the third search also lists Other.pas, and its header
  // has two spaces where the text would stand.
  EXPECT_EQ(Results(), (QStringList{"== MOTOR ================", "Main.pas", "Sub/Valve.pas",
                                    "== MOTOR ================", "Pump.Lad",
                                    "==  ================", "Main.pas", "Sub/Other.pas", "Sub/Valve.pas"}));
  CurrentForm = form;
  SelectFormObject("Combo1");
  // Only "motor" is listed: the second search finds it there already, and the empty text of the
  // third is never remembered.
  EXPECT_EQ(GetObjectItemCount(), 1) << "a text searched again is not listed twice";

  const QImage picture = form->grab().toImage();
  const QWidget* list = FindFormComponent(form, "ListBox1")->Widget();
  // The list's area in the form's coordinates, less 2 pixels on each side to leave out its border.
  const QRect rows = QRect(list->mapTo(form, QPoint(0, 0)), list->size()).adjusted(2, 2, -2, -2);
  int dark = 0;
  for (int y = rows.top(); y < rows.bottom(); ++y)
    for (int x = rows.left(); x < rows.right(); ++x) dark += qGray(picture.pixel(x, y)) < 100;
  EXPECT_GT(dark, 50) << "the result lines are drawn in the list";

  Click("Button1");
  EXPECT_TRUE(Results().isEmpty());
}

TEST_F(SearchWindowTest, TheCaseOptionAndATypedPattern) {
  Click("Switch1");  // "Respecter la casse"
  // Main.pas holds "Motor" but lies outside Sub; in Sub, only Valve.pas has the capitals asked
  // for.
  Search("MOTOR", Prefix() + "Sub");
  EXPECT_EQ(Results(), (QStringList{"== MOTOR ================", "Sub/Valve.pas"}));
  CurrentForm = form;
  SelectFormObject("Combo2");
  EXPECT_TRUE(ObjectHasItem((Prefix() + "Sub").toStdU16String())) << "a typed pattern joins the list";
}

// Escape stops the search when typed in its window, not in another one.
TEST_F(SearchWindowTest, EscapeStopsTheSearchOfTheSubFolders) {
  SetCombo("Combo1", "motor");
  SetCombo("Combo2", "Tout le projet");
  // Search is not used here, since its second step would finish the search before the key could be
  // posted.
  Click("Button4");
  QCoreApplication::postEvent(HmiForm::ToolkitMainForm(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  Steps(1);
  // The key went to the main form, so keyForm is not the search window and the sub-folder is still
  // searched.
  EXPECT_EQ(Results(), (QStringList{"== MOTOR ================", "Main.pas", "Pump.Lad", "Sub/Valve.pas"}));
  Click("Button1");  // "Effacer"

  Click("Button4");
  // Typed while the search runs: the search lets messages through as it goes.
  QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  Steps(1);
  // The combos kept their texts, so the same search runs again. The stop spares the top folder's
  // own files, which are listed as before, but Sub is not searched.
  EXPECT_EQ(Results(), (QStringList{"== MOTOR ================", "Main.pas", "Pump.Lad"}));
}

TEST_F(SearchWindowTest, ExplorerOpensTheProjectFolder) {
  UrlCatcher catcher;
  // While this handler is set, file URLs go to the catcher and no file manager opens. It is unset
  // before the checks, so a failing one cannot leave it pointing at a destroyed object.
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  Click("Button2");
  QDesktopServices::unsetUrlHandler("file");
  // An ASSERT, because the next line reads the first element.
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(ProjectFolder)));
}

}  // namespace

#include "searchform_test.moc"
