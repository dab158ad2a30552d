#include "pascal/link/runtimelink.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "pascal/link/linkvars.h"
#include "pascal/loader/loader.h"
#include "pascal/scan/heldcall.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projecttext.h"

namespace {

uint32_t timeoutStart = 0;
bool lastTimedOut = false;
uint8_t refreshSeen = 0;  // LREFRESH as this process last took it

// The unit LoadCompiledUnit loaded last, while its refusal may still come.
struct LoadWatch {
  bool active = false;
  std::string unit;     // upper case
  std::string refusal;  // the load error the load request gave
  uint32_t since = 0;   // the load, in monotonic ms
  uint32_t patience = 0;
} loadWatch;

std::string Ansi(const std::string& utf8) { return platform::utf8ToAnsi(utf8); }

// Sleeps between looks while request() still holds.
template <class Pending>
void WaitWhile(Pending request) {
  StartCommandTimeout();
  while (request() && !CommandTimedOut()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WaitCommandDone() {
  WaitWhile([] { return LinkInt(LKPUCOMMANDE) != CmdNone; });
}

// Writes the command code after its arguments and waits until the run-time has reset it.
void SendCommand(LinkCommand code) {
  SetLinkInt(LKPUCOMMANDE, code);
  WaitCommandDone();
}

bool AnswerIsRun() { return LinkText(LNOMKPU) == "Run"; }

// The run-time's error text about a program of that name: "NAME: ...".
bool NamesUnit(const std::string& error, const std::string& unit) {
  return error.size() > unit.size() + 2 && SameAnsiText(std::string_view(error).substr(0, unit.size()), unit) &&
         error.compare(unit.size(), 2, ": ") == 0;
}

std::string LoadRefusal(const std::string& fileName, bool connected) {
  if (SameAnsiText(FileNameNoExt(fileName), GlobalVarUnit)) return LastLoadError;
  if (!connected) return "";
  return LastCommandTimedOut() ? RuntimeAbsentText : GetLoadError();
}

// A refusal known at once, for the status line (TakeLoadRefusal).
void WatchRefusal(const std::string& unit, const std::string& refusal) {
  loadWatch = {!refusal.empty(), unit, refusal, platform::monotonicMs(), 0};
}

}  // namespace

bool InitRuntimeLink() {
  if (!OpenLinkTable()) return false;
  bool bound = BindRuntimeLinkVariables();
  SetLinkText(LNOMKPU, "");
  SetLinkText(LERASEKPU, "");
  SetLinkInt(LKPUCOMMANDE, CmdNone);
  if (LREFRESH) refreshSeen = __atomic_load_n(LREFRESH, __ATOMIC_ACQUIRE);
  return bound;
}

void StartCommandTimeout() { timeoutStart = platform::monotonicMs(); }

bool CommandTimedOut() {
  uint32_t elapsed = platform::monotonicMs() - timeoutStart;
  lastTimedOut = elapsed > CommandTimeoutMs;
  return lastTimedOut;
}

bool LastCommandTimedOut() { return lastTimedOut; }

bool RuntimeConnected() {
  std::string status = LinkText(LCYCLOR);
  return status == RuntimeLoadedStatus || status == RemoteRuntimeStatus;
}

bool IsRemoteRuntime() { return LinkText(LCYCLOR) == RemoteRuntimeStatus; }

bool CheckRuntimeAlive() {
  bool alive = false;
  if (RuntimeConnected()) {
    if (IsRemoteRuntime()) return true;
    IsRuntimeRunning();
    alive = !LastCommandTimedOut();
  }
  if (!alive) SetLinkText(LCYCLOR, "");
  return alive;
}

void StopRuntimeEngine() { SendCommand(CmdStopEngine); }
void StartRuntimeEngine() { SendCommand(CmdStartEngine); }
void UnloadRuntimeUnits() { SendCommand(CmdUnloadAll); }

bool IsRuntimeRunning() {
  SendCommand(CmdIsEngineRunning);
  return AnswerIsRun();
}

bool IsProgramRunning(const std::string& name) {
  SetLinkText(LNOMKPU, Ansi(name));
  SendCommand(CmdIsProgramRunning);
  return AnswerIsRun();
}

void SetProgramRunning(const std::string& name, bool run) {
  SetLinkText(LNOMKPU, Ansi(name));
  SetLinkInt(LAUX, run ? 0 : 1);
  SetLinkInt(LKPUCOMMANDE, CmdSetProgramRunning);
}

void SetRuntimeProjectFolder(const std::string& folder) {
  SetLinkText(LNOMKPU, Ansi(folder));
  SendCommand(CmdSetProjectFolder);
}

uint32_t GetProgramCodeAddress(const std::string& name) {
  SetLinkText(LNOMKPU, Ansi(name));
  SendCommand(CmdGetCodeAddress);
  return uint32_t(LinkInt(LAUX));
}

bool IsProgramLoaded(const std::string& name) {
  SetLinkText(LNOMKPU, Ansi(name));
  SetLinkInt(LAUX, 0);
  SendCommand(CmdIsProgramLoaded);
  return LinkInt(LAUX) == 1;
}

bool HeldAsLibraries(size_t unitCount, std::vector<bool>& library) {
  library.clear();
  SetLinkText(LNOMKPU, "");  // no name: every unit of the table
  SetLinkInt(LAUX, 0);
  SendCommand(CmdIsLibraryLoaded);
  if (LastCommandTimedOut()) {
    SetLinkInt(LKPUCOMMANDE, CmdNone);  // withdraw the request nobody answered
    return false;
  }
  const std::string flags = LinkText(LNOMKPU);
  if (size_t(LinkInt(LAUX)) != unitCount || flags.size() != std::min<size_t>(unitCount, LibraryFlagsMax) ||
      flags.find_first_not_of("01") != std::string::npos)
    return false;
  for (char flag : flags) library.push_back(flag == '1');
  return true;
}

void NotifyFileSaved(const std::string& fileName) {
  if (!RuntimeConnected()) return;
  SetLinkText(LNOMKPU, Ansi(fileName));
  SendCommand(CmdFileSaved);
}

// The run-time loads the whole list in the turn that takes the command, which it answers first: its
// answer to the next request comes once the list is loaded.
std::string LoadRuntimeProgramList(const std::string& listFileName) {
  SetLinkText(LNOMKPU, Ansi(listFileName));
  SendCommand(CmdLoadProgramList);
  std::string outcome;
  if (LastCommandTimedOut()) {
    SetLinkInt(LKPUCOMMANDE, CmdNone);  // withdraw the request nobody answered
    outcome = RuntimeAbsentText;
  } else if (IsRuntimeRunning(); !LastCommandTimedOut()) {
    outcome = GetLoadError();
  }
  WatchRefusal("", outcome);
  return outcome;
}

void ReloadAfterCompile(const std::string& fileName) {
  std::string name = FileNameNoExt(fileName);
  if (RuntimeConnected()) {
    SetLinkText(LCHARGEKPU, Ansi(name));
    WaitWhile([] { return !LinkText(LCHARGEKPU).empty(); });
  }
  if (SameAnsiText(name, GlobalVarUnit)) LoadUnit(std::string(GlobalVarUnit) + ".KPU");
}

std::string LoadCompiledUnit(const std::string& fileName) {
  const bool connected = RuntimeConnected();
  ReloadAfterCompile(fileName);
  const std::string refusal = LoadRefusal(fileName, connected);
  const std::string unit = AnsiUpperCase(FileNameNoExt(fileName));
  int32_t period = 10;
  const bool library = ReadKpuHeader(unit + ".KPU", period);
  // A program that the run-time took may still be refused in its first scan.
  const bool scanned = connected && refusal.empty() && !library && unit != GlobalVarUnit;
  loadWatch = {!refusal.empty() || scanned, unit, refusal, platform::monotonicMs(),
               scanned ? uint32_t(period) + CommandTimeoutMs : 0};
  return refusal;
}

std::string LoadRuntimeUnit(const std::string& name) {
  if (RuntimeConnected()) return LoadCompiledUnit(name);
  WatchRefusal(AnsiUpperCase(FileNameNoExt(name)), RuntimeAbsentText);
  return RuntimeAbsentText;
}

std::string TakeLoadRefusal() {
  if (!loadWatch.active) return "";
  std::string refusal = loadWatch.refusal;
  if (refusal.empty()) {
    if (std::string error = GetLoadError(); NamesUnit(error, loadWatch.unit)) refusal = std::move(error);
    else if (platform::monotonicMs() - loadWatch.since <= loadWatch.patience) return "";
  }
  loadWatch.active = false;
  return refusal;
}

void RequestUnitErase(const std::string& fileName) { SetLinkText(LERASEKPU, Ansi(FileNameNoExt(fileName))); }

// LNOMKPU keeps the last name or answer, so the period is what triggers the request: the name goes
// first. The wait keeps the next command's name or answer from taking the place of this one's.
void SetProgramPeriod(const std::string& name, int32_t ms) {
  SetLinkText(LNOMKPU, Ansi(name));
  SetLinkInt(LFORCETICK, ms);
  if (RuntimeConnected()) WaitWhile([] { return LinkInt(LFORCETICK) != 0; });
}

void ListLoadedUnits(std::vector<std::string>& list) {
  for (int32_t i = 0;; ++i) {
    SetLinkInt(LKPUNUMBER, i);
    WaitWhile([] { return LinkInt(LKPUNUMBER) != -1; });
    if (LastCommandTimedOut()) {
      SetLinkInt(LKPUNUMBER, -1);  // withdraw the request nobody answered
      return;
    }
    std::string name = LinkText(LKPULOADED);
    if (name.empty()) return;
    list.push_back(platform::ansiToUtf8(name));
  }
}

std::string GetLoadError() { return platform::ansiToUtf8(LinkText(LERRORLOAD)); }

std::string ScanHeldUnit() { return RuntimeConnected() ? platform::ansiToUtf8(LinkText(LSCANHELD)) : ""; }

std::string ScanHeldText(const std::string& unit) {
  return TranslateFilled("Cycle de %1 bloqué depuis plus de %2 ms : aucun programme n'est scruté. Le moteur "
                         "d'exécution doit être arrêté ; rien ne peut être chargé d'ici là",
                         {unit, std::to_string(HeldCallLimitMs)});
}

bool TakeRefreshFlag() {
  if (!LREFRESH) return false;
  const uint8_t count = __atomic_load_n(LREFRESH, __ATOMIC_ACQUIRE);
  const bool moved = count != refreshSeen;
  refreshSeen = count;
  return moved;
}

// The run-time and the environment count at the same time: the increment is one atomic step.
void SetRefreshFlag() {
  if (LREFRESH) __atomic_fetch_add(LREFRESH, uint8_t(1), __ATOMIC_ACQ_REL);
}
