#pragma once
// The Omron Host Link driver unit PCOmron of a project, from Tesker's request table: the complete rows
// become requests once their cells are checked, the unit text is written and compiled into
// PCOmron.Kpu (state 0, period 0), Serveur.cfg names it and Prog.oco lists it. Qt-free.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/serlink/modbusunit.h"
#include "tools/tesker/teskerconfig.h"

struct OmronRequest {
  int row = 0;  // grid row
  std::string header, unit, variable, address;
  int32_t count = 0;
};

struct OmronRequests {
  std::vector<OmronRequest> requests;
  std::vector<std::string> refusals;  // "Ligne r : ..." for complete rows that cannot become a request
};

// Rows 1 to 49 in order. A row whose Type, Adresse, Nombre and Variables are filled (Esclave may be
// empty) becomes a request when its Type is one of the eight names as the dictionary shows them, Adresse
// and Esclave are digits (Esclave two at most), and Variables names a global Word (a Boolean for the
// completion flags) or an element of such an array with room for Nombre values up to the array's end.
// Rows are left as they are.
OmronRequests CollectOmronRequests(const OmronGrid& grid, const GlobalTable& globals);

// The unit's source, lines ending CR LF; without a request, the silent driver's (SilentDriverText).
std::string OmronUnitText(const TeskerSettings& settings, const std::vector<OmronRequest>& requests);

struct OmronGeneration {
  bool compiled = false;
  std::string compileError;  // the compiler's text when a compilation failed
  OmronRequests collected;
};
// Writes PCOmron.Pas in the project folder (ProjectFolder), compiles it against the units beside it and
// sets the compiled unit's state and period to 0. Without a request the driver is compiled all the same,
// silent: it takes the place of the unit of an earlier table, which no longer runs, and the task lists
// that name PCOmron still load.
OmronGeneration GenerateOmronUnit(const TeskerSettings& settings, const OmronGrid& grid);

// Appends "PCOmron" to the project's Prog.oco unless a line names it in any case; a missing file is
// created with the single line created.
bool ListInProgOco(const std::string& created);

// The save: Tesker.Cfg, the unit's generation, Serveur.cfg and Prog.oco (a new Prog.oco gets "PComron"
// from the OK button, "PCOmron" otherwise). configSaved is false when Tesker.Cfg could not be written.
OmronGeneration SaveAndGenerateOmron(const TeskerSettings& settings, const OmronGrid& grid, bool okButton,
                                     bool& configSaved);
