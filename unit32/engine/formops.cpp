#include "unit32/engine/formops.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/process.h"
#include "unit32/engine/application.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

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

// The program's path: a program of the program folder by its name without ".exe" (programs are
// lower-case files there), else the name as given.
std::vector<std::string> ProgramArguments(const std::string& commandLine) {
  std::vector<std::string> argv = SplitCommandLine(commandLine);
  if (argv.empty()) return argv;
  std::string name = argv[0];
  if (name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".EXE") name.resize(name.size() - 4);
  std::string local = platform::resolvePath(platform::programFolder() + "/" + name);
  if (name.find_first_of("/\\") == std::string::npos && access(local.c_str(), X_OK) == 0) argv[0] = local;
  else argv[0] = platform::resolvePath(argv[0]);
  return argv;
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
  HmiObject* object = FindFormComponent(CurrentForm, name);
  if (!object) return false;
  CurrentObject = object;
  return true;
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
    RunProgram(name);
    return;
  }
  HmiForm* form = task->Form;
  if (form->isVisible()) {
    if (form->isMinimized()) form->showNormal();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->mdiArea()->setActiveSubWindow(sub);
    form->raise();
    form->activateWindow();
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
    form->setVisible(true);
    QApplication::processEvents();
    FirstPassFlag = caller && caller->OpeningFlag;
  }
  if (form->windowFlags() & Qt::WindowStaysOnTopHint) form->raise();
}

void ShowFormModal(const std::string& name) {
  std::string bare = Upper(name);
  if (size_t slash = bare.find_last_of("\\/"); slash != std::string::npos) bare = bare.substr(slash + 1);
  if (size_t dot = bare.find('.'); dot != std::string::npos) bare.resize(dot);
  TaskEntry* task = FindTask(bare);
  if (!task || !task->Form) {
    RunProgramAndWait(name);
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
    QuitRequest = true;
  } else {
    form->setVisible(false);
    ClearLatchedKey();
  }
  form->ClosingGuard = false;
}

bool RunProgram(const std::string& commandLine) {
  std::vector<std::string> argv = ProgramArguments(commandLine);
  return !argv.empty() && platform::spawnProcess(argv) > 0;
}

void RunProgramAndWait(const std::string& commandLine) {
  std::string trimmed = commandLine;
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  std::vector<std::string> argv = ProgramArguments(trimmed);
  if (argv.empty()) return;
  pid_t pid = platform::spawnProcess(argv);
  if (pid > 0) platform::waitProcess(pid);
}
