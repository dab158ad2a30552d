// The projects window EPROJET driven through its widgets: the list with its pictures, creating,
// selecting, renaming and deleting projects, the description editor and the OK button's check.
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include "ide/projects/projectforms.h"
#include "ide/projects/tests/formkit.h"
#include "unit32/components/tsrichedit.h"
#include "unit32/controls/owneritems.h"

namespace {

using Strings = std::vector<std::string>;

// Each case acts through clicks and keys, then checks the widgets against the registry and the
// disk. Alpha and Beta are registered before the form is initialised, with Alpha current, and a
// test calls Open itself so that it can first alter what the window will read. Answers to prompts
// are queued before the action that raises them, since the prompt is answered while that action
// runs; PromptLog then tells which prompts appeared and in what order.
class ProjectsWindow : public FormTest {
protected:
  // Both folders really exist, because opening the window drops entries whose folder is missing.
  void SetUp() override {
    FormTest::SetUp();
    alpha = Folder("alpha", {"Main.pas", "Prints/page.pdf"});
    beta = Folder("beta");
    Register("Alpha", alpha);
    Register("Beta", beta);
    Register("", alpha);
    ASSERT_TRUE(InitProjectsForm());
  }
  // The form goes first, while the project folders still exist; the base TearDown removes them.
  void TearDown() override {
    FreeProjectsForm();
    FormTest::TearDown();
  }
  // This overload hides the base one, hence the qualified call, which also sets the form that the
  // widget lookups by name use.
  void Open() { FormTest::Open(ProjectsForm(), "EPROJET"); }
  QListWidget* List() { return qobject_cast<QListWidget*>(Widget("ListBox1")); }
  // The list's items; the current project's is marked with "*".
  Strings Items() {
    Strings items;
    for (int i = 0; i < List()->count(); ++i) {
      QListWidgetItem* item = List()->item(i);
      EXPECT_FALSE(item->data(OwnerPictureRole).value<QImage>().isNull()) << "every item shows a folder";
      items.push_back(item->text().toStdString());
    }
    // The mark follows the list's current row, which is -1 when no row is chosen; the check keeps
    // that from being used as an index.
    int selected = List()->currentRow();
    if (selected >= 0) items[selected] += "*";
    return items;
  }
  // An item view receives its mouse events on the viewport, and visualItemRect uses the viewport's
  // coordinates. The row must exist.
  void Select(int row) { Click(List()->viewport(), List()->visualItemRect(List()->item(row)).center()); }
  QTextEdit* Editor() { return qobject_cast<QTextEdit*>(Widget("Window1")); }

  std::string alpha, beta;
};

TEST_F(ProjectsWindow, OpeningDropsVanishedProjectsAndMarksTheCurrentOne) {
  Register("Gone", (root / "gone").string());
  Open();
  EXPECT_EQ(Items(), (Strings{"Alpha*", "Beta"}));
  EXPECT_EQ(Registry(), (Strings{"Alpha=" + alpha, "Beta=" + beta, "=" + alpha}));
  EXPECT_EQ(Edit("Edit2")->text(), "Alpha");
  EXPECT_EQ(Edit("Edit4")->text().toStdString(), alpha);
  EXPECT_TRUE(Edit("Edit4")->isReadOnly() && Edit("Edit3")->isReadOnly());
  QImage current = List()->item(0)->data(OwnerPictureRole).value<QImage>();
  QImage closed = List()->item(1)->data(OwnerPictureRole).value<QImage>();
  // The current project's picture has to differ from that of the other projects.
  EXPECT_NE(current, closed);
  Picture("EPROJET.png");
}

TEST_F(ProjectsWindow, DoubleClickMakesAProjectCurrent) {
  Open();
  DoubleClick(List()->viewport(), List()->visualItemRect(List()->item(1)).center());
  EXPECT_EQ(Items(), (Strings{"Alpha", "Beta*"}));
  EXPECT_EQ(ProjectFolder, this->beta);
  EXPECT_EQ(Edit("Edit2")->text(), "Beta");
  EXPECT_EQ(Edit("Edit4")->text().toStdString(), this->beta);
}

TEST_F(ProjectsWindow, CreatesNewProjOnTheChosenFolderAndRefusesAnAssignedOne) {
  Open();
  std::string fresh = (root / "fresh").string();
  QueuePromptAnswer({AnswerOk, QString::fromStdString(fresh), 0});
  Click("Button1");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].kind, PromptKind::Folder);
  EXPECT_EQ(PromptLog()[0].caption, "Selection Répertoire");
  EXPECT_EQ(Edit("Edit3")->text().toStdString(), fresh);
  // No name was typed, so the project gets the name NewProj.
  Click("Button3");
  Steps(1);
  EXPECT_EQ(Edit("Edit1")->text(), "NewProj");
  EXPECT_EQ(Items(), (Strings{"Alpha*", "Beta", "NewProj"})) << "created, not made current";
  EXPECT_TRUE(fs::is_directory(fresh));

  ClearPromptLog();
  QueuePromptAnswer({AnswerOk, QString::fromStdString(beta), 0});
  Click("Button1");
  Type("Edit1", "Copy");
  Click("Button3");
  EXPECT_EQ(PromptCaptions(), (std::vector<QString>{"Selection Répertoire", "Directorie déjà assignée à un Projet"}));
  EXPECT_EQ(PromptLog()[1].text.toStdString(), "Un nom de projet est déjà assigné à la Directorie : " + beta);
  // The four values are Alpha, Beta, the unnamed one and NewProj; the refused Copy added none.
  EXPECT_EQ(Registry().size(), 4u);
}

