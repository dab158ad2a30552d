#include "editors/source/window/programdebug.h"

#include <algorithm>

#include <QCursor>
#include <QMdiSubWindow>
#include <QToolTip>
#include <set>
#include <system_error>
#include <vector>

#include "editors/source/debugpanel.h"
#include "pascal/compiler/compiler.h"
#include "pascal/debugger/stoppedvalue.h"
#include "pascal/kpu/typecodes.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/loadedvars/liveglobals.h"
#include "unit32/project/editorstate.h"

namespace {

constexpr int16_t KeyF7 = 118, KeyF8 = 119, KeyF9 = 120;

}  // namespace

void ProgramDebug::Install(TColMemo* editor, HmiForm* form) {
  editor_ = editor;
  form_ = form;
  if (installed_) return;
  installed_ = true;
  std::lock_guard g(lock_);  // the debugger's thread reads previous_ under the lock
  previous_ = SetBreakCallback([this](uint32_t address, uint8_t& savedByte, bool& keep, bool& inUnit, bool show) {
    return BreakCallback(address, savedByte, keep, inUnit, show);
  });
}

void ProgramDebug::Uninstall() {
  std::lock_guard g(lock_);
  installed_ = false;
  previous_ = nullptr;
  armed_ = false;
  lines_.clear();
  ++generation_;
}

bool ProgramDebug::Armed() {
  std::lock_guard g(lock_);
  return armed_;
}

bool ProgramDebug::Planted() {
  std::lock_guard g(lock_);
  return std::any_of(lines_.begin(), lines_.end(), [](const auto& entry) { return entry.second.planted; });
}

bool ProgramDebug::BreakCallback(uint32_t address, uint8_t& savedByte, bool& keep, bool& inUnit, bool show) {
  BreakCallbackFn previous;
  {
    std::lock_guard g(lock_);
    keep = false;
    inUnit = armed_ && address >= codeBase_ + uint32_t(lowest_) && address < codeBase_ + uint32_t(highest_);
    if (inUnit) {
      auto found = lines_.find(int32_t(address - codeBase_));
      if (found != lines_.end()) {
        const CodeLine& line = found->second;
        keep = line.planted;
        if (keep) savedByte = line.savedByte;
        if (show) {
          stopLine_ = line.line;
          const int32_t offset = found->first;
          const uint64_t generation = generation_;
          QMetaObject::invokeMethod(
              editor_.data(), [this, offset, generation] { ShowStop(offset, generation); }, Qt::QueuedConnection);
        }
        return true;
      }
    }
    previous = previous_;
  }
  if (!inUnit && previous) return previous(address, savedByte, keep, inUnit, show);
  return false;
}

// On the user-interface thread: the line of the stop gets the execution mark and the caret, the window
// comes to the front and the key panel shows above the editor.
void ProgramDebug::ShowStop(int32_t offset, uint64_t generation) {
  {
    std::lock_guard g(lock_);
    if (generation != generation_) return;
  }
  TColMemo* editor = editor_;
  if (!editor) return;
  editor->ClearExecLine();
  if (form_ && qobject_cast<QMdiSubWindow*>(form_->parentWidget()))
    ShowChildForm(form_->Name());
  else if (form_ && form_->isVisible())
    form_->raise();  // a window of its own
  for (int line = editor->LineCount(); line >= 1; --line) {
    if (!editor->IsCodeLine(line) || editor->GetLineCodeOffset(line) != offset) continue;
    editor->MarkExecLine(line);
    editor->setCursorPosition(line - 1, 0);
    break;
  }
  StoppedEditor = editor;
  ShowDebugPanel(*editor);
}

