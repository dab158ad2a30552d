/*
 * Fills the current list object from the project's exported variables and declares the status
 * globals a driver lacks. The name lists that FillVariableList returns are the ones
 * DeclareStatusGlobals takes to see what exists. Both show or compare names through ListedName, so
 * names differing only in the case of later letters count as one.
 */
#include "tools/shared/varlists.h"

#include <QString>
#include <algorithm>

#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

bool Holds(const std::vector<std::string>& names, const std::string& wanted) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return ListedName(n) == ListedName(wanted); });
}

// Only Failed is reported; any other result passes silently.
void Declare(const char* name, int count) {
  std::string error;
  if (DeclareGlobalVariable(name, count, "Boolean", error) == GlobalDeclareResult::Failed)
    PromptMessage(QString::fromStdU16String(Translate(u"Erreur Compilation Vars globales")),
                  QString::fromStdString(error), MessageBoxOk | MessageBoxStop);
}

}  // namespace

// "MOTOR_1" gives "Motor_1". Only the bytes A to Z change, so accented capitals stay, and an empty
// name stays empty.
std::u16string ListedName(const std::string& name) {
  std::string s = name;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = char(s[i] - 'A' + 'a');
  return platform::ansiToWide(s);
}

void FillVariableList(uint8_t type, std::vector<std::string>& plain, std::vector<std::string>& arrays) {
  const std::string kpu = ProjectFolder + "/MVarglob.Kpu";
  NameList names;
  ListKpuVars(kpu, names, type);
  // Taken before the next call reuses the same list for the arrays.
  plain = names.Names();
  ListKpuArrayVars(kpu, names, type);
  arrays = names.Names();
  ClearObjectItems();
  for (const std::string& name : plain) AddObjectItem(ListedName(name));
  for (const std::string& name : arrays) AddObjectItem(ListedName(name) + u"[1]");
}

void DeclareStatusGlobals(const std::vector<std::string>& plain, const std::vector<std::string>& arrays,
                          const char* statusArray, const char* linkFlag) {
  // Declaring may move the current form and object, so both are put back at the end.
  HmiForm* form = CurrentForm;
  HmiObject* object = CurrentObject;
  if (!Holds(arrays, statusArray)) Declare(statusArray, 255);
  if (!Holds(plain, linkFlag)) Declare(linkFlag, 0);
  CurrentForm = form;
  CurrentObject = object;
}
