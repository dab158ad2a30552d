#include "ide/main/mainform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <thread>
#include <sys/stat.h>

#include "ide/main/maincommands.h"
#include "ide/main/modulelibrary.h"
#include "ide/main/ownruntime.h"
#include "ide/main/toolbars.h"
#include "ide/main/passwordform.h"
#include "ide/main/runtimeword.h"
#include "ide/tree/treehandler.h"
#include "pascal/link/globalsview.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "pascal/scan/scanengine.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/laddercolours.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/components/animate.h"
#include "unit32/components/runcomponents.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "KALBENCH";
constexpr int QuitMenuCommand = 15;
// How long a run-time started here may take to come up (under emulation on a busy machine: seconds).
constexpr auto RuntimeStartLimit = std::chrono::seconds(15);

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
OwnRuntime runtime;
RuntimeWatch runtimeWatch;
RuntimeWord runtimeWord;
std::vector<std::string> startArguments;  // the program's: they may name a run-time to take on
bool startupPending = true;  // the password and the run-time: once, on the pass after the opening pass
bool closingSeen = false;
bool quitAnnounced = false;  // PendingQuitRequest was set in the previous pass
void* ediApi = nullptr;
void* ediRun = nullptr;

// The close box asks through PendingQuitRequest; the form itself never closes on it.
class CloseBoxFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) PendingQuitRequest = true;
    return false;
  }
};

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FirstPass() {
  ReadLadderColours(ProgramFolder);
  RebuildGlobalVarLists();
  SetObjectHint(u"Nouveau");
  LoadCartoucheSettings();
  LoadDictionary(platform::resolvePath(ProjectFolder + "/Dico.lng"), ProjectDictionary);
  CommandsFirstPass();
}

// Attaches to a present run-time or zeroes the variable image and starts the run-time here, then loads
// MVARGLOB (LoadGlobalsView: the live values of a run-time that holds the globals stay, else this
// program places them). From then on the environment holds its view of the globals, also of a unit
// compiled later in a project without one.
void AttachOrStartRuntime() {
  GlobalsViewHeld = true;
  if (RuntimePresent()) {
    runtime.Adopt(startArguments);
    SetLinkText(LCYCLOR, RuntimeLoadedStatus);
    LoadGlobalsView();
    return;
  }
  ClearSharedVars();
  std::string program = RuntimeProgram(ProgramFolder);
  if (program.empty()) {
    ShowErrorMessage("Erreur", "CYCLOR.EXE non trouvé");
  } else if (!runtime.Start(program, ProjectFolder)) {
    const std::string command = program + " \\Editor";
    ShowErrorMessage("Erreur", TranslateUtf8("Error RunProgram ") + command);
  } else {
    // The run-time zeroes the image as it starts: the initial values go in once it has taken the link.
    const auto limit = std::chrono::steady_clock::now() + RuntimeStartLimit;
    while (!RuntimeConnected() && runtime.Running() && std::chrono::steady_clock::now() < limit) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  LoadGlobalsView();
}

// Once, on the pass after the opening pass: the editor password when MP exists (a refusal ends the
// program before anything is started or zeroed), then the run-time.
bool PasswordAndRuntime() {
  if (EditorPasswordRequired() && !AskEditorPassword()) {
    CloseCurrentForm();
    return false;
  }
  AttachOrStartRuntime();
  QCoreApplication::processEvents();
  RefreshLibrary();
  return true;
}

// The window waits for the run-time's close, which a busy machine may make long: the status line says so.
void TellRuntimeStopping() {
  ShowStatusText(TranslateUtf8("Attente de l'arrêt du Moteur Temps Réel..."));
  form->repaint();
}

void ClosingPass() {
  StopScanTimer();
  // At the session's end (SIGTERM) nobody answers: the run-time started here stops with the environment.
  if (runtime.Running() &&
      (PromptsEnded() || AskYesNo("Stop CYCLOR", "Voulez vous arrêter le Moteur Temps Réel") == AnswerYes))
    runtime.Stop(TellRuntimeStopping);
}

// Button2: the dispatcher of the window's start-up, quit, closing and commands.
void Dispatcher() {
  if (FirstPassFlag) {
    FirstPass();
    return;
  }
  if (ClosingPassFlag) {
    if (!closingSeen) ClosingPass();
    closingSeen = true;
    return;
  }
  if (Tick500 && !IsFolder(ProjectFolder) && FindFormByName("EPROJET")) ShowFormByName("EPROJET");
  // A quit that an editor refused is no restart either, and lets no window's work go.
  if (!PendingQuitRequest && !QuitRequest) {
    RestartAfterQuit = false;
    ForgetQuitAnswers();
  }
  if (MenuCommandId == QuitMenuCommand || KeyTyped(QuitKey)) {
    MenuCommandId = 0;
    PendingQuitRequest = true;
  }
  // The editor windows see the request in the pass that announces it; still set on the next, it closes.
  if (!PendingQuitRequest) {
    quitAnnounced = false;
  } else if (!quitAnnounced) {
    quitAnnounced = true;
  } else {
    PendingQuitRequest = quitAnnounced = false;
    CloseCurrentForm();
    return;
  }
  CommandsPass();
}

// Window8: the tool-bar bands, once the password and the run-time, then the run-time followed every pass,
// and what it says on the status line.
void ActiveEditorTracking() {
  TrackActiveEditor();
  if (ClosingPassFlag || closingSeen) {
    closingSeen = true;
    return;
  }
  if (FirstPassFlag) return;
  if (startupPending) {
    startupPending = false;
    if (!PasswordAndRuntime()) return;
  }
  runtimeWatch.Pass(runtime);
  runtimeWord.Pass();
}

// Window7 and Value2: the print progress, shown exactly while printing.
void PrintProgress() {
  if (FirstPassFlag)
    if (auto* animation = dynamic_cast<Animate*>(GetRunObject())) animation->SetActive(true);
  Printing ? ShowObject() : HideObject();
}

// Text1: the status line. After a compile-and-load it tells the run-time's refusal of the unit, also
// one that comes with the unit's first scan. That another program keeps the link is said until a turn
// at the link is had again. While a program's cycle holds the run-time's scan it says that instead,
// and the status text comes back once the scan moves.
void ShowStatusLine() {
  if (!LinkTurnRefused() && StatusText == TranslateUtf8(LinkBusyText)) StatusText.clear();
  if (const std::string refusal = TakeLoadRefusal(); !refusal.empty()) StatusText = TranslateUtf8(refusal);
  const std::string held = ScanHeldUnit();
  SetFigureText(platform::utf8ToWide(held.empty() ? StatusText : ScanHeldText(held)));
}

void Bind(const char* name, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), EventAlways);
}

}  // namespace