bool ProgramDebug::Toggle(int line, bool set) {
  TColMemo* editor = editor_;
  if (!editor) return false;
  const int32_t offset = editor->GetLineCodeOffset(line);
  if (!set) {
    uint32_t address = 0;
    uint8_t saved = 0;
    bool planted = false;
    {
      std::lock_guard g(lock_);
      auto found = lines_.find(offset);
      if (found != lines_.end() && found->second.planted) {
        planted = true;
        found->second.planted = false;
        address = codeBase_ + uint32_t(offset);
        saved = found->second.savedByte;
      }
    }
    uint8_t now = 0;
    uint64_t cursor = address;
    LinkTurn turn;  // no other program reloads the unit between the look at its code and the clearing
    if (planted && Debugging && GetProgramCodeAddress(unitName_) == address - uint32_t(offset) &&
        ReadDebuggeeMemory(cursor, 1, &now) && now == BreakpointOpcode) {
      try {
        ClearBreakpoint(address, saved);
      } catch (const std::system_error&) {
        // The run-time went away: its code went with it.
      }
    }
    return true;
  }

  // No run-time runs, the line table is that of code the run-time does not run (a compilation it did
  // not load), or the run-time cannot be reached: the status line says why no breakpoint is set.
  auto refuse = [](const char* why) {
    ShowStatusText(TranslateUtf8(why));
    return false;
  };
  const char* const NoRuntime = "Point d'arrêt impossible : aucun Moteur Temps Réel ne tourne";
  const char* const NotLoaded =
      "Point d'arrêt impossible : faites d'abord Compiler et Charger dans Moteur Temps Réel";
  const char* const NoAnswer = "Point d'arrêt impossible : le Moteur Temps Réel ne répond pas";
  uint32_t base = 0;
  {
    std::lock_guard g(lock_);
    if (armed_ && lines_.count(offset)) base = codeBase_;
  }
  if (base == 0) return refuse(RuntimeConnected() ? NotLoaded : NoRuntime);
  // AttachDebugger's wait for the run-time's answer is bounded.
  if (!Debugging && !AttachDebugger()) return refuse(NoAnswer);
  LinkTurn turn;  // no other program reloads the unit between the look at its code and the planting
  if (!turn) return refuse(LinkBusyText);
  if (GetProgramCodeAddress(unitName_) != base) return refuse(NotLoaded);  // the run-time holds other code now
  // The original byte is recorded before the breakpoint is planted: the running program may reach it
  // at once, and its stop must find the byte to run the instruction with.
  const uint32_t address = base + uint32_t(offset);
  uint64_t cursor = address;
  uint8_t saved = 0;
  if (!ReadDebuggeeMemory(cursor, 1, &saved)) return refuse(NoAnswer);
  {
    std::lock_guard g(lock_);
    CodeLine& code = lines_[offset];
    code.planted = true;
    code.savedByte = saved;
  }
  try {
    SetBreakpoint(address);
  } catch (const std::system_error&) {
    {
      std::lock_guard g(lock_);
      lines_[offset].planted = false;
    }
    return refuse(NoAnswer);
  }
  editor->SetLineSavedByte(line, saved);
  return true;
}

void ProgramDebug::LiftPlanted() {
  std::vector<std::pair<uint32_t, uint8_t>> planted;
  uint32_t base;
  {
    std::lock_guard g(lock_);
    base = codeBase_;
    for (auto& [offset, line] : lines_) {
      if (!line.planted) continue;
      planted.emplace_back(codeBase_ + uint32_t(offset), line.savedByte);
      line.planted = false;
    }
  }
  if (planted.empty() || !Debugging) return;
  LinkTurn turn;  // no other program reloads the unit between the look at its code and the clearing
  if (GetProgramCodeAddress(unitName_) != base) return;
  for (auto [address, saved] : planted) {
    uint8_t now = 0;
    uint64_t cursor = address;
    if (!ReadDebuggeeMemory(cursor, 1, &now) || now != BreakpointOpcode) continue;
    try {
      ClearBreakpoint(address, saved);
    } catch (const std::system_error&) {
      return;
    }
  }
}

void ProgramDebug::Disarm(const std::string& unitName) {
  unitName_ = unitName;
  LiftPlanted();
  {
    std::lock_guard g(lock_);
    armed_ = false;
    codeBase_ = 0;
    lowest_ = highest_ = 0;
    lines_.clear();
    ++generation_;
  }
  if (editor_) {
    editor_->ClearLineMarks();
    editor_->CodeBase = 0;
  }
  // The run-time cannot load new code while its thread is held in this program.
  if (StoppedEditor && StoppedEditor == editor_.data()) {
    StoppedEditor = nullptr;
    if (Stopped) {
      TraceMode = StepOverMode = false;
      RunMode = true;
      ResumeEvent.Set();
    }
  }
}

