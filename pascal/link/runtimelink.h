#pragma once
// The environment's side of the command link to the run-time: the operations its windows call to load
// and unload units, list them, start and stop the engine and the programs, change periods, move the
// run-time to another project folder and read its load errors. Each writes the link variables
// (linkvars.h), arguments first and trigger last; a waiting operation then polls, sleeping a
// millisecond between looks, until the run-time has reset the trigger or 1000 ms have passed, and goes
// on whatever happened (LastCommandTimedOut tells which). Each takes the link's turn (LinkTurn) for
// all its steps.
//
// Names and folders are UTF-8 here and Windows-1252 in the link variables.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t CommandTimeoutMs = 1000;

// The turn at the run-time's link. Every operation below holds it from its first write to the
// run-time's answer (or the end of its wait), so that no other program of the user's instance (the
// environment, a tool, a watcher) writes a request meanwhile and each answer read is the request's
// own. A caller holds one around several operations that must see one state of the run-time; turns
// nest on one thread, and the process's other threads wait for it as other programs do. Programs get
// the turn in the order they asked for it, so one that asks again at once after its turn waits behind
// the others. A program that ends gives it up by itself. One that has held it for LinkTurnWaitMs is taken to hang: the turn
// is refused, the operation writes nothing and ends as a command that timed out
// (LastCommandTimedOut), LinkTurnRefused tells why, and stderr says so. Inside a refused turn every
// turn is refused at once; after it, the next turns wait CommandTimeoutMs at most, until one is had.
inline constexpr uint32_t LinkTurnWaitMs = 5 * CommandTimeoutMs;
class LinkTurn {
 public:
  LinkTurn();
  // A turn tried for at most tryMs (no longer than LinkTurn() would wait), for a caller that tries
  // again later: not had, it is no refusal (nothing is said, and later turns wait as they would have).
  explicit LinkTurn(uint32_t tryMs);
  ~LinkTurn();
  LinkTurn(const LinkTurn&) = delete;
  LinkTurn& operator=(const LinkTurn&) = delete;
  explicit operator bool() const { return taken_; }

 private:
  LinkTurn(uint32_t waitMs, bool refusal);
  bool taken_;
};
// True when the last turn asked for was refused.
bool LinkTurnRefused();
// What a load says when its turn was refused (translated where it is shown).
inline constexpr const char* LinkBusyText = "Liaison au moteur CYCLOR tenue par un autre programme";

// Start-up of the environment's link: binds the twelve link variables and, in a turn, empties LNOMKPU
// and LERASEKPU and clears LKPUCOMMANDE (also when a run-time runs). False when the link table is
// unusable.
bool InitRuntimeLink();

// Waiting: remembers the time; true once more than 1000 ms have passed since (kept for
// LastCommandTimedOut).
void StartCommandTimeout();
bool CommandTimedOut();
bool LastCommandTimedOut();

// LCYCLOR reads "Chargé" or "Remote"; "Remote" only.
bool RuntimeConnected();
bool IsRemoteRuntime();
// Connected and remote: true. Connected: true when the run-time answers code 4 in time, or when the
// turn to ask it was refused (LCYCLOR is left). Otherwise false, and LCYCLOR is emptied so that later
// calls see the run-time as gone.
bool CheckRuntimeAlive();

// The commands (codes 1 to 12). Codes 1, 2, 3 and 11 are answered before the run-time does the work. A
// code left unanswered in the wait is withdrawn (LKPUCOMMANDE := 0): taken later, it would act on the
// arguments of the next request.
void StopRuntimeEngine();
void StartRuntimeEngine();
void UnloadRuntimeUnits();
bool IsRuntimeRunning();
bool IsProgramRunning(const std::string& name);
// When connected, waits until the run-time took it: an unknown program, which the run-time leaves
// pending, has it withdrawn after the wait. Not connected: written, no wait.
void SetProgramRunning(const std::string& name, bool run);
void SetRuntimeProjectFolder(const std::string& folder);
// The address of the unit's code in the run-time process, 0 when it is not loaded.
uint32_t GetProgramCodeAddress(const std::string& name);
bool IsProgramLoaded(const std::string& name);
// Code 12 for the whole program table in one request: library[i] tells whether the run-time holds its
// unit i as a library (loaded, not scanned), for the first min(unitCount, 255) units. A unit compiled
// again since it was loaded may have become a program or a library in its file meanwhile. False, with
// library empty, when the run-time gave no such answer: it left the code unanswered (a run-time that
// answers codes 1 to 11 only; LastCommandTimedOut, the request withdrawn), or answered for another
// number of units than unitCount (its table changed since it was listed).
bool HeldAsLibraries(size_t unitCount, std::vector<bool>& library);
// When connected: tells the run-time that a project file was saved.
void NotifyFileSaved(const std::string& fileName);
// Unloads every unit and loads those named in the list file of the run-time's project folder, then
// waits for the run-time to have done so. Its outcome, which the status line tells (TakeLoadRefusal):
// the run-time's load error, which names every unit of the list that did not load; RuntimeAbsentText
// when it did not take the request (which is withdrawn); LinkBusyText when the turn was refused; empty
// when all loaded, or when the load outlasted the wait.
std::string LoadRuntimeProgramList(const std::string& listFileName);

