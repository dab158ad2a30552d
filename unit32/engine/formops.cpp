#include "unit32/engine/formops.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/process.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/showonscreen.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

namespace {

HmiObject* FindIn(QObject* parent, const QString& name) {
  for (QObject* child : parent->children()) {
    if (HmiObject* h = AsHmi(child); h && child->objectName().compare(name, Qt::CaseInsensitive) == 0) return h;
    if (child->isWidgetType() && !qobject_cast<HmiForm*>(child))
      if (HmiObject* found = FindIn(child, name)) return found;
  }
  return nullptr;
}

// A command line as words; double quotes group a word with blanks.
std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted, any = true;
    else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c, any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

std::string WithoutExe(std::string name) {
  if (name.size() > 4 && AsciiUpper(name.substr(name.size() - 4)) == ".EXE") name.resize(name.size() - 4);
  return name;
}

// The program of the program folder of that name (without ".exe"; programs are lower-case files there
// and are found in any case); empty when there is none.
std::string ProgramFolderProgram(const std::string& name) {
  if (name.empty()) return {};
  std::string path = platform::resolvePath(platform::programFolder() + "/" + WithoutExe(name));
  return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// The program's path: a program of the program folder by its name, else the name as given.
std::vector<std::string> ProgramArguments(const std::string& commandLine) {
  std::vector<std::string> argv = SplitCommandLine(commandLine);
  if (argv.empty()) return argv;
  std::string local = argv[0].find_first_of("/\\") == std::string::npos ? ProgramFolderProgram(argv[0]) : "";
  argv[0] = local.empty() ? platform::resolvePath(argv[0]) : local;
  return argv;
}

// A name that is no form runs only as a program of the program folder: its file-name part, whatever
// folder it was given with. Empty when there is no such program.
std::vector<std::string> ProgramFolderArguments(const std::string& commandLine) {
  std::vector<std::string> argv = SplitCommandLine(commandLine);
  if (argv.empty()) return argv;
  argv[0] = ProgramFolderProgram(argv[0].substr(argv[0].find_last_of("/\\:") + 1));
  if (argv[0].empty()) argv.clear();
  return argv;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

pid_t Start(const std::vector<std::string>& argv, const std::string& commandLine) {
  pid_t pid = argv.empty() ? -1 : platform::spawnProcess(argv);
  if (pid <= 0) ReportFileError("Error RunProgram ", commandLine);
  return pid;
}

// Waits for the started program while this one keeps running: its forms' tasks (only the modal form's while
// one is open), repaints and input.
void WaitForProgram(pid_t pid) {
  BeginHandlerWait();
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR) || ApplicationTerminated) break;
    if (ModalLoopProcedure) {
      GetEngineClock().WaitForMessages();
      RunGuarded(LatchCycleInput);
      RunGuarded(RunActiveObjects);
    } else {
      RunGuarded(IdleStep);
    }
  }
  EndHandlerWait();
}

std::vector<QPointer<HmiForm>> loweredForms;

// Changing the flags of a shown window through the widget would hide and show it again, and hiding a
// form runs its closing pass: a shown form changes its window's flags in place.
void SetStayOnTop(HmiForm* form, bool on) {
  Qt::WindowFlags flags = form->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  QWindow* window = form->windowHandle();
  if (window && form->isVisible()) {
    form->overrideWindowFlags(flags);
    window->setFlags(flags);
  } else {
    form->setWindowFlags(flags);
  }
}

void ClearLatchedKey() {
  LatchedInput.keyChar = 0;
  LatchedInput.keyCode = 0;
}

}  // namespace

HmiObject* FindFormComponent(HmiForm* form, const std::string& name) {
  return form ? FindIn(form, QString::fromStdString(name)) : nullptr;
}

bool SelectFormObject(const std::string& name) {
  HmiObject* found = FindFormComponent(CurrentForm, name);
  if (!found) return false;  // the object selected before stays current
  CurrentObject = found;
  return true;
}

void WithFormCurrent(HmiForm* form, const std::function<void()>& action) {
  HmiForm* savedForm = CurrentForm;
  HmiObject* savedObject = CurrentObject;
  CurrentForm = form;
  action();
  CurrentForm = savedForm;
  CurrentObject = savedObject;
}

HmiForm* FindFormByName(const std::string& name) {
  TaskEntry* task = FindTask(name);
  return task ? task->Form : nullptr;
}

void ShowFormByName(const std::string& name) {
  int monitor = CurrentForm ? MonitorOf(CurrentForm) : 1;
  if (monitor == 0) monitor = 1;
  TaskEntry* task = FindTask(name);
  if (!task || !task->Form) {
    RunFolderProgram(name, false);
    return;
  }
  HmiForm* form = task->Form;
  const bool takesKeys = !form->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
  if (form->isVisible()) {
    if (form->isMinimized()) form->showNormal();
    FocusMdiChild(form);
    form->raise();
    if (takesKeys) form->activateWindow();
    MoveToMonitor(form, monitor);
  } else {
    ClearLatchedKey();
    HmiForm* caller = CurrentForm;
    HmiObject* callerObject = CurrentObject;
    form->OpeningFlag = true;
    CurrentForm = form;
    LastShownForm = form;
    form->Monitor = monitor;
    SingleFormPass = true;
    TaskProcedure procedure = task->Procedure;
    RunGuarded(procedure);
    SingleFormPass = false;
    CurrentForm = caller;
    CurrentObject = callerObject;
    MoveToMonitor(form, monitor);
    ShowOnScreen(form);
    FocusMdiChild(form);
    // An opened window takes the keyboard: window managers that leave tool windows unfocused when they
    // map would send the next keys to the window it was opened from, and a child window opened from a
    // window of its own (the watch page) would leave them there. Not one that never takes them.
    if (takesKeys) form->activateWindow();
    FirstPassFlag = caller && caller->OpeningFlag;
  }
  if (form->windowFlags() & Qt::WindowStaysOnTopHint) form->raise();
}

