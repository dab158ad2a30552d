#include "runtime/commandthread.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <optional>

#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "pascal/scan/heldcall.h"
#include "pascal/scan/scanengine.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/startup.h"
#include "runtime/statusview.h"
#include "runtime/filenames.h"
#include "unit32/bonus/localthread.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/timer/raptimer.h"

namespace {

constexpr int TurnMs = 10;
constexpr int TimeCritical = 6;

std::string Utf8(const std::string& ansi) { return platform::ansiToUtf8(ansi); }

// The last load's error, and the units refused for the globals' layout until they load again.
void PublishLoadError() { SetLinkText(LERRORLOAD, platform::utf8ToAnsi(LoadErrorNamingRefusals())); }

// A load that failed is said once on stderr, with every unit it could not load.
void TellLoadError() {
  if (LastLoadError.empty()) return;
  std::fprintf(stderr, "cyclor: %s\n", LastLoadError.c_str());
  std::fflush(stderr);
}

void Changed() {
  RefreshStatusWindow();
  SetRefreshFlag();
}

// Runs a change of the program table with the engine suspended, then starts the engine (also one
// that was stopped). A tick stuck in a program leaves the table untouched.
template <class Change>
void WithEngineSuspended(const std::string& name, Change change) {
  if (SuspendEngine())
    change();
  else
    LastLoadError = "Scan Engine Busy " + name;
  Changed();
  StartEngine();
}

void ServeLoad(const std::string& request) {
  if (!SameAnsiText(request, GlobalVarUnit)) {
    std::string name = Utf8(request);
    WithEngineSuspended(name, [&] { LoadUnit(name + ".Kpu"); });
    PublishLoadError();
    TellLoadError();
  }
  SetLinkText(LCHARGEKPU, "");
}

void ServeUnload(const std::string& request) {
  std::string name = Utf8(request);
  WithEngineSuspended(name, [&] { UnloadUnit(name); });
  PublishLoadError();
  SetLinkText(LERASEKPU, "");
}

void ServeList(int32_t index) {
  SetLinkText(LKPULOADED, platform::utf8ToAnsi(UnitNameAt(index)));
  SetLinkInt(LKPUNUMBER, -1);
}

void Acknowledge() { SetLinkInt(LKPUCOMMANDE, CmdNone); }

TProgRun* NamedProgram() { return FindProgram(Utf8(LinkText(LNOMKPU))); }

// Enters the folder; the absolute path of the folder entered, empty when it cannot be entered.
std::string EnterFolder(const std::string& folder) {
  char entered[PATH_MAX];
  if (folder.empty() || chdir(folder.c_str()) != 0 || !getcwd(entered, sizeof entered)) return "";
  return entered;
}

// Command 7: the folder becomes the current folder and the run-time's project folder; a folder that
// cannot be entered leaves the run-time in its previous one.
void MoveProjectFolder() {
  if (std::string entered = EnterFolder(platform::resolvePath(Utf8(LinkText(LNOMKPU)))); !entered.empty())
    RuntimeProjectFolder = entered;
  else
    EnterFolder(RuntimeProjectFolder);
  ProjectFolder = RuntimeProjectFolder;
}

// A list that names no bare file name or cannot be read is refused, and a scan held by a program
// keeps the units from being unloaded: then nothing changes and the load error says why.
void LoadProgramList() {
  std::string list = Utf8(LinkText(LNOMKPU));
  std::vector<std::string> names;
  if (!IsBareFileName(list))
    LastLoadError = "File Not Found " + list;
  else if (ReadTaskListOrSay(ProjectFolder, list, names) && UnloadAll()) {
    ForgetRefusedUnits();  // the units of another list are not asked for any more
    LoadUnitsNamingFailures(names);
  }
  PublishLoadError();
  TellLoadError();
  Changed();
}

// Code 12 for the whole table: how each unit is held, in the order the list request names them.
void AnswerLibraryFlags() {
  const std::vector<TProgRun*>& table = ProgramTable();
  std::string flags;
  for (size_t i = 0; i < table.size() && i < LibraryFlagsMax; ++i) flags += table[i]->IsLibrary ? '1' : '0';
  SetLinkText(LNOMKPU, flags);
  SetLinkInt(LAUX, int32_t(table.size()));
}

bool IsServedCommand(int32_t code) {
  return (code >= CmdStopEngine && code <= CmdFileSaved) || code == CmdLoadProgramList || code == CmdIsLibraryLoaded;
}

void ServeCommand(int32_t code) {
  switch (code) {
    case CmdStopEngine:
      Acknowledge();
      StopScanTimer();
      RefreshStatusWindow();
      break;
    case CmdStartEngine:
      Acknowledge();
      StartEngine();
      RefreshStatusWindow();
      break;
    case CmdUnloadAll:
      Acknowledge();
      if (UnloadAll()) ForgetRefusedUnits();
      Changed();
      break;
    case CmdIsEngineRunning:
      SetLinkText(LNOMKPU, IsEngineRunning() ? "Run" : "Stop");
      Acknowledge();
      break;
    case CmdIsProgramRunning:
      if (TProgRun* p = NamedProgram()) SetLinkText(LNOMKPU, p->State == 0 ? "Run" : "Stop");
      Acknowledge();
      break;
    case CmdSetProgramRunning:
      // An unknown program leaves the command pending: it is tried again every turn.
      if (TProgRun* p = NamedProgram()) {
        p->State = uint8_t(LinkInt(LAUX));
        Acknowledge();
        RefreshStatusWindow();
      }
      break;
    case CmdSetProjectFolder:
      MoveProjectFolder();
      Acknowledge();
      RefreshStatusWindow();
      break;
    case CmdGetCodeAddress: {
      TProgRun* p = NamedProgram();
      SetLinkInt(LAUX, p ? int32_t(uint32_t(reinterpret_cast<uintptr_t>(p->CodeBlock))) : 0);
      Acknowledge();
      break;
    }
    case CmdIsProgramLoaded:
      SetLinkInt(LAUX, NamedProgram() ? 1 : 0);
      Acknowledge();
      break;
    case CmdIsLibraryLoaded:
      if (LinkText(LNOMKPU).empty()) {
        AnswerLibraryFlags();
      } else {
        TProgRun* p = NamedProgram();
        SetLinkInt(LAUX, p && p->IsLibrary ? 1 : 0);
      }
      Acknowledge();
      break;
    case CmdFileSaved:
      // Nothing to do on a saved file; answered so that the environment does not wait in vain.
      Acknowledge();
      break;
    case CmdLoadProgramList:
      Acknowledge();
      LoadProgramList();
      break;
  }
}

// Said once, in the log and the status window: without real-time priority the 1 ms tick is late or
// missed whenever the machine is busy. The README tells how to grant it.
void TellWhenWithoutRealTime() {
  static bool told = false;
  if (told || !TimerRealTimeRefused()) return;
  told = true;
  std::fprintf(stderr, "cyclor: %s\n",
               TranslateUtf8("Le moteur tourne sans priorité temps réel : des cycles de 1 ms peuvent être "
                             "manqués (voir le README)").c_str());
  std::fflush(stderr);
  RefreshStatusWindow();  // and in the status window, for a user who never sees the log
}

// A unit whose cycle call holds the scan is named in LSCANHELD (for the environment) as long as it
// holds it, said once on stderr, and shown in the status window until the scan moves again.
void WatchTheScan() {
  static std::string told;
  const std::string held = WatchHeldCall(platform::monotonicMs());
  SetLinkText(LSCANHELD, platform::utf8ToAnsi(held));
  if (held == told) return;
  told = held;
  if (!held.empty()) {
    std::fprintf(stderr, "cyclor: %s\n", ScanHeldText(held).c_str());
    std::fflush(stderr);
  }
  RefreshStatusWindow();
}

void ServePeriod(const std::string& name, int32_t ms) {
  ChangeProgramPeriod(Utf8(name), ms);
  SetLinkInt(LFORCETICK, 0);
  RefreshStatusWindow();
}

}  // namespace

