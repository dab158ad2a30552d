#pragma once
// The project's global PLC variables by name, in any program of the system. Their data is MVARGLOB's
// data block in the shared image KALVEROPLC32 (from byte 1); this unit maps the image and builds its
// own name tables from the unit file MVARGLOB.KPU (the current folder, else the running program's
// archive), placing the variables exactly as the loader does.
//
// Names (any letter case): a variable "NAME", an array element "NAME[i]" (i from the array's low to its
// high bound), a bit "NAME.n" (n from 0 to 31) of an Integer, Word or Byte variable. Every access checks
// the element and the bit against the variable before it touches the image.
//
// Byte 0 of the image is the reload flag: when it is not 0, the next access rebuilds the tables (and
// clears it); so does a change of the image's layout stamp (pascal/machine/sharedimage.h). Resolved
// names are cached; the cache is emptied by every rebuild.
//
// The tables are used only while the image holds the layout of the unit they were built from
// (ImageHoldsLayout). A rebuild from a unit file of another compile keeps tables that still hold it
// (the run-time runs those variables until it loads the new unit); tables that do not hold it make
// every access give the neutral value or do nothing (VarTablesHoldImageLayout tells), never another
// variable's bytes.
//
// Tables and cache are per process and unlocked: one thread at a time uses them. Values are read and
// written in shared memory without a lock, as every program of the system does.
#include <cstdint>
#include <functional>
#include <string>

struct KpuUnit;

// Maps the image (creating it zero-filled when no program holds it); false when it cannot be mapped,
// and every access then gives the neutral value (0, empty, false) or does nothing.
bool OpenSharedVarImage();
void CloseSharedVarImage();
// (Re)builds the name tables from MVARGLOB.KPU (or the globals source) and empties the cache. A missing
// file gives empty tables silently; a file that is no unit file (or is damaged) is reported and kept.
void LoadGlobalVarTable();
void ClearVarCache();
// False while the image holds the variables of another compile of MVARGLOB than the tables place (every
// access is then neutral); true when the image is not mapped, holds no layout or has the tables' own.
bool VarTablesHoldImageLayout();
// The program that places the globals itself (the run-time) builds the tables from the unit its loader
// loaded, whatever the disk holds; the unit file serves while the source gives nullptr (none loaded).
using VarKpuGlobalsSource = std::function<const KpuUnit*()>;
void SetVarKpuGlobalsSource(VarKpuGlobalsSource source);
// Start-up: OpenSharedVarImage and LoadGlobalVarTable.
void InitVarKpu();

// How a bad MVARGLOB.KPU is reported (caption "Error"); the default writes to stderr. An empty
// function restores the default. GUI programs show a message box.
using VarKpuErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;
void SetVarKpuErrorReporter(VarKpuErrorReporter reporter);

// The value as text: "True"/"False" for Booleans and bits, decimal for integers, reals with up to 15
// significant digits and a point. Empty for a name not found or a type without a text form.
std::string GetVarText(const std::string& name);
// Parses text by the variable's type and writes it: integers in decimal, "$" or "0x" hexadecimal
// (lenient: the leading digits count); reals with a point; Booleans from exactly T, F, True, False, 1
// or 0 in any case (anything else writes nothing); strings cut to 255 characters.
void SetVarText(const std::string& name, const std::string& text);
// The address of the variable or array element in this process's view; nullptr for a bit or a name
// not found.
void* GetVarAddress(const std::string& name);
// 3 for a bit and for Boolean and IntBool variables; the stored code for 4, 5, 7, 9, 20, 23, 24, 25
// (an array gives its element type); 18 for anything else and for a name not found.
uint8_t GetVarType(const std::string& name);
// Finds the variable holding address (the last entry at or below it): address := its start,
// offset := start - data base, type := its type code. Returns its storage size (4, 10, 8, 256, 2, or 1
// for other types and the closing entry past the data). 0 when the image or the tables are missing.
int32_t FindVarByAddress(uint8_t*& address, int32_t& offset, uint8_t& type);

// Typed access. A getter gives the neutral value, a setter does nothing, for a name not found.
int32_t GetVarLong(const std::string& name);
void SetVarLong(const std::string& name, int32_t value);
uint16_t GetVarWord(const std::string& name);
void SetVarWord(const std::string& name, uint16_t value);
uint8_t GetVarByte(const std::string& name);
void SetVarByte(const std::string& name, uint8_t value);
// A Boolean variable's byte (non-zero is true), or a bit NAME.n.
bool GetVarBool(const std::string& name);
void SetVarBool(const std::string& name, bool value);
std::string GetVarString(const std::string& name);  // Windows-1252 bytes
void SetVarString(const std::string& name, const std::string& value);
long double GetVarExtended(const std::string& name);  // the 10-byte x87 extended real
void SetVarExtended(const std::string& name, long double value);
float GetVarSingle(const std::string& name);
void SetVarSingle(const std::string& name, float value);
double GetVarDouble(const std::string& name);
void SetVarDouble(const std::string& name, double value);