// The folder chooser takes a folder typed that does not exist yet; creating the project makes it, with
// its missing parent.
TEST_F(ProjectsWindow, AFolderTypedThatDoesNotExistYetIsTakenAndCreated) {
  Open();
  const std::string fresh = (root / "new" / "plant").string();
  // Returning no answer lets the real chooser open, while other prompts get their default button
  // so that none can block the test.
  SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
    if (r.kind == PromptKind::Folder) return std::nullopt;  // the real chooser
    return PromptAnswer{DefaultMessageBoxButton(r.flags)};
  });
  QStringList refused;
  bool typed = false;
  // The click on Button1 does not return while the modal chooser is open, so the typing has to
  // come from a timer that runs inside the chooser's own event loop.
  QTimer chooserWatch;  // the chooser is answered once it is up
  QObject::connect(&chooserWatch, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // A refusal comes as a box over the chooser: it is read and both are closed.
      refused << box->text();
      // The box closes first; the dialog beneath is rejected from a queued call once this handler
      // has returned. Using the parent as context cancels the call if the parent is destroyed
      // before then.
      box->reject();
      QTimer::singleShot(0, box->parentWidget(), [w = box->parentWidget()] {
        if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
      });
    } else if (chooser && !typed) {
      // Set before typing, because the delay between keys processes events and the timer can fire
      // again in the middle of the text.
      typed = true;
      auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_TRUE(name);
      QTest::keyClicks(name, QString::fromStdString(fresh), {}, 20);  // as typed, the dialog following
      // Return closes the chooser, so it is sent from a queued call after the typing handler has
      // finished.
      QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    }
  });
  chooserWatch.start(10);
  Click("Button1");
  chooserWatch.stop();
  EXPECT_TRUE(typed) << "the chooser opened";
  EXPECT_TRUE(refused.isEmpty()) << refused.join(' ').toStdString();
  EXPECT_EQ(Edit("Edit3")->text().toStdString(), fresh);
  EXPECT_FALSE(fs::exists(fresh)) << "chosen, not yet made";
  Type("Edit1", "Plant");
  Click("Button3");
  Steps(1);
  EXPECT_TRUE(fs::is_directory(fresh));
  EXPECT_EQ(Items(), (Strings{"Alpha*", "Beta", "Plant"}));
}

TEST_F(ProjectsWindow, OnlyYesDeletesTheSelectedProject) {
  Open();
  Select(0);
  // AnswerOk is among the refusals: a confirmation other than Yes must not delete either.
  for (int answer : {AnswerNo, AnswerCancel, AnswerOk}) {
    QueuePromptAnswer({answer, {}, 0});
    Key(Qt::Key_Delete);
    ASSERT_EQ(PromptCaptions().size(), 1u) << answer;
    EXPECT_EQ(PromptLog()[0].text, "Confirmez l'effacement !");
    EXPECT_EQ(Items(), (Strings{"Alpha*", "Beta"})) << answer;
    // The log is emptied so that each round counts only its own prompt.
    ClearPromptLog();
  }
  EXPECT_TRUE(fs::exists(fs::path(alpha) / "Main.pas"));

  QueuePromptAnswer({AnswerYes, {}, 0});
  Key(Qt::Key_Delete);
  // No row is marked: the current folder is still Alpha's, and no remaining name holds it.
  EXPECT_EQ(Items(), (Strings{"Beta"}));
  EXPECT_FALSE(fs::exists(alpha));
  // The unnamed value keeps the deleted folder: OK refuses, the window stays.
  EXPECT_EQ(ProjectFolder, alpha);
  ClearPromptLog();
  Click("Button2");
  EXPECT_EQ(PromptCaptions(), (std::vector<QString>{"Projet en Cours Non Valide"}));
  EXPECT_TRUE(form->isVisible());
}

