#include "editors/gridwindow/gridwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/systemapi.h"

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

bool WriteGridBackup(const std::string& fileName, const std::string& image) {
  std::string name = TrimBlanks(fileName);
  if (name.empty()) return false;
  return WriteWholeFile(GridBackupPath(name), image);
}

void BackupTimer::Restart() { since_ = GetEngineClock().Milliseconds(); }

bool BackupTimer::Due() {
  uint32_t now = GetEngineClock().Milliseconds();
  if (now - since_ < IntervalMs) return false;
  since_ = now;
  return true;
}

bool FormHiding(HmiForm* form) { return form && form->ClosingInProgress; }

bool ConfirmDiscard(HmiForm* form, const std::string& fileName, const std::function<bool()>& save) {
  std::string text = platform::wideToUtf8(TranslateAlways(u"Voulez vous sauvegarder ?"));
  TranslationOn = false;
  int answer = AskYesNo(FileNameNoExt(TrimBlanks(fileName)), text);
  TranslationOn = true;
  if (answer != AnswerYes || save()) return true;
  if (FormHiding(form)) form->CloseAllowed = false;
  PendingQuitRequest = false;
  return false;
}

bool LoadGridWindow(GridWindow& w, int slot, const char* formSource, const std::string& prefix,
                    const std::function<void()>& pass) {
  w.slot = slot;
  HmiForm* form = nullptr;
  if (!LoadForm(formSource, 0, form)) return false;
  w.form = form;
  std::string name = prefix + std::to_string(slot);
  form->SetName(name);
  RegisterTask(name, w.objects, [&w] { FormTaskPass(w.form, w.objects); }, form);
  BindObjectEvent(w.objects, w.handlers, form, "Window1", pass, EventAlways);
  CurrentForm = form;
  return true;
}

void FreeGridWindow(GridWindow& w) {
  if (auto* sub = w.form ? qobject_cast<QMdiSubWindow*>(w.form->parentWidget()) : nullptr) delete sub;
  else delete w.form.data();
  w = GridWindow();
}

void SetGridMenuBitmaps(int cut, int copy, int paste, int undo, int erase, int crossReferences) {
  SetMenuItemBitmap(cut, "MenuCouper");
  SetMenuItemBitmap(copy, "MenuCopier");
  SetMenuItemBitmap(paste, "MenuColler");
  SetMenuItemBitmap(undo, "MenuUndo");
  SetMenuItemBitmap(erase, "MenuSup");
  SetMenuItemBitmap(crossReferences, "MenuXRef");
}
