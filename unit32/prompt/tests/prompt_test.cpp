// The prompt layer answered by tests, the real dialogs it shows otherwise, and the messages built on it:
// translated boxes, the file error box and the wait window.
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/files/textlines.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/prompt/waitwindow.h"

namespace {

class QtEnvironment : public testing::Environment {
public:
  void TearDown() override { app.reset(); }
  std::unique_ptr<QApplication> app;
};

QtEnvironment* environment = static_cast<QtEnvironment*>(testing::AddGlobalTestEnvironment(new QtEnvironment));

QApplication& App() {
  if (!environment->app) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "prompt_tests";
    static char* argv[] = {name, nullptr};
    environment->app = std::make_unique<QApplication>(argc, argv);
  }
  return *environment->app;
}

class Prompt : public testing::Test {
protected:
  void SetUp() override {
    App();
    ClearPromptLog();
  }
  void TearDown() override { SetPromptResponder(nullptr); }
};

// Presses a key in the dialog that opens next.
void PressInNextDialog(Qt::Key key) {
  QTimer::singleShot(0, [key] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, key);
  });
}

TEST_F(Prompt, QueuedAnswersComeFirstThenTheResponder) {
  QueuePromptAnswer({AnswerNo, {}, 0});
  QueuePromptAnswer({AnswerCancel, {}, 0});
  SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
    return PromptAnswer{r.kind == PromptKind::Input ? AnswerOk : AnswerYes, "typed", 0};
  });
  EXPECT_EQ(AskYesNo("Question", "Sauver ?"), AnswerNo);
  EXPECT_EQ(AskYesNoCancel("Question", "Sauver ?"), AnswerCancel);
  EXPECT_EQ(AskYesNo("Question", "Encore ?"), AnswerYes);
  QString value = "proposed";
  EXPECT_TRUE(PromptInput("Saut", "Etape :", value));
  EXPECT_EQ(value, "typed");
  ASSERT_EQ(PromptLog().size(), 4u);
  EXPECT_EQ(PromptLog()[0].flags, MessageBoxYesNo | MessageBoxQuestion | MessageBoxDefault2);
  EXPECT_EQ(PromptLog()[1].flags, MessageBoxYesNoCancel | MessageBoxQuestion);
  EXPECT_EQ(PromptLog()[3].value, "proposed");
}

// A notice asks nothing: it is logged, and the answers queued go to the boxes that ask.
TEST_F(Prompt, ANoticeIsLoggedAndLeavesTheQueuedAnswersToTheBoxes) {
  QueuePromptAnswer({AnswerNo, {}, 0});
  PromptNotice("Lignes refusées", "Ligne 1 : adresse « -5 » : des chiffres seulement");
  EXPECT_EQ(AskYesNo("Question", "Sauver ?"), AnswerNo);
  ASSERT_EQ(PromptLog().size(), 2u);
  EXPECT_EQ(PromptLog()[0].kind, PromptKind::Notice);
  EXPECT_EQ(PromptLog()[0].caption, "Lignes refusées");
  EXPECT_EQ(PromptLog()[1].kind, PromptKind::Message);
}

TEST_F(Prompt, ButtonSetsAndFlagsOfTheFixedBoxes) {
  SetPromptResponder([](const PromptRequest&) { return PromptAnswer{}; });
  ShowInformation("Info", "Fini");
  ShowWarning("Attention", "Fichier absent");
  ShowErrorMessage("Erreur", "Port");
  EXPECT_EQ(PromptLog()[0].flags, 64);
  EXPECT_EQ(PromptLog()[1].flags, 48);
  EXPECT_EQ(PromptLog()[2].flags, 16);
  EXPECT_EQ(PromptLog()[1].caption, "Attention");
  EXPECT_EQ(DefaultMessageBoxButton(292), AnswerNo);
  EXPECT_EQ(DefaultMessageBoxButton(35), AnswerYes);
  EXPECT_EQ(DefaultMessageBoxButton(MessageBoxYesNoCancel | MessageBoxDefault3), AnswerCancel);
}

