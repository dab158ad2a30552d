#pragma once
// Debugging in a program window: the code lines of the window's last compilation, breakpoints set from
// the editor's gutter and planted in the run-time, the window's link in the debugger's chain of break
// callbacks, the stop shown in the editor, the keys F7, F8 and F9, and the value of the word under the
// mouse while the run-time is held.
//
// Threads: the break callback runs on the debugger's thread. It answers from the window's own copy of
// the line table, under the window's lock, and posts what the stop changes on screen (marks, caret,
// the window to the front, the key panel) to the user-interface thread. Everything else runs on the
// user-interface thread.
//
// Breakpoints are planted only while the line table is that of the code the run-time holds: after a
// compilation that the run-time loaded, at the code address it reported. A byte saved under a
// breakpoint goes back only where the run-time still holds that code (same code address) and the
// breakpoint byte is still there.
#include <QPointer>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "editors/source/colmemo.h"
#include "pascal/compiler/debuginfo.h"
#include "pascal/debugger/debugformat.h"
#include "pascal/debugger/debugger.h"

class Compiler;
class HmiForm;

class ProgramDebug {
 public:
  // showsRegisters: a register name under the mouse shows the register (the first window only).
  explicit ProgramDebug(bool showsRegisters) : showsRegisters_(showsRegisters) {}
  ProgramDebug(const ProgramDebug&) = delete;
  ProgramDebug& operator=(const ProgramDebug&) = delete;

  // The window's first pass: the window's callback goes first in the debugger's chain, before the one
  // installed so far.
  void Install(TColMemo* editor, HmiForm* form);
  // The program ends: the chain is dropped.
  void Uninstall();

  // A compilation of the unit begins: planted breakpoints are lifted, every mark dropped, and a stop in
  // this window's code runs on. Nothing matches the run-time's code until the next Refresh.
  void Disarm(const std::string& unitName);
  // After a successful compilation: its line table and variables. Breakpoints may be set when loaded
  // (the run-time was asked to load it) and the run-time holds the unit.
  void Refresh(const Compiler& compilation, const std::string& unitName, bool loaded);
  // The window closes or the program quits: while attached, breakpoints are lifted, marks dropped and a
  // held run-time thread runs on.
  void Release();

  // Every cycle while the editor has the focus and the debugger is attached: F7, F8 and F9, then the
  // hint of the word under the mouse.
  void KeysAndHint();
  // Every cycle of the window: once the run-time is gone (RuntimeGone), so is its code. The stop shown
  // here, with the key panel, and the breakpoints go, and none is set until a compilation is loaded
  // again; the code lines stay.
  void FollowRuntime();

  // The text of the last hint shown; empty when none.
  const QString& Hint() const { return hint_; }
  // The value of a variable (upper-case name) at the line where the run-time stopped: a variable of
  // the unit in its scope or a built-in variable, read in the run-time; else a global of the
  // environment's loader, read in the shared image; else empty.
  std::string ValueText(const std::string& upperName);
  bool Armed();
  // A breakpoint of this window is in the run-time's code.
  bool Planted();

 private:
  struct CodeLine {
    int32_t line = 0;          // in the compiler's numbering
    bool planted = false;      // a breakpoint byte is in the run-time's code
    uint8_t savedByte = 0;     // the code byte it replaced
  };

  bool BreakCallback(uint32_t address, uint8_t& savedByte, bool& keepBreakpoint, bool& inUnit, bool show);
  bool Toggle(int line, bool set);
  void ShowStop(int32_t offset, uint64_t generation);
  void LiftPlanted();
  std::string GlobalValue(const std::string& upperName);

  const bool showsRegisters_;
  QPointer<TColMemo> editor_;
  QPointer<HmiForm> form_;
  bool installed_ = false;
  uint32_t runtimeTurn_ = 0;  // RuntimeTurns last followed
  BreakCallbackFn previous_;
  std::string unitName_;  // upper case, without folder or extension
  DebugVarList vars_;
  RecordTypes types_;
  QString hint_;

  // Shared with the debugger's thread.
  std::mutex lock_;
  bool armed_ = false;
  uint32_t codeBase_ = 0;
  int32_t lowest_ = 0, highest_ = 0;
  std::map<int32_t, CodeLine> lines_;  // the first statement of each line, by code offset
  int32_t stopLine_ = 0;
  uint64_t generation_ = 0;  // counts the disarms: a stop posted before one is not shown after it
};
