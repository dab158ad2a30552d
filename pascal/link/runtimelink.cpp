#include "pascal/link/runtimelink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "pascal/link/globalsview.h"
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

std::recursive_timed_mutex threadsTurn;  // the process's threads in turn for the link's turn
int turnDepth = 0;                       // turns nested on the thread that holds threadsTurn
bool turnRefused = false;
thread_local int refusedOpen = 0;  // refused turns still open on this thread: those inside them are too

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

// Writes the command code after its arguments and waits until the run-time has reset it. A code left
// unanswered is withdrawn: taken later, it would act on the arguments of the next request.
void SendCommand(LinkCommand code) {
  SetLinkInt(LKPUCOMMANDE, code);
  WaitCommandDone();
  if (LastCommandTimedOut()) SetLinkInt(LKPUCOMMANDE, CmdNone);
}

// Within a turn: asks the run-time to load unit name and waits until it has emptied the request.
void RequestLoad(const std::string& name) {
  SetLinkText(LCHARGEKPU, Ansi(name));
  WaitWhile([] { return !LinkText(LCHARGEKPU).empty(); });
}

// The globals are loaded into this process's own loader as well, so that it resolves the new variables.
void LoadGlobalsHere(const std::string& name) {
  if (SameAnsiText(name, GlobalVarUnit)) LoadGlobalsView();
}

bool AnswerIsRun() { return LinkText(LNOMKPU) == "Run"; }

// The run-time's error text about a program of that name: "NAME: ...".
bool NamesUnit(const std::string& error, const std::string& unit) {
  return error.size() > unit.size() + 2 && SameAnsiText(std::string_view(error).substr(0, unit.size()), unit) &&
         error.compare(unit.size(), 2, ": ") == 0;
}

// A refusal known at once, for the status line (TakeLoadRefusal).
void WatchRefusal(const std::string& unit, const std::string& refusal) {
  loadWatch = {!refusal.empty(), unit, refusal, platform::monotonicMs(), 0};
}

}  // namespace

// Once a turn was refused, the program holding it is taken to hang on: the next turns wait for it no
// longer than a command waits for the run-time, until one is had again.
static uint32_t DefaultTurnWaitMs() { return turnRefused ? CommandTimeoutMs : LinkTurnWaitMs; }

LinkTurn::LinkTurn() : LinkTurn(DefaultTurnWaitMs(), true) {}

LinkTurn::LinkTurn(uint32_t tryMs) : LinkTurn(std::min(tryMs, DefaultTurnWaitMs()), false) {}

LinkTurn::LinkTurn(uint32_t waitMs, bool refusal) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(waitMs);
  taken_ = refusedOpen == 0 && threadsTurn.try_lock_until(deadline);
  if (taken_ && turnDepth == 0) {
    const auto left = std::max(milliseconds(0), ceil<milliseconds>(deadline - steady_clock::now()));
    taken_ = TakeLinkTurn(uint32_t(left.count()));
    if (!taken_) threadsTurn.unlock();
  }
  if (taken_) {
    if (turnDepth++ == 0) turnRefused = false;
    return;
  }
  if (refusedOpen++ == 0 && refusal && !turnRefused) {
    std::fprintf(stderr, "kplc: %s\n", TranslateUtf8(LinkBusyText).c_str());
    std::fflush(stderr);
  }
  if (!refusal) return;
  turnRefused = true;
  lastTimedOut = true;
}

LinkTurn::~LinkTurn() {
  if (!taken_) {
    --refusedOpen;
    return;
  }
  if (--turnDepth == 0) GiveLinkTurn();
  threadsTurn.unlock();
}

bool LinkTurnRefused() { return turnRefused; }

bool InitRuntimeLink() {
  if (!OpenLinkTable()) return false;
  bool bound = BindRuntimeLinkVariables();
  // What a program that ended in the middle of a request left; never another's request in progress.
  if (LinkTurn turn; turn) {
    SetLinkText(LNOMKPU, "");
    SetLinkText(LERASEKPU, "");
    SetLinkInt(LKPUCOMMANDE, CmdNone);
  }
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
    if (LinkTurnRefused()) return true;  // unasked: the program holding the link commands it still
    alive = !LastCommandTimedOut();
  }
  if (!alive) SetLinkText(LCYCLOR, "");
  return alive;
}

void StopRuntimeEngine() {
  if (LinkTurn turn; turn) SendCommand(CmdStopEngine);
}

void StartRuntimeEngine() {
  if (LinkTurn turn; turn) SendCommand(CmdStartEngine);
}

void UnloadRuntimeUnits() {
  if (LinkTurn turn; turn) SendCommand(CmdUnloadAll);
}

bool IsRuntimeRunning() {
  LinkTurn turn;
  if (!turn) return false;
  SendCommand(CmdIsEngineRunning);
  return AnswerIsRun();
}

bool IsProgramRunning(const std::string& name) {
  LinkTurn turn;
  if (!turn) return false;
  SetLinkText(LNOMKPU, Ansi(name));
  SendCommand(CmdIsProgramRunning);
  return AnswerIsRun();
}