bool InitMainForm() {
  RegisterRunComponents();
  RegisterToolComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  ProgramKeys = {NewKey, OpenKey, SaveKey, QuitKey};
  Bind("Button2", Dispatcher);
  Bind("Window8", ActiveEditorTracking);
  Bind("Text1", ShowStatusLine);
  Bind("Text4", [] { SetFigureText(platform::utf8ToWide(ProductName)); });
  Bind("Text5", [] { SetFigureText(platform::utf8ToWide(ProductName)); });
  Bind("Window7", PrintProgress);
  Bind("Value2", PrintProgress);
  BindToolBars(Bind);
  BindCommands(Bind);
  BindProjectTree(form, objects, handlers);
  form->CloseAllowed = false;
  form->installEventFilter(new CloseBoxFilter(form));
  SetStatusShower([] {
    WithFormCurrent(form, [] {
      if (SelectFormObject("Text1")) ShowStatusLine();
    });
  });
  CurrentForm = form;

  BindLinkVariable("LEDIAPI", ediApi, 256);
  BindLinkVariable("LEDIRUN", ediRun, 256);
  SetLinkText(static_cast<uint8_t*>(ediRun), "EDIRUN");

  SingleFormPass = form == MainHMIForm;
  RunTasks();
  SingleFormPass = false;
  return true;
}

void FreeMainForm() {
  SetStatusShower(nullptr);
  ForgetQuitAnswers();  // the quit is over
  SetLinkText(static_cast<uint8_t*>(ediRun), "");
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  runtime = OwnRuntime();
  runtimeWatch = RuntimeWatch();
  runtimeWord = RuntimeWord();
  startArguments.clear();
  ResetToolBars();
  startupPending = true;
  closingSeen = quitAnnounced = false;
  ResetEditorState();
  ediApi = ediRun = nullptr;
  GlobalsViewHeld = false;
}

HmiForm* MainForm() { return form; }

pid_t StartedRuntimePid() { return runtime.Running() ? runtime.Pid() : -1; }

void SetStartArguments(const std::vector<std::string>& arguments) { startArguments = arguments; }

std::vector<std::string> RuntimeRestartArguments() { return runtime.RestartArguments(); }