bool StaysOnTop(HmiForm& form) {
  return (form.windowFlags() & Qt::WindowStaysOnTopHint) && (form.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

TEST_F(Prompt, StayOnTopFormsAreLoweredWhileTheBoxIsShown) {
  HmiForm form;  // like the wait window: on top, and the user cannot close it
  form.SetName("TOPMOST");
  form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  form.CloseAllowed = false;
  form.show();
  QApplication::processEvents();
  ObjectList objects;
  int passes = 0;
  RegisterTask("TOPMOST", objects, [&] { ++passes; }, &form);
  form.OpeningFlag = false;
  ApplicationRunning = true;
  bool onTopDuringBox = true, shownDuringBox = false;
  SetPromptResponder([&](const PromptRequest&) {
    onTopDuringBox = StaysOnTop(form);
    shownDuringBox = form.isVisible();
    return PromptAnswer{};
  });
  ShowWarning("Attention", "Fichier absent");
  EXPECT_FALSE(onTopDuringBox);
  EXPECT_TRUE(shownDuringBox);
  EXPECT_TRUE(StaysOnTop(form));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(passes, 0) << "lowering is no hiding: the form's closing pass does not run";
  ShutdownEngine();
}

TEST_F(Prompt, RealBoxAnswersEnterWithItsDefaultButton) {
  SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
  PressInNextDialog(Qt::Key_Return);
  EXPECT_EQ(AskYesNo("Question", "Supprimer ?"), AnswerNo);  // No is the default
  PressInNextDialog(Qt::Key_Return);
  EXPECT_EQ(AskYesNoCancel("Question", "Sauver ?"), AnswerYes);
  PressInNextDialog(Qt::Key_Escape);
  EXPECT_EQ(AskYesNoCancel("Question", "Sauver ?"), AnswerCancel);
}

// A box closed without a button pressed, by its close box or by Escape: a question answers Cancel, also
// one that shows only Yes and No (which the toolkit would take as No); a box that only tells answers OK.
TEST_F(Prompt, RealBoxClosedWithoutAnAnswerAnswersCancel) {
  SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
  const struct {
    int flags, answer;
  } boxes[] = {{MessageBoxYesNo | MessageBoxQuestion | MessageBoxDefault2, AnswerCancel},
               {MessageBoxYesNoCancel | MessageBoxQuestion, AnswerCancel},
               {MessageBoxAbortRetryIgnore, AnswerCancel},
               {MessageBoxOk | MessageBoxInformation, AnswerOk}};
  for (bool closeBox : {true, false}) {
    for (const auto& box : boxes) {
      SCOPED_TRACE((closeBox ? "close box, flags " : "Escape, flags ") + std::to_string(box.flags));
      QTimer::singleShot(0, [closeBox] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog && dialog->windowHandle());
        if (closeBox) {
          QCloseEvent close;
          QApplication::sendEvent(dialog->windowHandle(), &close);
        } else {
          QTest::keyClick(dialog, Qt::Key_Escape);
        }
      });
      EXPECT_EQ(PromptMessage("Programme Modifié", "Voulez vous sauvegarder ?", box.flags), box.answer);
      EXPECT_EQ(ClosedBoxAnswer(box.flags), box.answer);
    }
  }
  // A button pressed is the button's answer.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    for (QAbstractButton* button : dialog->buttons())
      if (button->text().remove('&') == "Non") QTest::mouseClick(button, Qt::LeftButton);
  });
  EXPECT_EQ(AskYesNo("Question", "Sauver ?"), AnswerNo);
}

