#include "editors/gridwindow/gridwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/hmiform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"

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
