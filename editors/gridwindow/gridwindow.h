#pragma once
// What the ladder and grafcet editor windows share: whether a window is the active one, the backup of
// a modified diagram every five minutes on the engine clock, its rescue when the session ends, the save
// question when a window closes or the program is about to quit, and the loading and freeing of a
// kind's five windows.
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/project/editorstate.h"

// The form is its frame's current MDI child (without a frame: the active window).
bool FormIsActive(HmiForm* form);

// "<folder>/<file name cut at its first dot>.BAK": Pump.old.Lad is backed up as Pump.BAK. The path
// resolver makes it the file that a save's ".Bak" copy is, whatever the case on disk.
std::string GridBackupPath(const std::string& fileName);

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

// One editor window of a grid slot: its form, its task's objects and handlers, its backup time.
struct GridWindow {
  int slot = 0;
  QPointer<HmiForm> form;
  ObjectList objects;
  HandlerList handlers;
  BackupTimer backup;
};

using GridWindows = std::array<GridWindow, GridSlotCount>;

// The grid a window edits, as its backups and its save question see it.
struct GridDocument {
  std::string& fileName;
  bool& modified;
  std::function<bool()> save;          // under fileName; false when failed or cancelled
  std::function<void()> clear;         // the empty grid a closed window keeps
  std::function<std::string()> image;  // what a backup and a rescue hold
};

// Writes a modified grid's image to its backup file (GridBackupPath); the grid's file name, modified
// flag and diagram stay as they are. Nothing for a grid without file name (blanks and tabs around it
// ignored).
void BackUpModified(const GridDocument& doc);
// At the session's end: a modified grid's image is kept as the rescued work of its file (rescuedwork.h).
// Nothing for a grid without file name.
void RescueModified(const GridDocument& doc);

// The part of a window's pass both editors share, every pass while it is shown and in its closing
// pass: the backup when due, and when the window is active, windowActive set, makeCurrent run and the
// global variable lists rebuilt after their source changed; then, when the window hides or the
// program quits, the save question (CloseGrid). True when the window is active.
bool GridWindowPass(GridWindow& w, const GridDocument& doc, bool& windowActive,
                    const std::function<void()>& makeCurrent);

// The pass of a window that hides (its own closing pass) or of the program's quit (PendingQuitRequest
// or the closing pass): with a modified grid, asks "Voulez vous sauvegarder ?" under the file name cut
// at its first dot, and Yes saves under the trimmed file name. A save that failed or was cancelled
// keeps the work: the window stays open (a closing form refuses to hide) and the quit is abandoned.
// Otherwise a hiding window clears its grid, and windowActive is cleared; the quit asks once and leaves
// the grid as it is, marked modified, until the program ends (WorkMayGoForQuit).
void CloseGrid(GridWindow& w, const GridDocument& doc, bool& windowActive);

// Loads formSource as the windows prefix + slot (LAD1 ... LAD5, GRAF1 ...), registers their tasks and
// binds pass to their "Window1" every pass; after each one loads, with its form current, createGrid
// runs with the slot's index. False when the form cannot be loaded.
bool LoadGridWindows(GridWindows& windows, const char* formSource, const std::string& prefix,
                     void (*pass)(GridWindow&), const std::function<void(int index)>& createGrid);
// For every slot, forgetGrid runs with its index (its grid goes with the form), then the window's form
// is deleted with its MDI frame and the record emptied.
void FreeGridWindows(GridWindows& windows, const std::function<void(int index)>& forgetGrid);

// The pictures of the popup commands both windows have, by their ids.
void SetGridMenuBitmaps(int cut, int copy, int paste, int undo, int erase, int crossReferences);
