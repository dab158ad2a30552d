// The editor password at start-up: asked before the run-time is looked for, started or the image
// zeroed; a refusal ends the program with nothing started.
#include <QLineEdit>
#include <filesystem>

#include "ide/main/tests/kalbenchkit.h"
#include "platform/password.h"

namespace {

// Each case sets a script of acts before Start, and the engine clock's wait callback then plays it
// into the password window turn by turn. Turn 0 also records whether a run-time had been started
// and what SPARE held. After Start the test compares those readings with the state reached once
// the window has closed. Several cases run within one fixture, so each loop pass frees its forms,
// engine and prompt log itself.
enum class Act { Type, EnterInField, PressEnter, ReleaseEnter, ClickOk, ClickCancel, Escape };

class Password : public KalbenchTest {
 protected:
  // A program folder holding MP (and, with the run-time, a link to it).
  std::string Folder(const std::string& firstLine, bool withRuntime) {
    std::string folder = programFolder_.path().toStdString();
    // The second line must not count: with an empty first line, OK with nothing typed is still
    // expected to pass.
    std::ofstream(folder + "/MP") << firstLine << "\nsecond line\n";
    if (withRuntime) std::filesystem::create_symlink(std::string(KPLC_BIN) + "/cyclor", folder + "/cyclor");
    return folder;
  }

  QWidget* Widget(const char* name) { return FindFormComponent(PasswordForm(), name)->Widget(); }

  // Press and release are separate calls so that the modal loop can run between them.
  void Click(QWidget* w, QPoint at, bool press) {
    if (press) {
      QEnterEvent enter(at, w->mapTo(w->window(), at), w->mapToGlobal(at));
      QApplication::sendEvent(w, &enter);
      QTest::mousePress(w, Qt::LeftButton, {}, at);
    } else {
      QTest::mouseRelease(w, Qt::LeftButton, {}, at);
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(w, &leave);
    }
  }

  // Plays the script while the password window is up, one act a turn of its modal loop; a click takes
  // two turns. The state seen when the window first shows is kept.
  void Script(std::vector<std::pair<Act, std::string>> acts) {
    script_ = std::move(acts);
    turn_ = 0;
    // The turn counter advances only while the window is visible, so a turn_ of 0 after Start
    // means that no question was asked.
    clock.onWait = [this](int) {
      if (!PasswordForm()->isVisible()) return;
      if (turn_ == 0) {
        spawnedWhileAsking = StartedRuntimePid() > 0;
        spareWhileAsking = GetVarLong("SPARE");
        PasswordForm()->grab().save(QString(KALBENCH_SHOTS) + "/detectpass.png");
      }
      Play(turn_++);
    };
  }

  // Finds the act a turn falls in by adding up the turns of those before it. With Type, ClickOk,
  // ClickCancel, turn 0 types, 1 and 2 press and release OK, 3 and 4 do the same for Cancel.
  void Play(size_t turn) {
    size_t at = 0;
    for (auto& [act, text] : script_) {
      size_t turns = (act == Act::ClickOk || act == Act::ClickCancel) ? 2 : 1;
      if (turn < at + turns) return Do(act, text, turn - at);
      at += turns;
    }
    // After that script at is 5, so turns 5 to 15 pass idle to let the window close, and turn 16
    // ends the modal loop so that the test cannot hang.
    if (turn > at + 10) PasswordForm()->ModalResult = 2;  // the script is over and the window is still up
  }

  void Do(Act act, const std::string& text, size_t half) {
    auto* edit = static_cast<QLineEdit*>(Widget("Edit1"));
    switch (act) {
      case Act::Type: {
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(edit, &focus);
        // setText replaces the whole content, so a second attempt is not appended to the wrong
        // first one.
        edit->setText(QString::fromStdString(text));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        break;
      }
      // This key goes to the field, pressed and released in one turn; the acts below send it to
      // the form, with the release as an act of its own.
      case Act::EnterInField: QTest::keyClick(edit, Qt::Key_Return); break;
      case Act::PressEnter: QTest::keyPress(PasswordForm(), Qt::Key_Return); break;
      case Act::ReleaseEnter: QTest::keyRelease(PasswordForm(), Qt::Key_Return); break;
      case Act::Escape: QTest::keyPress(PasswordForm(), Qt::Key_Escape); break;
      case Act::ClickOk:
      case Act::ClickCancel: {
        QWidget* w = Widget(act == Act::ClickOk ? "Button1" : "Button2");
        Click(w, w->rect().center(), half == 0);
        break;
      }
    }
  }

