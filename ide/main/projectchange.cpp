/*
 * Moves the environment from one project to another in a fixed order. What belongs to the old
 * project is closed and saved while ProjectFolder still names it; then the EProjet window may
 * change ProjectFolder. Only a changed folder leads on to the reloading of library, variables,
 * dictionary and cartouche, and last to the run-time units.
 */
#include "ide/main/projectchange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <unistd.h>

#include "ide/main/modulelibrary.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"

namespace {

// Closes a form as its own close command does (its closing pass may ask to save).
void CloseForm(HmiForm* form) {
  if (!form || !form->isVisible()) return;
  WithFormCurrent(form, CloseCurrentForm);
}

}  // namespace

void CloseChildWindows() {
  if (!MainHMIForm || !MainHMIForm->MdiArea()) return;
  QList<QMdiSubWindow*> children = MainHMIForm->MdiArea()->subWindowList();
  // The list is a copy taken before the first close, so the indexes hold while windows go away.
  for (qsizetype i = children.size() - 1; i >= 0; --i) CloseForm(qobject_cast<HmiForm*>(children[i]->widget()));
}

void ChangeProject() {
  if (IsRemoteRuntime()) {
    ShowWarning("PLC Remote Control Connexion", "Impossible de changer le Projet Distant..");
    return;
  }
  if (AskYesNoCancel("Demande de Changement de Projet", "Confirmez la fermeture du projet en Cours..") != AnswerYes)
    return;
  CloseChildWindows();
  // A project without a dictionary that gathered nothing is left without one.
  if (const std::string dictionary = platform::resolvePath(ProjectFolder + "/Dico.lng");
      !ProjectDictionary.empty() || access(dictionary.c_str(), F_OK) == 0)
    SaveDictionary(dictionary, ProjectDictionary);
  // The modal form returns no result here, so comparing the folder before and after tells a choice
  // from a cancel or the same project picked again.
  const std::string before = ProjectFolder;
  ShowFormModal("EProjet");
  if (ProjectFolder == before) return;
  if (chdir(ProjectFolder.c_str()) != 0) {
    ShowErrorMessage("Erreur", TranslateUtf8("Error I/O ") + ProjectFolder);
    return;
  }
  RefreshLibrary();
  CloseForm(FindFormByName("Varliste"));
  RebuildGlobalVarLists();
  LoadDictionary(platform::resolvePath(ProjectFolder + "/Dico.lng"), ProjectDictionary);
  LoadCartoucheSettings();
  ProjectTreeChanged = true;
  // Held to the end of the function, so it also covers the reload of MVARGLOB.
  LinkTurn turn;  // no other program loads a unit between the unloading and the new folder
  UnloadRuntimeUnits();
  SetRuntimeProjectFolder(ProjectFolder + "/");
  ReloadAfterCompile("MVARGLOB");
}
