// demoproject: completes the demo project in its folder for the environment. It draws the ladder
// Pump.Lad (the pump runs while the tank fills and the lamp is off) and compiles it into Pump.KPU, draws
// the grafcet Cycle.Gr7 (a two-step cycle that follows the lamp) and compiles it into Cycle.KPU as its
// window does (its step arrays join the globals), and with --register makes the folder
// the current project "Demo" in this user's (and KPLC_INSTANCE's) project list.
#include <cstdio>
#include <cstring>
#include <string>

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

bool DrawLadder(const std::string& folder) {
  TCadreLad grid;
  grid.NewLadder();
  const int coilColumn = grid.CoilColumnIndex();
  bool ok = Place(grid, 1, 0, lk::OpenContact, "FILLING") && Place(grid, 1, 1, lk::ClosedContact, "LAMP");
  for (int column = 2; ok && column < coilColumn; ++column) ok = Place(grid, 1, column, lk::Wire, "");
  ok = ok && Place(grid, 1, coilColumn, lk::Coil, "PUMP");
  grid.FileName = folder + "/Pump.Lad";
  if (!ok || !grid.CompileLadder(false)) {
    std::fprintf(stderr, "demoproject: the ladder Pump does not compile: %s\n", StatusText.c_str());
    return false;
  }
  return true;
}

// The grafcet's compile errors go to the build's output.
struct BuildHost : GrafcetHost {
  void ShowInformation(const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "demoproject: %s: %s\n", caption.c_str(), text.c_str());
  }
};

bool DrawGrafcet(const std::string& folder) {
  BuildHost host;
  TCadreGraf grid(&host);
  grid.NewGrafcet();
  const struct {
    uint8_t kind;
    const char* text;
  } column[] = {{gkInitialStep, ""}, {gkTransition, "LAMP"}, {gkStep, ""}, {gkTransition, "NOT(LAMP)"}, {gkJump, ""}};
  for (int row = 0; row < 5; ++row) {
    grafcet::Cellule* cell = grid.CellAt(row, 0);
    if (!grid.PlaceCell(column[row].kind, cell, false)) return false;
    if (*column[row].text) cell->Text = cell->Hint = column[row].text;  // the jump keeps its target, step 0
  }
  grid.FileName = folder + "/Cycle.Gr7";
  return CompileGrafcet(grid, false);
}

}  // namespace

int main(int argc, char** argv) {
  const bool registering = argc == 3 && std::strcmp(argv[1], "--register") == 0;
  if (argc != 2 && !registering) {
    std::fprintf(stderr, "usage: demoproject FOLDER | demoproject --register FOLDER\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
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
