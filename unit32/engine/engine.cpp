/*
 * Runs the program's cycle: an idle step latches the input, computes the ticks, calls the task
 * procedures, runs active components and then waits for messages. Window events write LiveInput,
 * while handlers read the copy latched for their cycle. A form's task goes through FormTaskPass,
 * which tests each bound object and runs its handler. The current form, current object and step
 * text are shared by all of this, so a pass started from inside another one must save and restore
 * what it changes. Destroyed objects and forms have to be reported through ForgetObject and
 * ForgetForm, because the lists hold plain pointers.
 */
#include "unit32/engine/engine.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "unit32/engine/component.h"
#include "unit32/engine/datetime.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/project/projecttext.h"
#include "unit32/prompt/prompt.h"

HmiForm* CurrentForm = nullptr;
HmiObject* CurrentObject = nullptr;
HmiForm* MainHMIForm = nullptr;
HmiForm* LastShownForm = nullptr;
const char* const SystemStepText = " Kalvero-Pascal System";
bool FirstPassFlag = false;
bool ClosingPassFlag = false;
bool SingleFormPass = false;
bool QuitRequest = false;
bool ApplicationRunning = false;
bool ApplicationTerminated = false;
bool DesignMode = false;
CycleInput LiveInput;
CycleInput LatchedInput;
std::vector<KeyChord> ProgramKeys;
int FormMouseX = 0;
int FormMouseY = 0;
bool AnyInput = false;
int Tick100 = 0;
int Tick500 = 0;
uint16_t MenuCommandId = 0;
std::string MenuCommandCaption;
TaskProcedure ModalLoopProcedure;