void CommandTurn() {
  SetLinkText(LCYCLOR, RuntimeLoadedStatus);
  TellWhenWithoutRealTime();
  RetryStatusWindow();
  WatchTheScan();
  if (std::string fault = TakeRunError(); !fault.empty()) {
    LastLoadError = fault;  // a program stopped by a fault: the run-time's error text
    RefreshStatusWindow();
  }
  PublishLoadError();
  int32_t code = LinkInt(LKPUCOMMANDE);
  if (std::string load = LinkText(LCHARGEKPU); !load.empty())
    ServeLoad(load);
  else if (std::string erase = LinkText(LERASEKPU); !erase.empty())
    ServeUnload(erase);
  else if (int32_t index = LinkInt(LKPUNUMBER); index > -1)
    ServeList(index);
  else if (IsServedCommand(code))
    ServeCommand(code);
  else if (int32_t ms = LinkInt(LFORCETICK); ms != 0 && !LinkText(LNOMKPU).empty())
    ServePeriod(LinkText(LNOMKPU), ms);  // read after the period, which is written after the name
}

namespace {

std::optional<CyclorCommandLine> startupPrograms;

}  // namespace

void CommandLoop() {
  if (startupPrograms) {
    LoadStartupPrograms(*startupPrograms);
    startupPrograms.reset();
    PublishLoadError();  // in the link before LCYCLOR says the run-time is there: a reader takes both
    TellLoadError();
    RefreshStatusWindow();
  }
  while (LocalThreadSleep(TurnMs)) CommandTurn();
}

void StartCommandThread(const CyclorCommandLine* startup) {
  if (startup) startupPrograms = *startup;
  CreateLocalThread(CommandLoop, TimeCritical);
  ResumeLocalThread(CommandLoop);
}

void StopCommandThread() { FreeLocalThread(CommandLoop); }
