/*
 * Builds the translated reason for not starting; an empty refused folder means the lock folder was
 * not the cause, so the general shared memory message is returned.
 */
#include "ide/main/startrefusal.h"

#include "platform/shm.h"
#include "unit32/dictionary/traduit.h"

std::string SharedMemoryRefusal() {
  const std::string folder = platform::refusedLockFolder();
  if (folder.empty()) return TranslateUtf8("La mémoire partagée ne peut pas être ouverte : Kalbench ne démarre pas.");
  return TranslateFilled(
      "Le dossier des verrous %1 n'est pas utilisable : il doit être un dossier de cet utilisateur, sans accès pour "
      "les autres. Kalbench ne démarre pas.",
      {folder});
}
