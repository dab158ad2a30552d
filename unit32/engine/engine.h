#pragma once
// The form engine's state and cycle: the current form and object, the step text, the input of the cycle,
// the time bases, the task list walked every idle step and the active run-time components.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "unit32/engine/keychord.h"

class HmiForm;
class HmiObject;
class QPoint;

using ObjectList = std::vector<HmiObject*>;
using HandlerList = std::vector<std::function<void()>>;
using TaskProcedure = std::function<void()>;

// The form and object on which the run-time API acts; the engine sets them before every handler,
// task and component call.
extern HmiForm* CurrentForm;
extern HmiObject* CurrentObject;
extern HmiForm* MainHMIForm;
extern HmiForm* LastShownForm;

// Names the engine's current step (at most 30 characters); the caption of the box of an error that no
// handler caught.
const std::string& StepText();
void SetStepText(std::string_view text);
extern const char* const SystemStepText;  // " Kalvero-Pascal System"

extern bool FirstPassFlag;    // the current form runs its first pass
extern bool ClosingPassFlag;  // the program is ending and runs its last pass
extern bool SingleFormPass;   // one form's task runs by itself, outside the cycle
extern bool QuitRequest;      // set when the main form is closed
extern bool ApplicationRunning;     // the application loop has started
extern bool ApplicationTerminated;  // the closing pass has run: the loops end
extern bool DesignMode;             // forms are being designed: the trend chart leaves the mouse alone

// Input of the cycle: live values written by the toolkit's event handling, latched once per cycle. The
// key belongs to the window it was typed in: the handlers of that window, and of the window that holds
// it (the main window's, for a key typed in one of its child windows), see it; in the passes of other
// windows the key fields read 0. A window that never takes the keyboard sees the keys of every window,
// and the main window sees its program keys (ProgramKeys) typed in any window.
struct CycleInput {
  bool leftDown = false;
  bool leftUp = false;
  bool leftDoubleClick = false;
  bool rightDown = false;
  bool rightUp = false;
  int16_t keyCode = 0;  // virtual-key code of the last key down, -1 after a key up, 0 none
  uint8_t keyChar = 0;  // the last character typed (Windows-1252)
  bool ctrl = false;    // Ctrl and Alt were down at the last key event (a key still to be latched: at its down)
  bool alt = false;
  bool keyUpNext = false;  // the key went up before its down was latched: the -1 waits for the next cycle
  HmiForm* keyForm = nullptr;  // the window the key was typed in; none: every window's
};
extern CycleInput LiveInput;
extern CycleInput LatchedInput;
// The key latched in this cycle is that one.
bool KeyTyped(const KeyChord& key);
// The key latched in this cycle came with Ctrl and without Alt: a Ctrl chord, not a character typed
// with AltGr, which some keyboards give as Ctrl+Alt.
bool CtrlChordTyped();
// The main window's keys that act from every window of the program (its commands New, Open, Save and
// Quit): its handlers see them wherever they are typed, except in a window that gives the same key a
// meaning of its own (HmiForm::OwnKeys), where the key acts alone.
extern std::vector<KeyChord> ProgramKeys;
// The mouse position of the last mouse message a form dispatched, in its client area's coordinates
// (scrolling included).
extern int FormMouseX;
extern int FormMouseY;
extern bool AnyInput;
extern int Tick100;
extern int Tick500;

// The menu command of this cycle (0: none); form code may reset it to consume it. The handlers of the
// window whose menu it came from see it, the other windows' handlers a 0 (every window's, for a
// command of no window).
extern uint16_t MenuCommandId;
extern std::string MenuCommandCaption;
// A menu item of the source window was clicked: the command reaches form code on the fourth idle step
// after it.
void RecordMenuCommand(const std::string& caption, uint16_t id, HmiForm* source = nullptr);

// Which build of the engine runs: the workbench (Kalbench and Cyclor) or a configuration tool.
enum class EngineVariant { Workbench, ConfigurationTool };
void SetEngineVariant(EngineVariant variant);
EngineVariant GetEngineVariant();

// Task list: one task per form unit, walked in registration order.
struct TaskEntry {
  std::string Name;  // upper case, at most 80 characters
  TaskProcedure Procedure;
  HmiForm* Form = nullptr;
  ObjectList* Objects = nullptr;
  int32_t RunTime = 0;  // microseconds the last call took
  uint8_t Suspended = 0;
};
void RegisterTask(const std::string& name, ObjectList& objects, TaskProcedure procedure, HmiForm* form);
std::vector<TaskEntry>& Tasks();
TaskEntry* FindTask(const std::string& name);

// Binds a handler to the object of that name on the form; a name that matches no object binds nothing.
void BindObjectEvent(ObjectList& objects, HandlerList& handlers, HmiForm* form, const std::string& name,
                     std::function<void()> handler, int eventMode);
// The task procedure body of every form unit: runs the handlers whose event test holds.
void FormTaskPass(HmiForm* form, const ObjectList& objects);
// One pass of a hidden form's task outside the cycle, with the form current (a window builds its
// controls so at start-up); the caller's current form is restored.
void HiddenFormPass(HmiForm* form, const ObjectList& objects);
bool EventTest(HmiObject* object);
// Between these, the handlers that are running wait (for a program) while the cycle turns: the cycle
// does not run them again inside their own wait.
void BeginHandlerWait();
void EndHandlerWait();

// The cycle.
void RunTasks();
void RunActiveObjects();
void IdleStep();
void SetWakeTimer(int periodMs);  // 0 stops it
void LatchCycleInput();
// The time bases of the cycle: true when 100 ms (500 ms) have passed since the last tick.
bool Compute100msTick();
bool Compute500msTick();
// The closing pass of one form (when it hides), unless it never ran.
void RunFormTask(const std::string& formName);
// The procedure that each turn of the modal loop runs (the modal form's task); empty when none.
extern TaskProcedure ModalLoopProcedure;
uint64_t GetMicroseconds();

// The engine's list of active run-time components, in load order.
void AddActiveObject(HmiObject* object, HmiForm* form);
const std::vector<std::pair<HmiObject*, HmiForm*>>& ActiveObjects();
void ReplaceActiveObject(HmiObject* old, HmiObject* replacement);

// Runs a piece of form code; an error escaping it is shown in a message box captioned with the step text,
// and the program goes on. False when an error was caught.
bool RunGuarded(const std::function<void()>& code);

// Program end: drops every task and active object and resets the cycle (the form units free their forms).
void ShutdownEngine();

// Removes an object that is being destroyed from every list of the engine.
void ForgetObject(HmiObject* object);
void ForgetForm(HmiForm* form);
