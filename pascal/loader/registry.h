#pragma once
// The loader's own view of the registries: a journal that records every change a load makes, so
// that a unit that fails to link leaves the registries exactly as they were.
#include <optional>
#include <string>
#include <vector>

#include "pascal/loader/loader.h"

class RegistryJournal {
 public:
  // From construction on, every registration and drop is recorded until Commit or Rollback. One
  // journal at a time.
  RegistryJournal();
  ~RegistryJournal();  // rolls back unless committed
  void Commit();
  void Rollback();

  // Called by the registries before they change the entry of a name.
  static void NoteVar(const std::string& name, const TVarRun* before);
  static void NoteFunc(const std::string& name, const TFuncRun* before);

 private:
  struct Change {
    bool isVar;
    std::string name;
    std::optional<TVarRun> var;
    std::optional<TFuncRun> func;
  };
  std::vector<Change> changes_;
  bool open_ = true;
};

// Registers the built-in variable of that name again when a unit that had replaced it goes away.
void RestoreBuiltinVar(const std::string& name);
// Registers the built-in variables of program's system unit under their upper-case names (compiled
// code writes every name in upper case, the table keeps some in mixed case).
void RegisterBuiltinVars(BuiltinProgram program);
void RegisterBuiltinVar(const BuiltinEntry& entry);