void ProgramDebug::Refresh(const Compiler& compilation, const std::string& unitName, bool loaded) {
  unitName_ = unitName;
  FreeDebugVars(vars_);
  vars_ = compilation.debugVarTable;
  types_ = RecordTypesOf(compilation);
  TColMemo* editor = editor_;
  if (!editor) return;
  editor->ClearLineMarks();
  uint32_t base = 0;
  if (loaded && RuntimeConnected()) {
    LinkTurn turn;  // the address of the unit asked about, not of one loaded in between
    if (IsProgramLoaded(unitName)) base = GetProgramCodeAddress(unitName);
  }
  std::map<int32_t, CodeLine> lines;
  // A line of several statements is marked at its first: its breakpoint goes there, and only there does
  // a step stop on that line. A stop at another of its statements would hold the program on a line
  // the editor cannot show.
  std::set<int32_t> marked;
  for (const DebugLine& entry : compilation.debugLineTable) {
    if (!marked.insert(entry.line).second) continue;
    lines[entry.offset].line = entry.line;
    editor->SetLineCodeOffset(entry.line, entry.offset);
    editor->MarkCodeLine(entry.line);
    editor->SetLineSavedByte(entry.line, 0);
  }
  editor->CodeBase = int32_t(base);
  editor->BreakpointCallback = [this](int line, bool set) { return Toggle(line, set); };
  std::lock_guard g(lock_);
  armed_ = base != 0 && !lines.empty();
  codeBase_ = base;
  lowest_ = lines.empty() ? 0 : compilation.debugLineTable.front().offset;
  highest_ = int32_t(compilation.code.size());
  lines_ = std::move(lines);
  ++generation_;
}

void ProgramDebug::Release() {
  if (!Debugging) return;
  RunMode = true;
  TraceMode = StepOverMode = false;
  LiftPlanted();
  {
    std::lock_guard g(lock_);
    armed_ = false;
    lowest_ = highest_ = 0;
    lines_.clear();
    ++generation_;
  }
  if (editor_) editor_->ClearLineMarks();
  if (StoppedEditor && StoppedEditor == editor_.data()) StoppedEditor = nullptr;
  ResumeEvent.Set();
}

void ProgramDebug::FollowRuntime() {
  if (runtimeTurn_ == RuntimeTurns) return;
  runtimeTurn_ = RuntimeTurns;
  if (!RuntimeGone) return;
  {
    std::lock_guard g(lock_);
    armed_ = false;
    codeBase_ = 0;
    for (auto& [offset, line] : lines_) line.planted = false;
    ++generation_;  // a stop posted before is not shown
  }
  if (editor_) {
    editor_->ClearRunMarks();
    editor_->CodeBase = 0;
  }
  if (StoppedEditor && StoppedEditor == editor_.data()) {
    StoppedEditor = nullptr;
    CloseDebugPanel();  // its keys have nothing left to run
  }
}

void ProgramDebug::KeysAndHint() {
  if (!Debugging) return;
  const int16_t key = LatchedInput.keyCode;
  if (key == KeyF7 || key == KeyF8 || key == KeyF9) {
    TraceMode = key == KeyF7;
    RunMode = key == KeyF9;
    StepOverMode = key == KeyF8;
    if (editor_) editor_->ClearExecLine();
    ResumeEvent.Set();
    CloseDebugPanel();
    LatchedInput.keyCode = 0;
  }

  TColMemo* editor = editor_;
  if (!Stopped || !editor) return;
  const QPoint at = editor->viewport()->mapFromGlobal(QCursor::pos());
  if (!editor->viewport()->rect().contains(at)) return;
  const QString word = editor->WordUnderMouse();
  if (word.isEmpty()) return;
  const std::string upper = word.toUpper().toStdString();
  std::string text = upper;
  if (!showsRegisters_ || !FormatRegister(text)) text = word.toStdString() + " = " + ValueText(upper);
  const QString hint = QString::fromStdString(text);
  if (hint == hint_) return;
  hint_ = hint;
  QToolTip::showText(QCursor::pos(), hint_, editor);
}

std::string ProgramDebug::ValueText(const std::string& upperName) {
  int32_t stopLine;
  {
    std::lock_guard g(lock_);
    stopLine = stopLine_;
  }
  if (std::optional<std::string> value = StoppedValue(vars_, stopLine, upperName, unitName_, types_)) return *value;
  if (std::optional<std::string> value = BuiltinValue(upperName)) return *value;
  return GlobalValue(upperName);
}

// A global of the project, read in this process's own mapping of the shared variable image.
std::string ProgramDebug::GlobalValue(const std::string& upperName) {
  const TVarRun* var = FindLiveVar(upperName);
  if (!var && FindRunVar(upperName)) return TranslateUtf8(UnavailableValueText);  // another compile's layout
  if (!var || !var->Address) return "";
  TVarDeb deb;
  deb.type = pt::ValueType(var->VarType, var->ElemType);  // a record of one field shows as its field
  deb.low = var->Low;
  deb.high = var->High;
  deb.elemType = var->ElemType;
  deb.elemSize = var->ElemSize;
  uint64_t cursor = uintptr_t(var->Address);
  return FormatDebugVar(cursor, deb.type, deb, false, {});
}
