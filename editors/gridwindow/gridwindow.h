#pragma once
// What the ladder and grafcet editor windows share: whether a window is the active one, the backup of
// a modified diagram every five minutes on the engine clock, and the save question when a window
// closes or the program is about to quit.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"

// The form is its frame's current MDI child (without a frame: the active window).
bool FormIsActive(HmiForm* form);

// "<folder>/<file name cut at its first dot>.BAK": Pump.old.Lad is backed up as Pump.BAK. The path
// resolver makes it the file that a save's ".Bak" copy is, whatever the case on disk.
std::string GridBackupPath(const std::string& fileName);

// Writes the grid's image to its backup file; the grid's file name, modified flag and diagram stay as
// they are. Nothing for a grid without file name (blanks and tabs around it ignored).
bool WriteGridBackup(const std::string& fileName, const std::string& image);

// The time since the window was shown or last backed up, on the engine clock.
class BackupTimer {
 public:
  static constexpr uint32_t IntervalMs = 300000;
  void Restart();
  // True, restarting the time, once the interval has passed.
  bool Due();

 private:
  uint32_t since_ = 0;
};

// The pass of a window that hides (closing) or of the program's quit (PendingQuitRequest or the
// closing pass), with a modified grid: asks "Voulez vous sauvegarder ?" under the file name cut at its
// first dot. True when the work may go: saved, or No. A save that failed or was cancelled keeps the
// work: the window stays open (a closing form refuses to hide) and the quit is abandoned.
bool ConfirmDiscard(HmiForm* form, const std::string& fileName, const std::function<bool()>& save);

// The form hides in this pass (its own closing pass, not the program's).
bool FormHiding(HmiForm* form);

// One editor window of a grid slot: its form, its task's objects and handlers, its backup time.
struct GridWindow {
  int slot = 0;
  QPointer<HmiForm> form;
  ObjectList objects;
  HandlerList handlers;
  BackupTimer backup;
};

// Loads formSource as the window named prefix + slot (LAD1, GRAF2 ...), registers its task and binds
// pass to its "Window1" every pass; the form is left current. False when the form cannot be loaded.
bool LoadGridWindow(GridWindow& w, int slot, const char* formSource, const std::string& prefix,
                    const std::function<void()>& pass);
// Deletes the window's form with its MDI frame and empties the record.
void FreeGridWindow(GridWindow& w);

// The pictures of the popup commands both windows have, by their ids.
void SetGridMenuBitmaps(int cut, int copy, int paste, int undo, int erase, int crossReferences);
