#pragma once
// The state the environment's main window shares with its editor windows: the grid slots and the
// active grids, the program window slots, which kind of window is active, the one-pass requests that
// the main window's commands publish for the active editor, and the edit-state flags the editors
// publish back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class LadderView;
class GrafcetView;
class TColMemo;

constexpr int GridSlotCount = 5;
constexpr int ProgramSlotCount = 4;

// Slot n (1 to 5) is index n - 1; empty until the window of that slot creates its grid.
extern LadderView* LadderGrids[GridSlotCount];
extern GrafcetView* GrafcetGrids[GridSlotCount];
// The grid of the active ladder / grafcet window, the target of the tools; nullptr when none.
extern LadderView* CurrentLadder;
extern GrafcetView* CurrentGrafcet;

// Program windows "Prog1" to "Prog4": a slot in use holds a program; the one to open is handed over
// ("" for New), and the window that already holds it reloads it at the Open request.
extern uint8_t ProgramSlotInUse[ProgramSlotCount];
extern std::string ProgramToOpen;
// The program of the active program window, without extension.
extern std::string CurrentProgramName;
// The source editor of the active text window (a program window or the global-variable editor): the
// target of printing and search; nullptr when none.
extern TColMemo* ActiveCodeEditor;
// The source editor whose program the debugger holds at a line; nullptr when none.
extern TColMemo* StoppedEditor;

// Which kind of window is active; recomputed or set every pass.
extern bool LadderWindowActive;
extern bool GrafcetWindowActive;
extern bool ProgramWindowActive;
extern bool GlobalsEditorActive;
extern bool ModuleEditorActive;
extern bool CrossReferenceActive;

// Set by the close box, the menu command 15, Alt+Q and SIGTERM/SIGINT/SIGHUP. The main window's pass
// announces it and the editor windows, whose tasks run after it, may clear it to refuse; still set on
// the main window's next pass, the program closes.
extern bool PendingQuitRequest;
// Set with PendingQuitRequest by the language choice: the program starts again once it has ended. A quit
// refused (an editor kept its work) forgets it: the main window clears it in each pass with no quit
// asked. Left as it is by ResetEditorState: the program's end takes it (FreeChangeLangForm).
extern bool RestartAfterQuit;

// When the session ends (SIGTERM, SIGHUP), every editor family writes what is modified to its backup files,
// never over the user's files: each registers its saver under its name at its start.
void SetSessionEndSaver(const std::string& family, std::function<void()> saver);
void SaveForSessionEnd();

// One window per file: each editor family tells which file of a unit (the unit's folder and name without
// extension) one of its windows other than the one given holds -- its name, as "Counter.Pas" -- or ""
// when none does; each registers under its name at its start. A save under a new name asks them first.
using UnitFileHolder = std::function<std::string(const std::string& unit, const void* window)>;
void SetUnitFileHolder(const std::string& family, UnitFileHolder holder);
std::string UnitFileHeldElsewhere(const std::string& unit, const void* window);

// One-pass requests: set by the main window's commands, consumed by the active editor in the same pass.
extern bool NewRequest, OpenRequest, SaveRequest, SaveAsRequest;
extern bool CompileRequest, CompileLoadRequest;
extern bool CutRequest, CopyRequest, PasteRequest, UndoRequest;
extern bool FindRequest, ReplaceRequest;

// What the edit commands may do now, published by the active editor (the main window computes them
// for ladder and grafcet windows).
extern bool CanCut, CanCopy, CanPaste, CanUndo;

// Set after a save that created a file, a rename or an import: the project tree is rebuilt.
extern bool ProjectTreeChanged;
// Set while printing or preparing a print preview.
extern bool Printing;
// The main window's "VisuDyn" switch: the global-variable editor shows live values.
extern bool GlobalsLiveValues;
// The function module picked for the ladder's block tool.
extern std::string ChosenModuleName;
// The module the module editor "EMF" edits; set before showing it.
extern std::string CurrentModuleName;
// The units the executable builder appends: filled by the engine status window with the units loaded
// in the run-time.
extern std::vector<std::string> BuilderUnitList;

// The run-time as the main window found it in its last pass: gone (none holds the run-time's instance
// mark and answers on the link, and none answers from elsewhere), and a count of its turns -- one went,
// or another came -- that the windows showing the run-time's state compare with the one they showed.
extern bool RuntimeGone;
extern uint32_t RuntimeTurns;

// Every flag and slot back to its initial state (tests, and the program's end).
void ResetEditorState();
