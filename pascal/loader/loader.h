#pragma once
// The unit loader and linker. It reads compiled units (.KPU), places their data, links their code by
// name against the built-in system unit and the units already loaded (loading the units they use),
// runs their init entry and records each unit in the program table that the scan engine walks. The
// data of the global-variable unit MVARGLOB lives in the shared image KALVEROPLC32 from byte 1, for
// every process of the system.
//
// One loader serves both builds. In the i386 run-time it places, links and runs units. In an x86-64
// program (the environment) it places and registers everything the same way -- MVARGLOB's variables
// and initial values land in the shared image and every name resolves through FindRunVar -- but it
// runs no unit code: init, main-block, closing-pass and final entries are not called there.
//
// Units are files <ProjectFolder>/<name>, else <ModulesFolder>/<name> (unit32/project/projectfolder.h),
// each served from the running program's appended archive first. A typical use:
//
//   InitLoader();                       // once: built-in slots and the shared image
//   ProjectFolder = folder;
//   if (!LoadUnit("PROG.KPU")) report(LastLoadError);
//   TProgRun* p = FindProgram("PROG");  // p->CycleEntry: the main block
//   TVarRun* v = FindRunVar("COUNTER"); // v->Address: its storage
//   UnloadUnit("PROG");                 // closing pass, final entry, memory released
//
// Threads: loads and unloads run on one thread at a time (the run-time's command thread, a test).
// The scan engine's timer thread walks ActiveList(); every change of the program table happens while
// the engine is suspended: LoadUnit and UnloadAll suspend a running engine themselves, callers of
// UnloadUnit and ReloadUnits suspend it around the call.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pascal/kpu/usedglobals.h"
#include "pascal/machine/execmem.h"
#include "pascal/sysunit/builtin_table.h"

// One registered variable: an exported variable of a loaded unit or a built-in variable.
struct TVarRun {
  std::string Name;      // as the unit file writes it (upper case); built-ins upper-cased too
  uint8_t VarType = 0;   // Pascal type code
  uint8_t* Address = nullptr;
  int32_t Low = 0, High = 0;
  uint8_t ElemType = 18;  // element type code; 18 for non-arrays
  int32_t ElemSize = 0;
  std::string UnitName;  // upper case; "KPSYSTEM" for built-ins
};

// One registered routine: an exported routine of a loaded unit, a built-in routine or a helper.
struct TFuncRun {
  std::string Name;           // upper case
  void* SlotAddress = nullptr;  // the routine's 4-byte call slot
  std::string UnitName;       // upper case; empty for built-ins
};

// One loaded unit.
struct TProgRun {
  std::string Name;  // upper case, without folder or extension
  double Stamp = 0;  // compile time from the file header
  const void* CycleEntry = nullptr;  // nullptr: none
  const void* FinalEntry = nullptr;
  uint8_t* CodeBlock = nullptr;
  int32_t CodeSize = 0;
  uint8_t* DataBlock = nullptr;  // MVARGLOB: the shared image + 1
  int32_t DataSize = 0;
  std::atomic<uint8_t> State{0};  // 0 running, 1 stopped
  std::vector<std::string> UsedUnits;  // upper case
  bool IsLibrary = false;
  std::atomic<int32_t> Period{10};  // ms between calls
  // The scan engine's fields: the tick keeps them; others change them only while it is suspended.
  int32_t Counter = 0;
  uint32_t Scans = 0;  // cycle calls so far
  uint8_t FirstPass = 1;
  uint8_t Bt100Latch = 0;

  // The loader's own: the unit's memory, its names that are not exported, and the slots of its
  // exported routines (upper case), through which the units that use it link.
  uint8_t* Block = nullptr;
  size_t BlockSize = 0;
  std::unordered_map<std::string, uint8_t*> PrivateVars, PrivateRoutines;  // routines: their slots
  std::unordered_map<std::string, uint8_t*> ExportedRoutines;
};