// A short question under a long caption: the box is as wide as the caption needs in its title bar.
TEST_F(Prompt, RealBoxShowsItsWholeCaption) {
  SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
  const struct {
    QString caption, text;
    int flags;
  } boxes[] = {{"Effacement de toutes les taches", "Confirmez ?", MessageBoxYesNo | MessageBoxQuestion},
               {"Programme MARCHE_POMPE_1 Modifié", "Voulez vous sauvegarder ?", MessageBoxYesNoCancel},
               {"Driver PROFIBUS DP", "Compilation OK", MessageBoxOk | MessageBoxInformation},
               {"Saut à une étape", "Etape :", -1},                     // the input box
               {"Mot de Passe pour Quitter", "Mot de Passe :", -2}};  // the password box
  for (const auto& [caption, text, flags] : boxes) {
    SCOPED_TRACE(caption.toStdString());
    int width = 0;
    QTimer::singleShot(0, [&width] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_TRUE(dialog);
      width = dialog->width();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QString value;
    if (flags == -1) PromptInput(caption, text, value);
    else if (flags == -2) PromptPassword(caption, text, value);
    else PromptMessage(caption, text, flags);
    EXPECT_GE(width, CaptionWidth(caption));
  }
}

// Every button set of the message boxes, and the input box's, in French and in English through the shipped
// dictionary; also while the caller has switched the translation off around a text it translated itself
// (the editors' save questions).
TEST_F(Prompt, ButtonsReadInTheUsersLanguage) {
  SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
  ASSERT_TRUE(LoadDictionary(DICO_LNG, ProgramDictionary));
  const struct {
    int flags;
    QString french, english;
  } sets[] = {{MessageBoxOk, "OK", "OK"},
              {MessageBoxOkCancel, "Annuler OK", "Cancel OK"},
              {MessageBoxAbortRetryIgnore, "Abandonner Ignorer Réessayer", "Abort Ignore Retry"},
              {MessageBoxYesNoCancel, "Annuler Non Oui", "Cancel No Yes"},
              {MessageBoxYesNo, "Non Oui", "No Yes"},
              {MessageBoxRetryCancel, "Annuler Réessayer", "Cancel Retry"},
              {-1, "Annuler OK", "Cancel OK"}};  // the input box
  for (int language : {1, 2}) {
    for (bool translating : {true, false}) {
      LanguageColumn = language;
      TranslationOn = translating;
      for (const auto& set : sets) {
        SCOPED_TRACE(std::to_string(language) + (translating ? "" : " untranslated") + ": " +
                     std::to_string(set.flags));
        QStringList read;
        QTimer::singleShot(0, [&read] {
          QWidget* dialog = QApplication::activeModalWidget();
          ASSERT_TRUE(dialog);
          for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible()) read << button->text().remove('&');
          QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QString value;
        if (set.flags < 0) PromptInput("Saut", "Etape :", value);
        else PromptMessage("Question", "Encore ?", set.flags);
        read.sort();
        EXPECT_EQ(read.join(' ').toStdString(), (language == 1 ? set.french : set.english).toStdString());
      }
    }
  }
  TranslationOn = true;
  LanguageColumn = 1;
  ProgramDictionary.clear();
}

// The toolkit's own file dialog speaks the dictionary's language too: its buttons and labels are French
// under French, English under English.
TEST_F(Prompt, FileDialogReadsInTheUsersLanguage) {
  SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
  for (auto [language, expected] : {std::pair{1, "Annuler Ouvrir"}, std::pair{2, "Cancel Open"}}) {
    LanguageColumn = language;
    TranslateToolkit();
    QStringList read;
    QTimer::singleShot(0, [&read] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_TRUE(dialog);
      for (QAbstractButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible()) read << button->text().remove('&');
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QString path = QDir::tempPath();
    EXPECT_FALSE(PromptOpenFile("Programme", "*.pas", path));
    read.sort();
    EXPECT_EQ(read.join(' ').toStdString(), expected) << "language " << language;
  }
  LanguageColumn = 1;
  TranslateToolkit();
}

TEST_F(Prompt, RealInputBoxKeepsTheValueWhenCancelled) {
  SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
  QString value = "12";
  PressInNextDialog(Qt::Key_Escape);
  EXPECT_FALSE(PromptInput("Saut", "Etape :", value));
  EXPECT_EQ(value, "12");
  PressInNextDialog(Qt::Key_Return);
  EXPECT_TRUE(PromptInput("Saut", "Etape :", value));
  EXPECT_EQ(value, "12");
}

TEST_F(Prompt, PasswordBoxMasksWhatIsTypedAndIsAnsweredLikeTheOthers) {
  SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  QTimer::singleShot(0, [&echo] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    QLineEdit* field = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    echo = field->echoMode();
    QTest::keyClicks(field, "quartz");
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  QString value;
  EXPECT_TRUE(PromptPassword("Quitter", "Mot de Passe :", value));
  EXPECT_EQ(echo, QLineEdit::Password);
  EXPECT_EQ(value, "quartz");

  QueuePromptAnswer({AnswerOk, "102938", 0});
  EXPECT_TRUE(PromptPassword("Quitter", "Mot de Passe :", value));
  EXPECT_EQ(value, "102938");
  ASSERT_EQ(PromptLog().size(), 2u);
  EXPECT_EQ(PromptLog()[1].kind, PromptKind::Password);
  EXPECT_EQ(PromptLog()[1].text, "Mot de Passe :");
}

TEST_F(Prompt, OffscreenWithoutAnAnswerTakesTheDefault) {
  EXPECT_EQ(AskYesNo("Question", "Personne ?"), AnswerNo);
  QString path = "old.Lad";
  EXPECT_FALSE(PromptOpenFile("Ouvrir", "Ladder (*.Lad)", path));
  EXPECT_EQ(path, "old.Lad");
  uint32_t colour = 0x123456;
  EXPECT_FALSE(PromptColour(colour));
  EXPECT_EQ(colour, 0x123456u);
}

TEST_F(Prompt, FileDialogsAndColourTakeTheAnswer) {
  QueuePromptAnswer({AnswerOk, "/prj/Demo.Lad", 0});
  QueuePromptAnswer({AnswerOk, {}, 0xFF00FF});
  QString path;
  EXPECT_TRUE(PromptSaveFile("Enregistrer", "Ladder (*.Lad)", path));
  EXPECT_EQ(path, "/prj/Demo.Lad");
  uint32_t colour = 0;
  EXPECT_TRUE(PromptColour(colour));
  EXPECT_EQ(colour, 0xFF00FFu);
  EXPECT_EQ(PromptLog()[0].kind, PromptKind::SaveFile);
  EXPECT_EQ(PromptLog()[0].filter, "Ladder (*.Lad)");
}

TEST_F(Prompt, FileErrorsShowTheirBox) {
  SetPromptResponder([](const PromptRequest&) { return PromptAnswer{}; });
  // The main form's caption titles the box; the toolkit's application name stays unset, or the window
  // system would append it to every window's caption, stale after each change of the main caption.
  HmiForm main;
  MainHMIForm = CurrentForm = &main;
  SetFormCaption(u"Kalbench");
  MainHMIForm = CurrentForm = nullptr;
  EXPECT_EQ(main.windowTitle(), "Kalbench");
  EXPECT_TRUE(QGuiApplication::applicationDisplayName().isEmpty() ||
              QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName());
  InstallFileErrorBox(FileErrorBoxStyle::Workbench);
  TextFile file;
  OpenTextFile(file, "/proc/no/such/folder/Prog.plc");  // can be neither opened nor created
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Kalbench");
  EXPECT_EQ(PromptLog()[0].text, "Error OpenTextFile /proc/no/such/folder/Prog.plc");

  InstallFileErrorBox(FileErrorBoxStyle::ConfigurationTool);
  ReportFileError("Error DeleteFile ", "Serlink.Cfg");
  EXPECT_EQ(PromptLog()[1].caption, "Error DeleteFile");
  EXPECT_EQ(PromptLog()[1].text, "Serlink.Cfg");

  ReportFileError("Error OpenFile ", std::string(400, 'x'));
  EXPECT_EQ(PromptLog()[2].text.size(), 400);  // the tools show the name alone
  InstallFileErrorBox(FileErrorBoxStyle::Workbench);
  ReportFileError("Error OpenFile ", std::string(400, 'x'));
  EXPECT_EQ(PromptLog()[3].text.size(), 255);  // cut to 255 characters
  SetFileErrorReporter(nullptr);
}

HmiForm* WaitWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<HmiForm*>(w); form && form->Name() == "VOLANTE") return form;
  return nullptr;
}

TEST_F(Prompt, WaitWindowOpensWithALineAndClosesWithNone) {
  ShowWaitWindow("Compilation", "", "");
  EXPECT_EQ(WaitWindow(), nullptr);
  ShowWaitWindow("Compilation", "Compilation de MAIN.PAS", "");
  HmiForm* form = WaitWindow();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->CloseAllowed);
  EXPECT_EQ(form->windowTitle(), "Compilation");
  EXPECT_EQ(form->height(), 80);
  int width = form->width();
  ShowWaitWindow("Compilation", "Compilation de MAIN.PAS", "Ligne 1200 sur 4000, unité MVARGLOB en cours");
  EXPECT_EQ(WaitWindow(), form);
  EXPECT_EQ(form->width(), width);  // updating changes the texts, not the window
  ShowWaitWindow("", "", "");
  EXPECT_EQ(WaitWindow(), nullptr);
}

TEST_F(Prompt, SubFoldersWithOrWithoutTrailingSeparator) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("Ladder");
  QDir(dir.path()).mkdir("Prints");
  QFile(dir.filePath("file.txt")).open(QIODevice::WriteOnly);
  std::vector<std::u16string> plain, trailing;
  ListSubFolders(dir.path().toStdString(), plain);
  GetSubFolders(dir.path().toStdString() + "\\", trailing);
  std::sort(plain.begin(), plain.end());
  std::sort(trailing.begin(), trailing.end());
  EXPECT_EQ(plain, (std::vector<std::u16string>{u"ladder", u"prints"}));
  EXPECT_EQ(trailing, plain);
}

}  // namespace

