#pragma once
// The serial Modbus driver unit PCMODBUS of a project, from Serlink's request table: the rows become
// requests once every cell is checked, the unit text is written, compiled into PCMODBUS.KPU and named in
// Serveur.cfg. Qt-free.
#include <array>
#include <map>
#include <string>
#include <vector>

// Grid row r (1 to 150) holds the cells of columns 0 to 7: number, Type, Adresse, Nombre, Variables,
// Commande, Esclave, Commentaires. Row 0 is the titles.
using RequestRow = std::array<std::string, 8>;
using RequestGrid = std::vector<RequestRow>;

// The settings as Serlink.Cfg holds them: the texts of the lists.
struct SerlinkSettings {
  std::string speed = "115200";
  std::string port = "Com1";
  std::string parity = "Sans";
  std::string stop = "1";
};

// The slave numbers a request may name.
constexpr int ModbusSlaves = 247;

struct ModbusRequest {
  int row = 0;  // grid row
  int isRead = 1, isWord = 0, isInternal = 0;
  std::string slave, variable, address, count, command;
};

// The exported variables of the project's MVARGLOB.KPU, by upper-cased name.
struct GlobalVar {
  uint8_t type = 0;
  uint8_t elemType = 0;  // arrays
  int32_t low = 0, high = 0;
};
using GlobalTable = std::map<std::string, GlobalVar>;
GlobalTable ReadGlobalTable(const std::string& kpuPath);
// Whether text, "NAME" or "NAME[index]", names a global of the element type (pt::Word or pt::Boolean);
// room is how many elements follow from there to the array's end (1 for a plain variable). Empty when it
// does, else the reason, translated (UTF-8).
std::string CheckVariable(const std::string& text, const GlobalTable& globals, uint8_t type, long& room);

struct CollectedRequests {
  std::vector<ModbusRequest> requests;
  std::vector<int> incomplete;        // rows with some but not all of Type, Adresse, Nombre, Variables, Esclave
  std::vector<std::string> refusals;  // "Ligne r : ..." (translated, UTF-8) for complete rows that cannot
                                      // become a request
};

// Rows 1 to 149 in order. A row with Type, Adresse, Nombre, Variables and Esclave filled becomes a request
// when its type is one of the six (in any language of the dictionary), its numbers are within Modbus
// ranges, Variables names a global Word (word requests) or Boolean (bit requests) variable or array
// element with room for Nombre values up to the array's end, and Commande is empty or a global Boolean.
// Rows are left as they are.
CollectedRequests CollectModbusRequests(const RequestGrid& grid, const GlobalTable& globals);

// The parity letter: E for "Paire", O for "Impaire", else N (the names in any language).
char ParityLetter(const std::string& parity);
// The source of a serial driver without a request, lines ending CR LF: it uses no serial library, so it
// opens no port and exchanges nothing, and its first scan sets its link flag (ComModbusOk, ComOmronOk)
// to False. The port stays free for another driver.
std::string SilentDriverText(const std::string& linkFlag);
// The unit's source, lines ending CR LF; without a request, the silent driver's.
std::string ModbusUnitText(const SerlinkSettings& settings, const std::vector<ModbusRequest>& requests);

// Generates, compiles and registers the driver in the project folder (ProjectFolder). Without a valid
// request the driver is compiled all the same, silent: it takes the place of the unit of an earlier
// table, which no longer runs, and the task lists that name PCMODBUS still load. Serveur.cfg names
// PCMODBUS in every case. The result says what happened (rows ignored or refused, compile errors) for
// the user.
struct ModbusGeneration {
  bool compiled = false;
  std::string compileError;
  CollectedRequests collected;
};
ModbusGeneration GenerateModbusUnit(const SerlinkSettings& settings, const RequestGrid& grid);