// Text of the last load or link error, in UTF-8; empty when the last load succeeded. At most
// MaxErrorCharacters characters, as the run-time's error texts (the link variable that carries them holds
// one Windows-1252 byte a character).
inline constexpr size_t MaxErrorCharacters = 255;
extern std::string LastLoadError;
// When set (the default), loading MVARGLOB writes its initial values into the shared image and a
// library's main block runs once at load. The environment clears it when a run-time already runs, so
// that loading MVARGLOB keeps the live values. A load of MVARGLOB that places its values (the
// run-time's always, the environment's with this flag set) makes its stamp the image's layout stamp
// (pascal/machine/sharedimage.h).
extern bool InitValuesFlag;

// Start-up: registers the built-in variables, routines and helpers of `program`'s system unit with a
// call slot per routine, maps the shared image, and lets the built-ins GETKPUVALUE, SETKPUVALUE,
// GETKPUADDR, GETKPUTYPE and GETVARLEN reach the variables by name (unit32/varkpu/varkpu.h, which
// the program starts with InitVarKpu). Later calls do nothing.
void InitLoader(BuiltinProgram program = BuiltinProgram::Cyclor);

// The time the unit code that a load or an unload runs (init entry, a library's main block, closing
// pass, final entry) has to return. Past it the call is ended as a fault with a "Time-out" text: a
// load then fails with it, an unload still removes the unit and reports it as the run-time's error.
inline constexpr uint32_t UnitEntryLimitMs = 1000;

// At most this many units are loaded at once: each takes a memory block of its own, of which there are
// MaxExecBlocks, and the built-in routines' call slots take one. A load past it fails with "Out of
// Memory <name>".
inline constexpr size_t MaxLoadedUnits = MaxExecBlocks - 1;

// Loads the unit file `name` (a file name with its extension, any letter case); true when
// LastLoadError is empty afterwards. A unit already loaded with the same compile time is left as it
// is; with another compile time the loaded copy and every unit that uses it are unloaded first. A
// unit that fails leaves nothing behind but the error text. A unit using MVARGLOB whose record of the
// globals it reached (<name>.KPG beside its file, pascal/kpu/usedglobals.h) declares one otherwise
// than the MVARGLOB loaded is refused: "TANK: Global Variables Changed LEVEL, MODE". A name holding a
// control character is refused ("File Not Found"): no file name holds one. A file that cannot be opened because the process
// has no descriptor left gives "Too Many Open Files <name>".
bool LoadUnit(const std::string& name);
// Unloads the unit and, first, every loaded unit that uses it; each non-library unit gets its closing
// pass (END_PROG set) before its final entry. The unit's former index, -1 when it was not loaded.
int UnloadUnit(const std::string& name);
// Unloads every unit, with a running engine suspended around it. False, with "Scan Engine Busy" the
// load error, when a tick held by a unit keeps the engine from being suspended: nothing is unloaded.
bool UnloadAll();
// Loads <name>.KPU for every name, in order. Afterwards LastLoadError names every unit that did not
// load, each with its error ("MIXER: Variable Not Found BLINKS; TANK: File Not Found TANK.KPU"), empty
// when all did.
void LoadUnitsNamingFailures(const std::vector<std::string>& names);
// Unloads everything, then loads `name` followed by every non-library unit that was loaded. The
// globals keep their values: MVARGLOB writes the initial values only of the variables that are new or
// changed their place, size or type. Afterwards LastLoadError names every unit that did not load
// again, as LoadUnitsNamingFailures does.
void ReloadUnits(const std::string& name);

// The loaded unit of that name (folder and extension cut at the first dot, any case), or nullptr.
TProgRun* FindProgram(const std::string& name);
int IndexOfProgram(const std::string& name);
// The data block of the loaded unit of that name, or nullptr; unlike FindProgram, safe on any thread
// while units load and unload (the debugger's stub asks from its own).
uint8_t* FindDataBlock(const std::string& name);
// True when the size bytes from address lie within the code or within the data of one loaded unit.
// Safe on any thread like FindDataBlock; a unit unloaded meanwhile has its block freed only after the
// free hooks of AddExecBlockFreeHook (pascal/machine/execmem.h) returned.
bool InUnitMemory(uint32_t address, size_t size);
bool IsLoadedWithStamp(const std::string& name, double stamp);
// The compile time in the header of <name>.kpu, looked for as LoadUnit looks; 0 when missing.
double ReadKpuStamp(const std::string& name);
// The name of the i-th unit of the program table; empty past the end.
std::string UnitNameAt(int index);