namespace {

// Once the session ends, the box showing closes and no prompt shows again: each takes the answer that
// writes nothing and holds nothing back. The end is for good, so it runs in a child process.
TEST_F(Prompt, SessionEndClosesTheBoxShowingAndAnswersTheRest) {
  auto endSession = [] {
    SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
    QTimer::singleShot(100, [] { EndPrompts(); });
    bool ok = AskYesNoCancel("Question", "Sauver ?") == AnswerNo;  // a real box, shown until the end
    struct Case {
      int flags, answer;
    } cases[] = {{MessageBoxYesNo, AnswerNo},        {MessageBoxYesNoCancel, AnswerNo},
                 {MessageBoxOkCancel, AnswerCancel}, {MessageBoxOk, AnswerOk},
                 {MessageBoxRetryCancel, AnswerCancel}};
    for (Case c : cases) ok = ok && PromptMessage("Q", "?", c.flags) == c.answer;
    QString value = "12";
    ok = ok && !PromptInput("Saut", "Etape :", value) && value == "12" && PromptsEnded();
    _exit(ok ? 0 : 1);  // no exit handlers: the application of the parent test lives on
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(endSession(), testing::ExitedWithCode(0), "");
}

// Work rescued at a session's end for a file, beside it, and the question at its opening.
class RescuedWork : public Prompt {
protected:
  void SetUp() override {
    Prompt::SetUp();
    ASSERT_TRUE(folder.isValid());
    file = Path("Motor.Lad");
    Put("Motor.Lad", "saved");
  }
  std::string Path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }
  void Put(const std::string& name, const std::string& bytes) const { WriteWholeFile(Path(name), bytes); }
  std::string Held(const std::string& name) const {
    std::string bytes;
    return ReadWholeFile(Path(name), bytes) ? bytes : "(none)";
  }
  // The rescue's time, so that the newest is known.
  void Age(const std::string& name, int secondsAgo) const {
    QFile rescue(QString::fromStdString(Path(name)));
    ASSERT_TRUE(rescue.open(QIODevice::ReadWrite));
    ASSERT_TRUE(rescue.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
  }
  // The rescues offered, answered in turn.
  std::vector<std::string> Offer(std::vector<int> answers, std::string& taken) {
    std::vector<std::string> asked;
    SetPromptResponder([&](const PromptRequest& r) -> std::optional<PromptAnswer> {
      asked.push_back(r.text.toStdString());
      if (answers.empty()) return PromptAnswer{AnswerCancel};
      const int answer = answers.front();
      answers.erase(answers.begin());
      return PromptAnswer{answer};
    });
    taken.clear();
    OfferRescuedWork(file, [&taken](const std::string& rescue) {
      taken = rescue;
      return true;
    });
    SetPromptResponder(nullptr);
    return asked;
  }

  QTemporaryDir folder;
  std::string file;
};

// Each rescue has a file of its own beside the file: the same bytes again make none, other bytes never go
// over a kept one; only the rescue names of that very file count, in any letter case.
TEST_F(RescuedWork, EachOtherRescueIsKeptBesideTheOthers) {
  ASSERT_TRUE(KeepRescuedWork(Path("MOTOR.lad"), "first"));
  ASSERT_TRUE(KeepRescuedWork(file, "first"));
  ASSERT_TRUE(KeepRescuedWork(file, "second"));
  EXPECT_EQ(Held("Motor.Lad.Rec"), "first") << "named after the file as on disk";
  EXPECT_EQ(Held("Motor.Lad.2.Rec"), "second");
  EXPECT_EQ(Held("Motor.Lad"), "saved");
  for (const char* other : {"Motor.Gr7.Rec", "Motor.Lad.x.Rec", "Motor.Lad.Rec~", "Motor.Rec", "Motor.Lad.Bak"})
    Put(other, "other");
  Put("MOTOR.LAD.7.REC", "by hand");
  Age("Motor.Lad.Rec", 60);
  Age("Motor.Lad.2.Rec", 30);
  Age("MOTOR.LAD.7.REC", 90);
  EXPECT_EQ(RescuedWorkOf(file),
            (std::vector<std::string>{Path("Motor.Lad.2.Rec"), Path("Motor.Lad.Rec"), Path("MOTOR.LAD.7.REC")}))
      << "the newest first";
  ASSERT_TRUE(KeepRescuedWork(file, "third"));
  EXPECT_EQ(Held("Motor.Lad.3.Rec"), "third") << "the next free name";
}

// Yes takes the newest: it stays until the file is saved, and a session's end before that writes over it;
// No deletes a rescue and asks about the next; Cancel, as a box closed without an answer, keeps them all.
TEST_F(RescuedWork, TheOfferTakesDeletesOrKeeps) {
  ASSERT_TRUE(KeepRescuedWork(file, "older"));
  ASSERT_TRUE(KeepRescuedWork(file, "newer"));
  Age("Motor.Lad.Rec", 60);
  std::string taken;
  for (int left : {int(AnswerCancel), ClosedBoxAnswer(MessageBoxYesNoCancel)}) {
    EXPECT_EQ(Offer({left}, taken).size(), 1u);
    EXPECT_EQ(taken, "");
    EXPECT_EQ(RescuedWorkOf(file).size(), 2u) << "both kept";
  }
  const std::vector<std::string> asked = Offer({AnswerNo, AnswerCancel}, taken);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].find("Motor.Lad.2.Rec"), std::string::npos) << asked[0];
  EXPECT_NE(asked[0].find("Motor.Lad "), std::string::npos) << "names the file: " << asked[0];
  EXPECT_NE(asked[1].find("Motor.Lad.Rec"), std::string::npos) << asked[1];
  EXPECT_EQ(Held("Motor.Lad.2.Rec"), "(none)") << "deleted";
  EXPECT_EQ(Held("Motor.Lad.Rec"), "older");

