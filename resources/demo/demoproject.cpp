// demoproject: completes the demo project in its folder for the environment. It draws the ladder
// Pump.Lad (the pump runs while the tank fills and the lamp is off) and compiles it into Pump.KPU, draws
// the grafcet Cycle.Gr7 (a two-step cycle that follows the lamp) and compiles it into Cycle.KPU as its
// window does (its step arrays join the globals), and with --register makes the folder
// the current project "Demo" in this user's (and KPLC_INSTANCE's) project list.
//
// With --modules it draws into the program folder's Modules the demonstration ladder Demo.Lad and
// grafcet DemoGraf.Gr7 that every new project receives, over the default globals (Custom.TXT): the
// ladder lights SORTIES[0] while ENTREES[0] is on and MEMOIRES[1] off, and holds MEMOIRES[0] on while
// ENTREES[1] is off; the grafcet goes to its step 1, which lights SORTIES[1], while ENTREES[2] is on.
//
//   demoproject FOLDER | demoproject --register FOLDER | demoproject --modules MODULES
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "editors/grafcet/cadregraf.h"
#include "editors/grafcet/grafcompile.h"
#include "editors/grafcet/graffile.h"
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "platform/registry.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/projectfolder.h"

namespace {

bool Place(TCadreLad& grid, int row, int column, uint8_t kind, const char* operand) {
  Cellule* cell = grid.CellAt(row, column);
  if (!grid.PlaceElement(kind, cell, false)) return false;
  cell->Operand = operand;
  return true;
}

// A rung on row: its contacts from the left, wires up to the coil column, the coil.
bool PlaceRung(TCadreLad& grid, int row, std::initializer_list<std::pair<uint8_t, const char*>> contacts,
               const char* coil) {
  int column = 0;
  for (const auto& [kind, operand] : contacts)
    if (!Place(grid, row, column++, kind, operand)) return false;
  for (; column < grid.CoilColumnIndex(); ++column)
    if (!Place(grid, row, column, lk::Wire, "")) return false;
  return Place(grid, row, grid.CoilColumnIndex(), lk::Coil, coil);
}

// The compilers' errors, with the segment or the line they name, go to the build's output.
struct BuildHost : LadderHost, GrafcetHost {
  void ShowInformation(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "demoproject: %s: %s\n", caption.c_str(), text.c_str());
  }
};

bool DrawLadder(const std::string& folder) {
  BuildHost host;
  TCadreLad grid(&host);
  grid.NewLadder();
  bool ok = PlaceRung(grid, 1, {{lk::OpenContact, "FILLING"}, {lk::ClosedContact, "LAMP"}}, "PUMP");
  grid.FileName = folder + "/Pump.Lad";
  if (!ok || !grid.CompileLadder(false)) {
    std::fprintf(stderr, "demoproject: the ladder Pump does not compile\n");
    return false;
  }
  return true;
}

struct GrafcetCell {
  uint8_t kind;
  const char* text;  // a step's actions, a transition's condition; the jump keeps its target, step 0
};

// A cycle of two steps down the first column, back to step 0 by the jump.
bool PlaceCycle(TCadreGraf& grid, const GrafcetCell (&column)[5]) {
  grid.NewGrafcet();
  for (int row = 0; row < 5; ++row) {
    grafcet::Cellule* cell = grid.CellAt(row, 0);
    if (!grid.PlaceCell(column[row].kind, cell, false)) return false;
    if (*column[row].text) cell->Text = cell->Hint = column[row].text;
  }
  return true;
}

bool DrawGrafcet(const std::string& folder) {
  BuildHost host;
  TCadreGraf grid(&host);
  if (!PlaceCycle(grid, {{gkInitialStep, ""}, {gkTransition, "LAMP"}, {gkStep, ""}, {gkTransition, "NOT(LAMP)"},
                         {gkJump, ""}}))
    return false;
  grid.FileName = folder + "/Cycle.Gr7";
  return CompileGrafcet(grid, false);
}

// Demo.Lad and DemoGraf.Gr7 saved into the Modules folder, the earlier ones and their backups removed
// first (so no backup is made).
bool DrawModules(const std::string& modules) {
  for (const char* file : {"Demo.Lad", "Demo.Bak", "DemoGraf.Gr7", "DemoGraf.Bak"})
    std::filesystem::remove(std::filesystem::path(modules) / file);
  TCadreLad ladder;
  ladder.NewLadder();
  ladder.FileName = modules + "/Demo.Lad";
  bool drawn = PlaceRung(ladder, 1, {{lk::OpenContact, "ENTREES[0]"}, {lk::ClosedContact, "MEMOIRES[1]"}}, "SORTIES[0]");
  ladder.NewSegment();  // its header on row 2
  if (!drawn || !PlaceRung(ladder, 3, {{lk::ClosedContact, "ENTREES[1]"}}, "MEMOIRES[0]") ||
      !ladder.SaveLadder(ladder.FileName)) {
    std::fprintf(stderr, "demoproject: the ladder Demo cannot be drawn in %s\n", modules.c_str());
    return false;
  }
  BuildHost host;
  TCadreGraf grafcet(&host);
  if (!PlaceCycle(grafcet, {{gkInitialStep, "SORTIES[1]:=False;"}, {gkTransition, "ENTREES[2]"},
                            {gkStep, "SORTIES[1]:=True;"}, {gkTransition, "NOT(ENTREES[2])"}, {gkJump, ""}})) {
    std::fprintf(stderr, "demoproject: the grafcet DemoGraf cannot be drawn\n");
    return false;
  }
  grafcet.FileName = modules + "/DemoGraf.Gr7";
  if (!SaveGrafcet(grafcet, grafcet.FileName)) {
    std::fprintf(stderr, "demoproject: the grafcet DemoGraf cannot be drawn in %s\n", modules.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool registering = argc == 3 && std::strcmp(argv[1], "--register") == 0;
  const bool modules = argc == 3 && std::strcmp(argv[1], "--modules") == 0;
  if (argc != 2 && !registering && !modules) {
    std::fprintf(stderr, "usage: demoproject FOLDER | demoproject --register FOLDER | demoproject --modules MODULES\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
  if (modules) return DrawModules(folder) ? 0 : 1;
  if (registering) {
    if (!RegisterProject("Demo", folder)) {
      std::fprintf(stderr, "demoproject: the project list cannot be written\n");
      return 1;
    }
    return 0;
  }
  InitProjectFolders();
  ProjectFolder = folder;
  return DrawLadder(folder) && DrawGrafcet(folder) ? 0 : 1;
}