  // Matches caption and text, because other boxes, such as the one for a run-time not found, land
  // in the same log.
  bool WarnedInvalid() {
    for (const PromptRequest& r : PromptLog())
      if (r.caption == "Mot de Passe" && r.text == "Mot de passe Invalide") return true;
    return false;
  }

  QTemporaryDir programFolder_;
  std::vector<std::pair<Act, std::string>> script_;
  size_t turn_ = 0;
  // Both start at the failing value, so a script that never played cannot pass the checks.
  bool spawnedWhileAsking = true;
  int32_t spareWhileAsking = 0;
};

TEST_F(Password, RightAnswerStartsTheRuntimeOnlyAfterwards) {
  const std::string hash = platform::hashPassword("Atelier 7");
  // The wrong answer differs from the right one only in its capital letter, which makes the
  // comparison case-sensitive.
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::pair<Act, std::string>> acts;
    bool warned;
  } cases[] = {
      {"plain, OK", "Atelier 7", {{Act::Type, "Atelier 7"}, {Act::ClickOk, ""}}, false},
      {"hashed, Enter in the field", hash, {{Act::Type, "Atelier 7"}, {Act::EnterInField, ""}}, false},
      {"empty line, OK with nothing typed", "", {{Act::ClickOk, ""}}, false},
      {"wrong, then right with Enter",
       "Atelier 7",
       {{Act::Type, "atelier 7"}, {Act::PressEnter, ""}, {Act::ReleaseEnter, ""}, {Act::Type, "Atelier 7"},
        {Act::PressEnter, ""}, {Act::ReleaseEnter, ""}},
       true},
  };
  bool withRuntime = true;  // the first case starts the real run-time; the others find none
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    // A fresh folder for each case: the previous one, with its MP and link, is deleted when folder
    // goes out of scope at the end of the pass.
    programFolder_.swap(folder);
    SetVarLong("SPARE", 5);
    Script(c.acts);
    Start(Folder(c.line, withRuntime));
    EXPECT_GT(turn_, 0u) << "the password window was shown";
    EXPECT_FALSE(spawnedWhileAsking);
    EXPECT_EQ(spareWhileAsking, 5) << "nothing zeroed before the answer";
    EXPECT_FALSE(ApplicationTerminated);
    EXPECT_EQ(WarnedInvalid(), c.warned);
    // Zeroed once the answer is accepted, also in the cases that find no run-time to start.
    EXPECT_EQ(GetVarLong("SPARE"), 0);
    if (withRuntime) {
      EXPECT_GT(StartedRuntimePid(), 0);
      platform::stopProcess(StartedRuntimePid());
    }
    withRuntime = false;
    // The callback uses the password form, so it is removed before that form is freed.
    clock.onWait = nullptr;
    FreePasswordForm();
    FreeAboutForm();
    FreeMainForm();
    ShutdownEngine();
    ClearPromptLog();
    UnloadAll();
  }
}

TEST_F(Password, RefusalEndsTheProgramWithNothingStarted) {
  struct Case {
    const char* name;
    std::vector<std::pair<Act, std::string>> acts;
  } cases[] = {
      {"Annuler", {{Act::Type, "Atelier 7"}, {Act::ClickCancel, ""}}},
      {"Escape", {{Act::Escape, ""}}},
      {"wrong, then Annuler", {{Act::Type, "Atelier"}, {Act::ClickOk, ""}, {Act::ClickCancel, ""}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    programFolder_.swap(folder);
    SetVarLong("SPARE", 5);
    Script(c.acts);
    // The run-time is in the folder, so only the refusal can explain that none was started.
    Start(Folder("Atelier 7", true));
    for (int i = 0; i < 3 && !ApplicationTerminated; ++i) Steps(1);
    EXPECT_TRUE(ApplicationTerminated);
    EXPECT_EQ(StartedRuntimePid(), -1);
    EXPECT_FALSE(RuntimeConnected());
    EXPECT_EQ(GetVarLong("SPARE"), 5);
    clock.onWait = nullptr;
    FreePasswordForm();
    FreeAboutForm();
    FreeMainForm();
    ShutdownEngine();
    ClearPromptLog();
    UnloadAll();
  }
}

TEST_F(Password, NoFileNoQuestion) {
  QTemporaryDir empty;
  // An empty script still installs the callback, so a window shown by mistake would raise turn_
  // and be closed at turn 11.
  Script({});
  Start(empty.path().toStdString());
  EXPECT_EQ(turn_, 0u);
  EXPECT_FALSE(ApplicationTerminated);
}

}  // namespace