namespace {

std::string stepText;
EngineVariant variant = EngineVariant::Workbench;
std::vector<TaskEntry> tasks;
std::vector<std::pair<HmiObject*, HmiForm*>> active;
// Index in the active list of the form group whose turn is next.
size_t rotation = 0;
// The objects being tested or handled right now, outermost first; there are several when a handler
// lets the cycle turn inside itself.
std::vector<HmiObject*> runningHandlers;
int handlerWaits = 0;

// Menu command hand-over, and the window each command came from.
uint16_t pendingMenuId = 0;
std::string pendingMenuCaption;
HmiForm* pendingMenuForm = nullptr;
HmiForm* menuCommandForm = nullptr;
int menuDelay = 3;

unsigned latchCount = 0;  // latches so far: a handler's modal loop latches input of its own

// Time bases.
bool ticksStarted = false;
uint32_t lastTickTime = 0;
uint32_t tick100Accumulator = 0;
uint32_t tick500Reference = 0;

// Wake-up timer.
bool idleFirstCall = true;
int wakePeriod = 0;

// The unsigned difference survives the wrap of the millisecond counter: now 5 and then 0xFFFFFFFB
// give 10. A clock that steps back counts as the same distance forward.
uint32_t Elapsed(uint32_t now, uint32_t then) { return uint32_t(std::abs(int32_t(now - then))); }

bool AnyLiveInput(const CycleInput& in) {
  return in.keyCode != 0 || in.leftDown || in.leftUp || in.leftDoubleClick || in.rightDown || in.rightUp;
}

void StartTicks(uint32_t now);

// Latches the input of the cycle and computes the time bases.
void LatchInputAndTicks() {
  LatchedInput = LiveInput;
  // Emptied so that an event is seen by one cycle only; what arrives from here on belongs to the
  // next latch.
  LiveInput = CycleInput();
  // A key pressed and released between two latches would otherwise lose its down or its up: this
  // cycle reads the down, the next one reads -1.
  if (LatchedInput.keyUpNext) LiveInput.keyCode = -1, LiveInput.keyForm = LatchedInput.keyForm;
  ++latchCount;
  AnyInput = AnyLiveInput(LatchedInput);

  Tick100 = Compute100msTick();
  Tick500 = Compute500msTick();
  if (Tick500) RefreshDateTime();
}

bool AnyOf(const std::vector<KeyChord>& keys, const CycleInput& input) {
  return std::any_of(keys.begin(), keys.end(),
                     [&input](const KeyChord& key) { return key.Matches(input.keyCode, input.ctrl, input.alt); });
}

// A window takes the keys typed in it and in the windows inside it (the main window those of its
// child windows); a window that never takes the keyboard answers the keys of the window that has it.
// The main window takes its program keys from every window that gives them no meaning of its own.
bool SeesKeysOf(const HmiForm* form, const CycleInput& input) {
  HmiForm* typedIn = input.keyForm;
  if (!typedIn || typedIn == form || form->isAncestorOf(typedIn) ||
      form->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
    return true;
  return form == MainHMIForm && AnyOf(ProgramKeys, input) && !AnyOf(typedIn->OwnKeys, input);
}

// Copies only what handlers read of a key. The mouse fields and keyForm stay, so hiding a key from
// one window doesn't hide a click.
void CopyKey(const CycleInput& from, CycleInput& to) {
  to.keyCode = from.keyCode;
  to.keyChar = from.keyChar;
  to.ctrl = from.ctrl;
  to.alt = from.alt;
}

void StartTicks(uint32_t now) {
  // Whichever time base asks first starts both, so the first interval measures from here and not
  // from 0.
  if (ticksStarted) return;
  ticksStarted = true;
  lastTickTime = tick500Reference = now;
}

// Dispatches the events that are pending, without waiting for new ones.
void ProcessOnePendingMessage() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace

bool KeyTyped(const KeyChord& key) { return key.Matches(LatchedInput.keyCode, LatchedInput.ctrl, LatchedInput.alt); }
bool CtrlChordTyped() { return LatchedInput.ctrl && !LatchedInput.alt; }

bool Compute100msTick() {
  uint32_t now = GetEngineClock().Milliseconds();
  StartTicks(now);
  tick100Accumulator += Elapsed(now, lastTickTime);
  lastTickTime = now;
  // The remainder carries over to keep the average rate: 130 ms ticks and leaves 30. After a long
  // stall the backlog is dropped instead of ticking in a burst: 250 leaves 150, which becomes 0.
  if (tick100Accumulator <= 100) return false;
  tick100Accumulator -= 100;
  if (tick100Accumulator > 100) tick100Accumulator = 0;
  return true;
}

bool Compute500msTick() {
  uint32_t now = GetEngineClock().Milliseconds();
  StartTicks(now);
  if (Elapsed(now, tick500Reference) < 500) return false;
  // Restarts from now, so lateness isn't made up: a tick noticed after 700 ms is followed by the
  // next one at least 500 ms later.
  tick500Reference = now;
  return true;
}

const std::string& StepText() { return stepText; }

void SetStepText(std::string_view text) { stepText = std::string(text.substr(0, 30)); }

void SetEngineVariant(EngineVariant v) { variant = v; }
EngineVariant GetEngineVariant() { return variant; }

void RecordMenuCommand(const std::string& caption, uint16_t id, HmiForm* source) {
  pendingMenuCaption = caption;
  pendingMenuId = id;
  pendingMenuForm = source;
  menuDelay = 0;
}

void RegisterTask(const std::string& name, ObjectList& objects, TaskProcedure procedure, HmiForm* form) {
  TaskEntry task;
  task.Name = AsciiUpper(name.substr(0, 80));
  task.Procedure = std::move(procedure);
  task.Form = form;
  // Only the address is kept; the list must outlive the task or be dropped through ForgetForm.
  task.Objects = &objects;
  tasks.push_back(std::move(task));
}

std::vector<TaskEntry>& Tasks() { return tasks; }

// The pointer leads into the task vector, so registering another task may invalidate it.
TaskEntry* FindTask(const std::string& name) {
  std::string upper = AsciiUpper(name);
  for (TaskEntry& t : tasks)
    if (t.Name == upper) return &t;
  return nullptr;
}

void BindObjectEvent(ObjectList& objects, HandlerList& handlers, HmiForm* form, const std::string& name,
                     std::function<void()> handler, int eventMode) {
  // The form is made current before the object is selected by name, and the lines below work on
  // CurrentObject. Both stay changed after the call.
  CurrentForm = form;
  if (!SelectFormObject(name)) return;
  CurrentObject->EventMode = eventMode;
  handlers.push_back(handler);
  CurrentObject->Handler = std::move(handler);
  objects.push_back(CurrentObject);
}

bool EventTest(HmiObject* object) {
  CurrentObject = object;
  // The component runs whether or not the event test then holds, so a handler finds its
  // component's state already advanced. RunActiveObjects skips objects with handlers where this
  // call has served them.
  if (object->RunObject) object->RunObject->Run();
  if (!object->Handler) return false;
  switch (object->EventMode) {
    case EventFirstPass: return FirstPassFlag;
    case EventClosingPass: return ClosingPassFlag;
    case EventAlways: return true;
    case EventAnyInput: return AnyInput || FirstPassFlag || ClosingPassFlag;
    case EventTick100: return Tick100;
    case EventTick500: return Tick500;
    default: return false;
  }
}

void HiddenFormPass(HmiForm* form, const ObjectList& objects) {
  HmiForm* caller = CurrentForm;
  CurrentForm = form;
  // Lets FormTaskPass accept a form that isn't visible.
  SingleFormPass = true;
  FormTaskPass(form, objects);
  SingleFormPass = false;
  CurrentForm = caller;
}

void FormTaskPass(HmiForm* form, const ObjectList& objects) {
  if (!form) return;
  // In the cycle, hidden forms and dialogs that aren't the active window are passed over. The
  // closing pass reaches hidden forms too, but not one whose first pass never ran.
  if (!SingleFormPass) {
    if (!ClosingPassFlag) {
      if (!form->isVisible()) return;
      if (form->DialogFlag && !form->isActiveWindow()) return;
    } else if (form->OpeningFlag) {
      return;
    }
  }
  // Holds for the whole pass, since OpeningFlag is cleared only after the last object. Every
  // handler of the form therefore sees the same first pass.
  FirstPassFlag = form->OpeningFlag;
  // Another window's menu command is not this window's, whatever its number.
  const uint16_t command = MenuCommandId;
  const bool foreign = menuCommandForm && menuCommandForm != form;
  if (foreign) MenuCommandId = 0;
  // Nor is a key typed in another window: it reads 0 in this pass and is back for the passes after it,
  // unless a modal loop that a handler ran has latched newer input meanwhile.
  const CycleInput keys = LatchedInput;
  // Remembered to tell at the end of the pass whether LatchedInput still holds this cycle's input.
  const unsigned latch = latchCount;
  const bool foreignKey = !SeesKeysOf(form, keys);
  if (foreignKey) CopyKey(CycleInput(), LatchedInput);
  // Walked by index with the size read again each turn, because a handler may add objects to the
  // list or remove them.
  for (size_t i = 0; i < objects.size(); ++i) {
    HmiObject* object = objects[i];
    // A handler that keeps the cycle turning while it waits (for a program it started) is not run
    // again inside its own wait.
    if (handlerWaits > 0 && std::find(runningHandlers.begin(), runningHandlers.end(), object) != runningHandlers.end())
      continue;
    runningHandlers.push_back(object);
    // Guarded one object at a time, so an error in one handler doesn't keep the remaining objects
    // from their turn.
    RunGuarded([object] {
      if (!EventTest(object)) return;
      SetStepText(object->Name());
      std::function<void()> handler = object->Handler;  // the handler may bind another one
      handler();
    });
    runningHandlers.erase(std::find(runningHandlers.begin(), runningHandlers.end(), object));
  }
  // Put back for the passes of the other windows. A command that this form's own handler reset to
  // 0 isn't restored, which is how it is consumed.
  if (foreign) MenuCommandId = command;
  if (foreignKey && latchCount == latch) CopyKey(keys, LatchedInput);
  form->OpeningFlag = false;
}

// A counter and not a flag, because a wait may begin inside another; each call needs its
// EndHandlerWait.
void BeginHandlerWait() { ++handlerWaits; }

void EndHandlerWait() { --handlerWaits; }

void RunTasks() {
  // RecordMenuCommand sets the delay to 0; three steps raise it to 3 and the fourth hands the
  // command over. The pending values are then cleared, so the step after that reads 0 again and
  // the command lasts one cycle.
  if (menuDelay >= 3) {
    MenuCommandId = pendingMenuId;
    MenuCommandCaption = pendingMenuCaption;
    menuCommandForm = pendingMenuForm;
    pendingMenuId = 0;
    pendingMenuCaption.clear();
    pendingMenuForm = nullptr;
  } else {
    ++menuDelay;
  }
  LatchInputAndTicks();
  // Decided before the walk, so all tasks of this cycle see the same closing state. A quit
  // requested during the walk fails the test at the end and gets its closing pass in the next
  // cycle.
  if (QuitRequest) ClosingPassFlag = true;
  for (size_t i = 0; i < tasks.size(); ++i) {
    CurrentForm = tasks[i].Form;
    SetStepText(tasks[i].Name);
    if (tasks[i].Suspended) {
      tasks[i].RunTime = 0;
    } else {
      uint64_t start = GetMicroseconds();
      TaskProcedure procedure = tasks[i].Procedure;  // the list may grow while it runs
      RunGuarded(procedure);
      // The list may also have been emptied by the procedure.
      if (i < tasks.size()) tasks[i].RunTime = int32_t(GetMicroseconds() - start);
    }
    SetStepText(SystemStepText);
    // Events are handled between tasks; input that arrives here goes to LiveInput and leaves this
    // cycle's latched values alone.
    ProcessOnePendingMessage();
  }
  if (QuitRequest && ClosingPassFlag) {
    QuitRequest = false;
    ClosingPassFlag = false;
    ApplicationTerminated = true;
  }
}

// The configuration tool runs its whole list each time. The workbench runs the last shown form's
// components each time and those of one other form in turn. With entries of forms A, A, B, C and A
// shown last, successive calls add nothing, B, C, then start over. This relies on the entries of
// one form being adjacent.
void RunActiveObjects() {
  if (active.empty()) return;
  HmiForm* savedForm = CurrentForm;
  HmiObject* savedObject = CurrentObject;
  auto run = [](HmiObject* object, HmiForm* form) {
    CurrentForm = form;
    CurrentObject = object;
    RunGuarded([object] {
      if (object->RunObject) object->RunObject->Run();
    });
  };
  if (variant == EngineVariant::ConfigurationTool) {
    for (size_t i = 0; i < active.size(); ++i) {
      // Copied out of the list, which may change while the component runs.
      auto [object, form] = active[i];
      if (object->Handler && form->isActiveWindow()) continue;
      SetStepText(form->Name() + " " + object->RunClassName + ".Run");
      run(object, form);
    }
  } else {
    if (LastShownForm) {
      auto first = std::find_if(active.begin(), active.end(), [](auto& e) { return e.second == LastShownForm; });
      for (size_t i = size_t(first - active.begin()); i < active.size() && active[i].second == LastShownForm; ++i)
        if (!active[i].first->Handler) run(active[i].first, active[i].second);
    }
    if (rotation >= active.size()) rotation = 0;
    HmiForm* form = active[rotation].second;
    size_t i = rotation;
    // The last shown form had its run above; its group is only stepped over here.
    for (; i < active.size() && active[i].second == form; ++i)
      if (form != LastShownForm) run(active[i].first, form);
    rotation = i >= active.size() ? 0 : i;
  }
  CurrentForm = savedForm;
  CurrentObject = savedObject;
  SetStepText(SystemStepText);
}

// Asking for the running period again changes nothing, so the timer isn't restarted.
void SetWakeTimer(int periodMs) {
  if (periodMs == wakePeriod) return;
  if (wakePeriod) GetEngineClock().StopWakeTimer();
  wakePeriod = periodMs;
  if (periodMs > 0) GetEngineClock().StartWakeTimer(periodMs);
}

void IdleStep() {
  if (idleFirstCall) {
    idleFirstCall = false;
    SetWakeTimer(10);
  }
  RunTasks();
  RunActiveObjects();
  GetEngineClock().WaitForMessages();
  // The wait may have brought new input; this makes it known before the next latch.
  AnyInput = AnyLiveInput(LiveInput);
  if (ApplicationTerminated && wakePeriod) {
    GetEngineClock().StopWakeTimer();
    wakePeriod = 0;
  }
}

// For loops that turn inside a handler: it latches and runs the modal procedure, but doesn't walk
// the task list or move menu commands on. The raised latch count keeps the interrupted pass from
// putting its older key back.
void LatchCycleInput() {
  LatchInputAndTicks();
  if (ModalLoopProcedure) ModalLoopProcedure();
}

void RunFormTask(const std::string& formName) {
  TaskEntry* task = FindTask(formName);
  // A form still waiting for its first pass has nothing to close.
  if (!task || !task->Form || task->Form->OpeningFlag) return;
  HmiForm* form = task->Form;
  HmiForm* savedForm = CurrentForm;
  HmiObject* savedObject = CurrentObject;
  bool savedFirst = FirstPassFlag, savedClosing = ClosingPassFlag;
  form->ClosingInProgress = true;
  SingleFormPass = true;
  ClosingPassFlag = true;
  CurrentForm = form;
  // A copy, because the task entry may move if the procedure registers another task.
  TaskProcedure procedure = task->Procedure;
  RunGuarded(procedure);
  CurrentForm = savedForm;
  CurrentObject = savedObject;
  FirstPassFlag = savedFirst;
  ClosingPassFlag = savedClosing;
  SingleFormPass = false;
  form->ClosingInProgress = false;
}

uint64_t GetMicroseconds() { return GetEngineClock().Microseconds(); }

void AddActiveObject(HmiObject* object, HmiForm* form) { active.push_back({object, form}); }

const std::vector<std::pair<HmiObject*, HmiForm*>>& ActiveObjects() { return active; }

void ReplaceActiveObject(HmiObject* old, HmiObject* replacement) {
  for (auto& entry : active)
    if (entry.first == old) entry.first = replacement;
}

// Since errors end here, callers can restore their saved state with plain statements after the
// call.
bool RunGuarded(const std::function<void()>& code) {
  try {
    code();
    return true;
  } catch (const std::exception& e) {
    // The box shows at most 36 characters of the error's text; something thrown that isn't a
    // std::exception shows only the word Error.
    PromptMessage(QString::fromStdString(StepText()), "Error " + QString::fromUtf8(e.what()).left(36),
                  MessageBoxStop);
  } catch (...) {
    PromptMessage(QString::fromStdString(StepText()), QStringLiteral("Error"), MessageBoxStop);
  }
  return false;
}

void ForgetObject(HmiObject* object) {
  if (CurrentObject == object) CurrentObject = nullptr;
  for (TaskEntry& t : tasks)
    if (t.Objects) std::erase(*t.Objects, object);
  for (size_t i = 0; i < active.size();) {
    if (active[i].first == object) {
      active.erase(active.begin() + long(i));
      // Keeps the turn on the same entry: with rotation 3, erasing entry 1 moves that entry to 2.
      if (rotation > i) --rotation;
    } else {
      ++i;
    }
  }
}

// The task entry is disabled and not erased, because RunTasks may be walking the list by index at
// this moment. FormTaskPass returns at once for a null form.
void ForgetForm(HmiForm* form) {
  if (CurrentForm == form) CurrentForm = nullptr;
  if (pendingMenuForm == form) pendingMenuForm = nullptr;
  if (menuCommandForm == form) menuCommandForm = nullptr;
  // A key typed in a window that goes is nobody's.
  for (CycleInput* input : {&LiveInput, &LatchedInput})
    if (input->keyForm == form) CopyKey(CycleInput(), *input), input->keyForm = nullptr;
  if (MainHMIForm == form) MainHMIForm = nullptr;
  if (LastShownForm == form) LastShownForm = nullptr;
  // Its task stops, and its object list, which may go with the window's unit, is no longer walked.
  for (TaskEntry& t : tasks)
    if (t.Form == form) t.Form = nullptr, t.Objects = nullptr, t.Suspended = 1;
  std::erase_if(active, [form](auto& e) { return e.second == form; });
  // Several entries may have gone, so the turn starts again from the first group.
  rotation = 0;
}

void ShutdownEngine() {
  // Done through SetWakeTimer so that the stored period becomes 0 as well; with idleFirstCall set
  // again below, a later IdleStep starts the timer anew.
  SetWakeTimer(0);
  tasks.clear();
  active.clear();
  rotation = 0;
  CurrentForm = MainHMIForm = LastShownForm = nullptr;
  CurrentObject = nullptr;
  FirstPassFlag = ClosingPassFlag = SingleFormPass = QuitRequest = false;
  ApplicationRunning = ApplicationTerminated = false;
  LiveInput = LatchedInput = CycleInput();
  ProgramKeys.clear();
  AnyInput = false;
  Tick100 = Tick500 = 0;
  MenuCommandId = pendingMenuId = 0;
  pendingMenuForm = menuCommandForm = nullptr;
  MenuCommandCaption.clear();
  pendingMenuCaption.clear();
  menuDelay = 3;
  ticksStarted = false;
  tick100Accumulator = 0;
  idleFirstCall = true;
  ModalLoopProcedure = nullptr;
}