void ShowChildForm(const std::string& name) {
  HmiForm* main = HmiForm::ToolkitMainForm();
  QMdiArea* area = main ? main->MdiArea() : nullptr;
  if (!area) return;
  for (QMdiSubWindow* sub : area->subWindowList()) {
    auto* child = qobject_cast<HmiForm*>(sub->widget());
    if (!child || !sub->isVisible() || child->Name() != name) continue;  // a hidden child is closed
    if (sub->isMinimized()) sub->showNormal();
    area->setActiveSubWindow(sub);
    sub->raise();
    return;
  }
}

bool DialogAccepted = false;
std::string DialogResultText;

void ShowFormModal(const std::string& name) {
  std::string bare = AsciiUpper(name);
  if (size_t slash = bare.find_last_of("\\/"); slash != std::string::npos) bare = bare.substr(slash + 1);
  if (size_t dot = bare.find('.'); dot != std::string::npos) bare.resize(dot);
  TaskEntry* task = FindTask(bare);
  if (!task || !task->Form) {
    RunFolderProgram(name, true);
    return;
  }
  HmiForm* form = task->Form;
  if (CurrentForm)
    for (QWidget* w : CurrentForm->findChildren<QWidget*>())
      if (HmiObject* h = AsHmi(w)) h->Hover = false;
  ClearLatchedKey();
  TaskProcedure savedProcedure = ModalLoopProcedure;
  HmiForm* savedForm = CurrentForm;
  HmiObject* savedObject = CurrentObject;
  bool savedFirst = FirstPassFlag, savedClosing = ClosingPassFlag;
  int monitor = savedForm ? MonitorOf(savedForm) : 1;

  ModalLoopProcedure = task->Procedure;
  CurrentForm = form;
  LastShownForm = form;
  form->Monitor = monitor;
  MoveToMonitor(form, monitor);
  form->OpeningFlag = true;
  ShowModal(form);

  ModalLoopProcedure = savedProcedure;
  CurrentForm = savedForm;
  CurrentObject = savedObject;
  FirstPassFlag = savedFirst;
  ClosingPassFlag = savedClosing;
}

void CloseCurrentForm() {
  HmiForm* form = CurrentForm;
  if (!form || form->ClosingGuard) return;
  form->ClosingGuard = true;
  if (form == MainHMIForm) {
    if (form->CloseQueryAllows()) QuitRequest = true;
  } else {
    // The key that closed it goes before the closing pass, whose handlers would take it again; a key typed
    // in another window stays that window's, also when this one closes by itself in the same cycle.
    const HmiForm* typedIn = LatchedInput.keyForm;
    if (!typedIn || typedIn == form || form->isAncestorOf(typedIn)) ClearLatchedKey();
    form->setVisible(false);
  }
  form->ClosingGuard = false;
}

bool RunProgram(const std::string& commandLine) { return Start(ProgramArguments(commandLine), commandLine) > 0; }

bool RunProgramAndWait(const std::string& commandLine) {
  std::string trimmed = Trimmed(commandLine);
  pid_t pid = Start(ProgramArguments(trimmed), trimmed);
  if (pid <= 0) return false;
  WaitForProgram(pid);
  return true;
}

bool RunFolderProgram(const std::string& commandLine, bool wait) {
  std::string trimmed = Trimmed(commandLine);
  pid_t pid = Start(ProgramFolderArguments(trimmed), trimmed);
  if (pid <= 0) return false;
  if (wait) WaitForProgram(pid);
  return true;
}

void SetFormCaption(const std::u16string& text) {
  if (!CurrentForm) return;
  QString caption = QString::fromStdU16String(Translate(text));
  CurrentForm->setWindowTitle(caption);
  if (CurrentForm == MainHMIForm) ApplicationTitle = caption.toStdU16String();
}

void ShowUnsavedMark(HmiForm* form, bool unsaved) {
  if (!form || form->isWindowModified() == unsaved) return;
  // The toolkit shows the mark in place of "[*]" while the window is modified, and nothing otherwise.
  if (!form->windowTitle().contains("[*]")) form->setWindowTitle(form->windowTitle() + "[*]");
  form->setWindowModified(unsaved);
}

uint8_t GetFormPage() { return CurrentForm ? CurrentForm->CurrentPage : 0; }

HmiForm* GetFormHandle() { return CurrentForm; }

void NormalizeTopMostForms() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<HmiForm*>(w);
    if (!form || !(form->windowFlags() & Qt::WindowStaysOnTopHint)) continue;
    SetStayOnTop(form, false);
    loweredForms.push_back(form);
  }
}

void RestoreTopMostForms() {
  for (QPointer<HmiForm>& form : loweredForms)
    if (form) SetStayOnTop(form, true);
  loweredForms.clear();
}