TEST_F(ProjectsWindow, DeletingAGuardedFolderIsRefused) {
  Register("Program", ProgramFolder);
  fs::create_directories(ProgramFolder);
  Write(fs::path(ProgramFolder) / "cyclor", "exe");
  Open();
  // Program is the third row, since the unnamed value gets no row of its own.
  Select(2);
  QueuePromptAnswer({AnswerYes, {}, 0});
  Key(Qt::Key_Delete);
  EXPECT_EQ(PromptCaptions().size(), 2u) << "the question, then the refusal";
  EXPECT_EQ(Read(fs::path(ProgramFolder) / "cyclor"), "exe");
  // Alpha carries the mark again although Program was clicked, so the refusal returns the list to
  // the current project.
  EXPECT_EQ(Items(), (Strings{"Alpha*", "Beta", "Program"}));
}

TEST_F(ProjectsWindow, RenamesTheCurrentProjectUnlessTheNameIsListed) {
  Open();
  Type("Edit2", "Omega");
  Key(Qt::Key_Return);
  EXPECT_EQ(Registry(), (Strings{"Beta=" + beta, "=" + alpha, "Omega=" + alpha}));
  EXPECT_EQ(Items(), (Strings{"Beta", "Omega*"}));

  // Differs from the listed Beta only in case, which is enough for a refusal.
  Type("Edit2", "beta");
  Key(Qt::Key_Tab);  // leaving the field renames too
  EXPECT_EQ(PromptCaptions(), (std::vector<QString>{"Projet En Cours"}));
  EXPECT_EQ(Registry(), (Strings{"Beta=" + beta, "=" + alpha, "Omega=" + alpha}));
  EXPECT_EQ(Edit("Edit2")->text(), "Omega") << "the field shows the name the project kept";
}

TEST_F(ProjectsWindow, DescriptionFollowsTheSelectionAndATypedOneIsSaved) {
  Write(fs::path(beta) / "Description.rtf", "{\\rtf1\\ansi Station de pompage\\par}");
  Write(fs::path(alpha) / "Description.rtf", "{\\rtf1\\ansi ignored\\par}");
  Write(fs::path(alpha) / "Description.txt", "Texte alpha");
  Open();
  EXPECT_EQ(Editor()->toPlainText(), "Texte alpha") << "Description.txt comes first";
  Select(1);
  EXPECT_EQ(Editor()->toPlainText().trimmed(), "Station de pompage");

  // Beta's text was loaded from this file and not edited, so leaving the row does not write it
  // back. On the return there is no file, and the editor must be empty instead of keeping Alpha's
  // text.
  fs::remove(fs::path(beta) / "Description.rtf");
  Select(0);
  Select(1);
  EXPECT_EQ(Editor()->toPlainText(), "");
  Select(0);
  EXPECT_TRUE(fs::exists(fs::path(beta) / "Description.rtf")) << "left without typing: saved all the same";
  // Removed once more so that its reappearance below can come only from saving the typed text.
  fs::remove(fs::path(beta) / "Description.rtf");
  Select(1);
  // Puts the focus in the editor, where the next keys are to go.
  Click(Editor()->viewport());
  Type("Notes de Beta");
  // Changing the row saves the notes into Beta's folder, the project being left, before Alpha's
  // text is shown.
  Select(0);
  EXPECT_EQ(Editor()->toPlainText(), "Texte alpha");
  ASSERT_TRUE(fs::exists(fs::path(beta) / "Description.rtf"));
  Select(1);
  EXPECT_EQ(Editor()->toPlainText().trimmed(), "Notes de Beta");
  EXPECT_EQ(Read(fs::path(alpha) / "Description.txt"), "Texte alpha") << "unmodified: not rewritten";
}

TEST_F(ProjectsWindow, OkChecksTheCurrentProjectAndEscapeCloses) {
  Open();
  Click("Button2");
  EXPECT_TRUE(PromptLog().empty());
  EXPECT_FALSE(form->isVisible());

  // The form was only hidden, so opening it again must reread the list and not show the earlier
  // items.
  fs::remove_all(root / "config");  // no project list at all
  Open();
  EXPECT_TRUE(Items().empty());
  Click("Button2");
  EXPECT_EQ(PromptCaptions(), (std::vector<QString>{"Projet en Cours Non Valide"}));
  EXPECT_TRUE(form->isVisible());
  // Escape closes the window without the check that has just stopped OK.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