  ASSERT_TRUE(KeepRescuedWork(file, "newest"));
  EXPECT_EQ(Offer({AnswerYes}, taken).size(), 1u);
  EXPECT_EQ(taken, Path("Motor.Lad.2.Rec"));
  RescuedWorkSaved(Path("Motor.Lad.Bak"));
  RescuedWorkSaved(Path("Motor.Lad.2.Rec"));
  EXPECT_EQ(Held("Motor.Lad.2.Rec"), "newest") << "only a save of the file takes it away";
  ASSERT_TRUE(KeepRescuedWork(file, "newest and more"));
  EXPECT_EQ(Held("Motor.Lad.2.Rec"), "newest and more") << "the session's end goes on with the work taken";
  EXPECT_EQ(RescuedWorkOf(file).size(), 2u);
  RescuedWorkSaved(Path("MOTOR.LAD"));
  EXPECT_EQ(Held("Motor.Lad.2.Rec"), "(none)");
  EXPECT_EQ(Held("Motor.Lad.Rec"), "older") << "what was not taken stays";
  RescuedWorkSaved(file);
  EXPECT_EQ(Held("Motor.Lad.Rec"), "older");

  // Offered again and left: what was taken before goes no more with a save.
  EXPECT_EQ(Offer({AnswerYes}, taken).size(), 1u);
  EXPECT_EQ(Offer({AnswerCancel}, taken).size(), 1u);
  RescuedWorkSaved(file);
  EXPECT_EQ(Held("Motor.Lad.Rec"), "older");
}

