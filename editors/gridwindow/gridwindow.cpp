/*
 * Drives the passes of an editor window independently of the diagram type, which it reaches only
 * through GridDocument's references and callbacks. LoadGridWindows binds the editor's pass to each
 * form; that pass calls GridWindowPass, which runs the backup, then the activation, then CloseGrid
 * when the form hides or the program quits. CloseGrid tells the two cases apart by the form's
 * ClosingInProgress, since a quit can still be abandoned while a hiding form gives up its diagram.
 */
#include "editors/gridwindow/gridwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "unit32/engine/engine.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalvars.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/systemapi.h"

namespace {

// The form hides in this pass (its own closing pass, not the program's).
bool FormHiding(HmiForm* form) { return form && form->ClosingInProgress; }

}  // namespace

bool FormIsActive(HmiForm* form) {
  if (!form || !form->isVisible()) return false;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
    return sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
  return form->isActiveWindow();
}

std::string GridBackupPath(const std::string& fileName) {
  std::string folder = FileFolder(fileName);
  std::string base = FileNameNoExt(fileName) + ".BAK";
  return folder.empty() ? base : folder + "/" + base;
}

void BackupTimer::Restart() { since_ = GetEngineClock().Milliseconds(); }

bool BackupTimer::Due() {
  uint32_t now = GetEngineClock().Milliseconds();
  // Unsigned subtraction stays right when the clock wraps: from 4294967000 to 299704 the
  // difference is 300000, so the backup is due.
  if (now - since_ < IntervalMs) return false;
  since_ = now;
  return true;
}

void BackUpModified(const GridDocument& doc) {
  std::string name = TrimBlanks(doc.fileName);
  if (doc.modified && !name.empty()) WriteWholeFile(GridBackupPath(name), doc.image());
}

void RescueModified(const GridDocument& doc) {
  std::string name = TrimBlanks(doc.fileName);
  if (doc.modified && !name.empty()) KeepRescuedWork(name, doc.image());
}

void CloseGrid(GridWindow& w, const GridDocument& doc, bool& windowActive) {
  bool hiding = FormHiding(w.form);
  if (doc.modified) {
    auto mayGo = [&w, &doc] {
      return AskSaveBeforeClosing(w.form, FileNameNoExt(TrimBlanks(doc.fileName)), [&doc] {
        // This writes through the reference into the grid's own file name, so save already uses
        // the trimmed name.
        doc.fileName = TrimBlanks(doc.fileName);
        if (!doc.save()) return false;
        ProjectTreeChanged = true;
        return true;
      });
    };
    // On refusal the return leaves the modified flag, the diagram and windowActive untouched.
    if (!(hiding ? mayGo() : WorkMayGoForQuit(&w, mayGo))) return;
    // The program's quit may yet be abandoned: until it ends, the diagram stays marked changed.
    if (hiding) doc.modified = false;
  }
  if (hiding) doc.clear();
  windowActive = false;
}

bool GridWindowPass(GridWindow& w, const GridDocument& doc, bool& windowActive,
                    const std::function<void()>& makeCurrent) {
  if (!FormHiding(w.form)) w.form->CloseAllowed = true;
  if (FirstPassFlag) {
    LoadedVarCache.Clear();
    // since_ starts at 0, so without this restart a clock already past five minutes would trigger
    // a backup in the first pass.
    w.backup.Restart();
  }
  if (w.backup.Due()) BackUpModified(doc);
  bool active = FormIsActive(w.form);
  if (active) {
    windowActive = true;
    makeCurrent();
    if (GlobalsSourceChanged()) RebuildGlobalVarLists();
  }
  // Comes last so that windowActive, set just above, ends up cleared when the window goes.
  if (FormHiding(w.form) || ClosingPassFlag || PendingQuitRequest) CloseGrid(w, doc, windowActive);
  return active;
}

bool LoadGridWindows(GridWindows& windows, const char* formSource, const std::string& prefix,
                     void (*pass)(GridWindow&), const std::function<void(int index)>& createGrid) {
  for (int i = 0; i < GridSlotCount; ++i) {
    GridWindow& w = windows[size_t(i)];
    w.slot = i + 1;
    HmiForm* form = nullptr;
    // A failure leaves the windows loaded before it in place.
    if (!LoadForm(formSource, 0, form)) return false;
    w.form = form;
    std::string name = prefix + std::to_string(w.slot);
    form->SetName(name);
    // The task and event callbacks capture w by reference, so the array must stay in place while
    // they are registered.
    RegisterTask(name, w.objects, [&w] { FormTaskPass(w.form, w.objects); }, form);
    BindObjectEvent(w.objects, w.handlers, form, "Window1", [&w, pass] { pass(w); }, EventAlways);
    CurrentForm = form;
    createGrid(i);
  }
  return true;
}

void FreeGridWindows(GridWindows& windows, const std::function<void(int index)>& forgetGrid) {
  for (int i = 0; i < GridSlotCount; ++i) {
    GridWindow& w = windows[size_t(i)];
    // The grid goes with the form, so pointers to it are dropped before the delete.
    forgetGrid(i);
    delete w.form.data();
    w = GridWindow();
  }
}

void SetGridMenuBitmaps(int cut, int copy, int paste, int undo, int erase, int crossReferences) {
  SetMenuItemBitmap(cut, "MenuCouper");
  SetMenuItemBitmap(copy, "MenuCopier");
  SetMenuItemBitmap(paste, "MenuColler");
  SetMenuItemBitmap(undo, "MenuUndo");
  SetMenuItemBitmap(erase, "MenuSup");
  SetMenuItemBitmap(crossReferences, "MenuXRef");
}
