#pragma once
// The driver unit PCAPCOM that the station table makes: its source, the checks that keep a row from
// writing past its variable, and its compilation with Stavio's compiler.
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"
#include "tools/stavio/stationtable.h"

// The driver's own array of station states. The Profibus configurator declares a Boolean array of the
// same name among the project's globals, which the driver uses: there the driver's array takes the
// second name, so that both drivers compile in one project and each keeps its type.
inline constexpr const char* StationStatusArray = "ApSlaves";
inline constexpr const char* SharedStationStatusArray = "ApEquipements";

// PCAPCOM.Pas's text, lines ended by CR LF: one status request per station in use, one read per input
// row and one write per output row in use, in station order; slaves names the array of station states.
std::string DriverSource(const StationTable& table, const std::string& slaves = StationStatusArray);

// One text (UTF-8) per row that the driver cannot serve safely, naming the row: a row naming its I/O and
// its variables needs a byte count that is a number, or none; in a row in use each variable of its Mots
// cell (one, or several separated by commas) must be an exported variable of one of the units (name, or
// name[index] of an array), and the byte count of a cell that names one variable must fit that variable
// from that element to its end.
std::vector<std::string> RefusedRows(const StationTable& table, const std::vector<KpuUnit>& units);

struct DriverOutcome {
  bool Compiled = false;
  std::vector<std::string> Refusals;  // rows refused: nothing was written
  std::string Error;                  // the compiler's error text
  bool FileError = false;             // PCAPCOM.Pas could not be written
};

// Checks the rows against the variables of folder's MVarglob.KPU and of the unit SysPLC (beside it, else
// in the program's Modules folder), then writes folder's PCAPCOM.Pas (its station states named
// SharedStationStatusArray when those units already export StationStatusArray) and compiles it into
// PCAPCOM.KPU. Refused rows write nothing; a failed compilation leaves the source and the former unit.
DriverOutcome MakeDriver(const std::string& folder, const StationTable& table);