void SetProgramRunning(const std::string& name, bool run) {
  LinkTurn turn;
  if (!turn) return;
  SetLinkText(LNOMKPU, Ansi(name));
  SetLinkInt(LAUX, run ? 0 : 1);
  if (RuntimeConnected()) SendCommand(CmdSetProgramRunning);
  else SetLinkInt(LKPUCOMMANDE, CmdSetProgramRunning);
}

void SetRuntimeProjectFolder(const std::string& folder) {
  LinkTurn turn;
  if (!turn) return;
  SetLinkText(LNOMKPU, Ansi(folder));
  SendCommand(CmdSetProjectFolder);
}

uint32_t GetProgramCodeAddress(const std::string& name) {
  LinkTurn turn;
  if (!turn) return 0;
  SetLinkText(LNOMKPU, Ansi(name));
  SendCommand(CmdGetCodeAddress);
  return uint32_t(LinkInt(LAUX));
}

bool IsProgramLoaded(const std::string& name) {
  LinkTurn turn;
  if (!turn) return false;
  SetLinkText(LNOMKPU, Ansi(name));
  SetLinkInt(LAUX, 0);
  SendCommand(CmdIsProgramLoaded);
  return LinkInt(LAUX) == 1;
}

bool HeldAsLibraries(size_t unitCount, std::vector<bool>& library) {
  library.clear();
  LinkTurn turn;
  if (!turn) return false;
  SetLinkText(LNOMKPU, "");  // no name: every unit of the table
  SetLinkInt(LAUX, 0);
  SendCommand(CmdIsLibraryLoaded);
  if (LastCommandTimedOut()) return false;
  const std::string flags = LinkText(LNOMKPU);
  if (size_t(LinkInt(LAUX)) != unitCount || flags.size() != std::min<size_t>(unitCount, LibraryFlagsMax) ||
      flags.find_first_not_of("01") != std::string::npos)
    return false;
  for (char flag : flags) library.push_back(flag == '1');
  return true;
}

void NotifyFileSaved(const std::string& fileName) {
  if (!RuntimeConnected()) return;
  LinkTurn turn;
  if (!turn) return;
  SetLinkText(LNOMKPU, Ansi(fileName));
  SendCommand(CmdFileSaved);
}

// The run-time loads the whole list in the turn that takes the command, which it answers first: its
// answer to the next request comes once the list is loaded, and its load error is then the list's.
std::string LoadRuntimeProgramList(const std::string& listFileName) {
  std::string outcome;
  if (LinkTurn turn; !turn) {
    outcome = LinkBusyText;
  } else {
    SetLinkText(LNOMKPU, Ansi(listFileName));
    SendCommand(CmdLoadProgramList);
    if (LastCommandTimedOut()) outcome = RuntimeAbsentText;
    else if (IsRuntimeRunning(); !LastCommandTimedOut()) outcome = GetLoadError();
  }
  WatchRefusal("", outcome);
  return outcome;
}

void ReloadAfterCompile(const std::string& fileName) {
  const std::string name = FileNameNoExt(fileName);
  if (RuntimeConnected()) {
    if (LinkTurn turn; turn) RequestLoad(name);
  }
  LoadGlobalsHere(name);
}

std::string LoadCompiledUnit(const std::string& fileName) {
  const std::string name = FileNameNoExt(fileName);
  std::string refusal;
  const bool connected = RuntimeConnected();
  if (connected) {
    LinkTurn turn;  // the load and the error it left, with no other program's load between
    if (!turn) refusal = LinkBusyText;
    else if (RequestLoad(name); LastCommandTimedOut()) refusal = RuntimeAbsentText;
    else refusal = GetLoadError();
  }
  LoadGlobalsHere(name);
  // The globals: this process's own load error (the run-time takes them with the next unit it loads).
  if (SameAnsiText(name, GlobalVarUnit)) refusal = LastLoadError;
  const std::string unit = AnsiUpperCase(name);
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

void RequestUnitErase(const std::string& fileName) {
  LinkTurn turn;
  if (!turn) return;
  SetLinkText(LERASEKPU, Ansi(FileNameNoExt(fileName)));
  if (RuntimeConnected()) WaitWhile([] { return !LinkText(LERASEKPU).empty(); });
}

// LNOMKPU keeps the last name or answer, so the period is what triggers the request: the name goes
// first. The wait keeps the next command's name or answer from taking the place of this one's; a
// period left untaken is withdrawn, as it would be applied to the name of the next request.
void SetProgramPeriod(const std::string& name, int32_t ms) {
  LinkTurn turn;
  if (!turn) return;
  SetLinkText(LNOMKPU, Ansi(name));
  SetLinkInt(LFORCETICK, ms);
  if (!RuntimeConnected()) return;
  WaitWhile([] { return LinkInt(LFORCETICK) != 0; });
  if (LastCommandTimedOut()) SetLinkInt(LFORCETICK, 0);
}

void ListLoadedUnits(std::vector<std::string>& list) {
  LinkTurn turn;
  if (!turn) return;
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
