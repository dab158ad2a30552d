// demowatch: the demo project's window on a running run-time. It waits for the run-time, lists the
// units it has loaded (through the command link, again after each change the run-time counts) and prints
// the demo's PLC variables every second, read by name in the shared image, until Ctrl+C or until the
// run-time is gone (it quit, or it ended without a word and no longer holds its instance mark). Run it
// in the demo project's folder, where it finds MVARGLOB.KPU; while the run-time runs the global
// variables of another compile, it says so and its values are empty. Beside the environment it only
// reads: the changes it sees, the environment's task window sees too. It speaks the session's language,
// through the dictionary beside it, as the environment and the run-time do.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "pascal/link/runtimelink.h"
#include "runtime/instance.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/varkpu/varkpu.h"

namespace {

volatile std::sig_atomic_t stop = 0;

void Say(const std::string& french, const std::vector<std::string>& pieces = {}) {
  std::printf("%s\n", TranslateFilled(french, pieces).c_str());
}

bool RuntimeGone() { return !RuntimeConnected() || (!IsRemoteRuntime() && !RuntimeInstanceHeld()); }

// The units, the engine's state and the load error of one moment. False when the list went unanswered:
// it is asked again.
bool Units() {
  LinkTurn turn;
  std::vector<std::string> units;
  ListLoadedUnits(units);
  if (LastCommandTimedOut()) {
    Say(LinkTurnRefused() ? "moteur : la liaison est tenue par un autre programme"
                          : "moteur : la liste des unités est restée sans réponse");
    return false;
  }
  std::string names;
  for (const std::string& u : units) names += " " + u;
  Say(IsRuntimeRunning() ? "moteur : en marche, unités chargées :%1" : "moteur : arrêté, unités chargées :%1", {names});
  std::string error = GetLoadError();
  if (!error.empty()) Say("moteur : erreur de chargement : %1", {error});
  return true;
}

}  // namespace

int main() {
  std::signal(SIGINT, [](int) { stop = 1; });
  std::signal(SIGTERM, [](int) { stop = 1; });
  InitDictionaries();
  if (!InitRuntimeLink()) {
    std::fprintf(stderr, "demowatch: %s\n", TranslateUtf8("la mémoire partagée ne peut être ouverte").c_str());
    return 1;
  }
  for (int i = 0; i < 100 && !stop && !RuntimeConnected(); ++i) usleep(100000);
  if (!RuntimeConnected()) {
    std::fprintf(stderr, "demowatch: %s\n", TranslateUtf8("aucun moteur ne répond").c_str());
    return 1;
  }
  InitVarKpu();
  bool listed = Units();
  bool held = true;  // the tables place the variables where the image holds them
  // CYCLE holds the grafcet's step states.
  const char* names[] = {"SECONDS", "TENTHS", "LAMP", "BLINKS", "LEVEL",   "PERCENT",
                         "FILLING", "PUMP",   "MODE", "CYCLE[0]", "CYCLE[1]"};
  while (!stop) {
    if (TakeRefreshFlag() || !listed) listed = Units();
    // Never another variable's bytes: while the run-time runs the variables of another compile than
    // MVARGLOB.KPU here, no value is printed.
    if (held != VarTablesHoldImageLayout()) {
      held = !held;
      Say(held ? "moteur : il exécute les variables globales de MVARGLOB.KPU : valeurs de nouveau affichées"
               : "moteur : valeurs indisponibles : il exécute les variables globales d'une autre compilation et "
                 "prendra les nouvelles à son prochain chargement");
    }
    std::string line;
    for (const char* name : names) line += std::string("  ") + name + "=" + GetVarText(name);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    for (int i = 0; i < 10 && !stop; ++i) usleep(100000);
    if (RuntimeGone()) {
      Say("moteur : parti");
      break;
    }
  }
  return 0;
}
