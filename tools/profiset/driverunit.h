#pragma once
// The driver unit PCBRVDP that Profiset generates from the slave table: one station block per station
// whose records name PLC words, joined so that one station is served per scan (or all of them when
// communications are chained), compiled with Profiset's compiler into PCBRVDP.KPU of the project.
#include <string>

#include "tools/profiset/slavetable.h"

// The exchange buffers hold 301 bytes; the master keeps 128 input bytes a station.
constexpr int DriverBufferBytes = 301;
constexpr int StationInputLimit = 128;

// The unit's source text, one "\r\n"-ended line after another.
std::string DriverUnitText(const SlaveTable& table);

// The reasons the generated moves would write outside their variables, each naming its rows: a PLC word
// or command that is no identifier (an optional [index]) declared in the global unit file globalsKpu, a
// record whose bytes pass its word's end (from that element to the array's end), a station past the
// buffers. Empty when the table can be generated.
std::string CheckDriverTable(const SlaveTable& table, const std::string& globalsKpu);

// Checks the table against <folder>/MVARGLOB.KPU, writes <folder>/PCBRVDP.Pas and compiles it into
// PCBRVDP.KPU, keeping the period of the former unit file. False with the reason (the refusal or the
// compiler's text) in error; the former unit file then stays.
bool GenerateDriverUnit(const std::string& folder, const SlaveTable& table, std::string& error);

// Declares the status arrays the generated code hands to the card library when the global unit lacks
// them; false with the compiler's text in error when the global unit does not compile.
bool DeclareStatusArrays(std::string& error);