// After a compile: when connected, asks the run-time to load the unit named after the file (folder
// and extension dropped) and waits until it has; for MVARGLOB, then loads MVARGLOB.KPU into this
// process's own loader too (LoadGlobalsView, globalsview.h, which decides whether this program places
// its values). Load errors are read afterwards with GetLoadError.
void ReloadAfterCompile(const std::string& fileName);
// What a load says when the run-time does not answer (translated where it is shown).
inline constexpr const char* RuntimeAbsentText = "Moteur CYCLOR Absent";

// ReloadAfterCompile, then the text of a load that failed: for MVARGLOB this process's own load error
// (the run-time takes the globals with the next unit it loads); else, when a run-time was connected,
// RuntimeAbsentText when it did not answer in time, LinkBusyText when the turn was refused, or its load
// error. Empty when the unit was loaded or no run-time is connected.
std::string LoadCompiledUnit(const std::string& fileName);
// The load error of a task list that exists but cannot be read, followed by its name: nothing of it is
// loaded and nothing loaded before is unloaded.
inline constexpr const char* UnreadableListText = "File Not Readable ";

// A unit asked of the run-time for its own sake (dragged into the task window, a driver loaded after
// its tool): LoadCompiledUnit, where no run-time connected is a refusal as well, RuntimeAbsentText.
std::string LoadRuntimeUnit(const std::string& name);
// The refusal of the unit that LoadCompiledUnit or LoadRuntimeUnit loaded last, or of the list that
// LoadRuntimeProgramList loaded, given once: the load error that call
// returned, else the run-time's error text that names the unit ("NAME: ...") once the run-time has
// published it, as a program does in its first scan (a driver whose port another driver holds). Empty
// while there is none. The watch ends with the next LoadCompiledUnit, and once the unit has had time for
// its first scan: its period and one command timeout after the load.
std::string TakeLoadRefusal();
// Asks the run-time to unload the unit named after the file; when connected, waits until it has taken
// the request.
void RequestUnitErase(const std::string& fileName);
// Period request: LNOMKPU := name, then LFORCETICK := ms; waits until a connected run-time has
// served it, and withdraws it (LFORCETICK := 0) when it has not.
void SetProgramPeriod(const std::string& name, int32_t ms);
// Asks for the units of the run-time's program table one index after the other and appends their
// names, until the first empty answer or a wait that times out (its stale answer is not taken).
void ListLoadedUnits(std::vector<std::string>& list);

std::string GetLoadError();
// The unit whose cycle call holds the connected run-time's scan (LSCANHELD); empty while its scan moves
// or no run-time is connected.
std::string ScanHeldUnit();
// What the run-time and the environment say while that unit holds the scan, with the way out (the
// run-time must be stopped; nothing loads until then), translated.
std::string ScanHeldText(const std::string& unit);
// LREFRESH counts the changes of the run-time's set of units, so that every reader (the environment's
// task window, a watcher beside it) sees each change, and none takes one from another. True when the
// count moved since this process last looked (since InitRuntimeLink at first).
bool TakeRefreshFlag();
// One change more: made by the run-time after each change, and by the environment for its own window.
void SetRefreshFlag();

// The unit file <ProjectFolder>/name, else <ModulesFolder>/name: true when it is a library unit, with
// its stored period (below 1 gives 10) in period. False when the file is found in neither folder or
// is no readable unit file.
bool ReadKpuHeader(const std::string& fileName, int32_t& period);