// The unit file of the MVARGLOB loaded, as read (its code left out): its stamp, variables and record
// types; nullptr while none is loaded.
const KpuUnit* LoadedGlobals();

// The units refused for the globals' layout stay named until a load of them is tried again (compiled
// again, it passes): LastLoadError followed by each of their refusals that it does not hold already.
// The run-time says this text as its load error. ForgetRefusedUnits drops them (all units unloaded
// by request, another task list).
std::string LoadErrorNamingRefusals();
void ForgetRefusedUnits();

// Loaded units in load order, and the non-library ones among them that the scan engine calls.
const std::vector<TProgRun*>& ProgramTable();
const std::vector<TProgRun*>& ActiveList();
// A number that changes whenever a unit is loaded or unloaded, for caches of registered names.
uint32_t LoaderGeneration();

// Registries. A key "NAME UNIT" looks for NAME of that unit first, then for NAME alone. Variable
// names compare exactly, routine names without regard to case.
TVarRun* FindRunVar(const std::string& key);
TFuncRun* FindRunFunc(const std::string& key);
// A variable name has one entry: the last registration wins. A unit cannot replace a built-in
// routine: registering a routine under a built-in's name does nothing.
void RegisterRunVar(const std::string& name, uint8_t* address, uint8_t type, uint8_t elemType, int32_t low,
                    int32_t high, int32_t elemSize, const std::string& unitName);
void RegisterRunFunc(const std::string& name, void* slotAddress, const std::string& unitName);
void DropUnitVars(const std::string& unitName);
void DropUnitRoutines(const std::string& unitName);

// External routines (STDCALL DLL entries of units): the system's own libraries are implemented in C++
// and registered here by library file name (compared without regard to case) and entry name; any other
// library is a shared object loaded from the disk (nativelibs.cpp says where it is looked for).
void RegisterNativeRoutine(const std::string& library, const std::string& routine, void* address);
// Makes the registered routines of library a stand-in: at the library's first use, a library of that
// name installed in the program folder or for the system's dynamic linker replaces them. Which one
// serves is written to the standard error, the stand-in named by description.
void RegisterStandInLibrary(const std::string& library, const std::string& description);
// The address of routine in library; nullptr with LastLoadError set when either is not found:
// "<library> Not Found [<reason>]", "<routine> Not Found".
void* ResolveExternalRoutine(const std::string& library, const std::string& routine);

// The shared image: maps it (creating it zero-filled); fills it with 0.
bool OpenSharedVars();
void ClearSharedVars();

// How the loader reaches the scan engine, which installs this at its start-up (scan/scanengine.h).
// Without it nothing is suspended and no timer is started.
struct LoaderEngineLink {
  // Suspends a started engine that is not paused already (suspended := true, and resume follows).
  // False when a running tick did not finish in time: then nothing may change.
  bool (*suspend)(bool& suspended) = nullptr;
  void (*resume)() = nullptr;
  void (*unitRecorded)() = nullptr;  // a non-library unit joined ActiveList: start the timer if needed
};
void SetLoaderEngineLink(const LoaderEngineLink& link);

// A program whose call faulted (in the scan, a closing pass, CALLTASK ...): it is stopped (State 1)
// and "NAME: text" becomes the run-time's error text. Any thread.
void ReportProgramFault(TProgRun& program, const std::string& text);
// A failure that leaves the program running (a driver's port that does not open): "NAME: text" of the
// program being scanned on this thread, else the text alone, becomes the run-time's error text, and is
// returned.
std::string ReportProgramError(const std::string& text);
// The program whose cycle entry the scan engine is calling on this thread, or whose closing pass and
// final entry an unload is running; nullptr outside such a call. Native libraries tell by it whose call
// it is, and by its Scans a routine called in consecutive scans from one called again after a pause.
TProgRun* ScanningProgram();
void SetScanningProgram(TProgRun* program);

// The last program fault, empty when none happened since the previous call.
std::string TakeRunError();