// A file saved after its rescue was written: the offer says so, with the time of that save, since the
// rescue taken and saved would replace that work. A rescue newer than the file, or a file gone, says nothing
// of it.
TEST_F(RescuedWork, TheOfferSaysWhenTheFileWasSavedSinceTheRescue) {
  ASSERT_TRUE(KeepRescuedWork(file, "rescued"));
  const std::string warning = "Motor.Lad a été enregistré depuis (";
  const struct {
    const char* file;
    int rescueAge, fileAge;  // seconds ago; the file's age -1: no file
    bool told;
  } cases[] = {{"saved after the rescue", 600, 60, true},
               {"saved before the rescue", 60, 600, false},
               {"gone", 60, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.fileAge < 0) QFile::remove(QString::fromStdString(file));
    else Age("Motor.Lad", c.fileAge);
    Age("Motor.Lad.Rec", c.rescueAge);
    std::string taken;
    const std::vector<std::string> asked = Offer({AnswerCancel}, taken);
    ASSERT_EQ(asked.size(), 1u);
    const size_t at = asked[0].find(warning);
    EXPECT_EQ(at != std::string::npos, c.told) << asked[0];
    if (c.told) {
      const std::string when =
          QFileInfo(QString::fromStdString(file)).lastModified().toString("yyyy-MM-dd hh:mm").toStdString();
      EXPECT_EQ(asked[0].substr(at + warning.size(), when.size()), when) << "the time of the later save";
    }
  }
}

// Once the session has ended, every question takes No: an offer then asks nothing and deletes nothing. The
// end is for good, so it runs in a child process.
TEST_F(RescuedWork, NothingIsOfferedOnceTheSessionHasEnded) {
  ASSERT_TRUE(KeepRescuedWork(file, "kept"));
  auto endSession = [this] {
    EndPrompts();
    const bool ok = !OfferRescuedWork(file, [](const std::string&) { return true; }) && Held("Motor.Lad.Rec") == "kept" && PromptLog().empty();
    _exit(ok ? 0 : 1);
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(endSession(), testing::ExitedWithCode(0), "");
}

}  // namespace
