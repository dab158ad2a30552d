#pragma once
// The link variables of the run-time link: twelve named blocks of the link table KPLINK32 through
// which the environment (and the built-ins KPLOAD and KPUNLOAD) command the run-time and the run-time
// answers. Both processes read and write them with plain moves and no lock; a request is written
// arguments first and trigger last, and the run-time resets the trigger last.
//
// Texts are short strings (a length byte and up to 255 Windows-1252 characters, 256 bytes); integers
// are little-endian int32. The entries are packed, so values are copied, never addressed as int32.
#include <cstddef>
#include <cstdint>
#include <string>

// Command codes written into LKPUCOMMANDE; 0 means no command.
enum LinkCommand : int32_t {
  CmdNone = 0,
  CmdStopEngine = 1,
  CmdStartEngine = 2,
  CmdUnloadAll = 3,
  CmdIsEngineRunning = 4,
  CmdIsProgramRunning = 5,
  CmdSetProgramRunning = 6,
  CmdSetProjectFolder = 7,
  CmdGetCodeAddress = 8,
  CmdIsProgramLoaded = 9,
  CmdFileSaved = 10,
  CmdLoadProgramList = 11,
  CmdIsLibraryLoaded = 12,
};

// Code 12 with an empty LNOMKPU answers for the whole program table: LNOMKPU := one character per unit
// in table order, '1' for a unit held as a library and '0' for a program, for the first
// LibraryFlagsMax units; LAUX := the number of units in the table. With a unit name, LAUX := 1 when
// that unit is held as a library, else 0.
inline constexpr size_t LibraryFlagsMax = 255;

// LCYCLOR while the run-time runs (rewritten every 10 ms), and the other state taken as connected.
inline constexpr const char* RuntimeLoadedStatus = "Charg\xE9";
inline constexpr const char* RemoteRuntimeStatus = "Remote";

// The data of each link variable; nullptr until bound (or when the table cannot hold it).
extern uint8_t* LCYCLOR;       // 256 short string: run-time status
extern uint8_t* LCHARGEKPU;    // 256 short string: unit to load; emptied when done
extern uint8_t* LERASEKPU;     // 256 short string: unit to unload; emptied when done
extern uint8_t* LSTOPMOTEUR;   // 1 byte: reserved
extern uint8_t* LKPULOADED;    // 256 short string: answer to LKPUNUMBER
extern uint8_t* LKPUNUMBER;    // 4 int32: index of the unit asked for; -1 none
extern uint8_t* LKPUCOMMANDE;  // 4 int32: command code; 0 none
extern uint8_t* LFORCETICK;    // 4 int32: new period in ms for LNOMKPU; 0 none
extern uint8_t* LNOMKPU;       // 256 short string: argument and answer
extern uint8_t* LAUX;          // 4 int32: auxiliary argument and answer
extern uint8_t* LERRORLOAD;    // 256 short string: the run-time's last load error
extern uint8_t* LREFRESH;      // 1 byte: counts the changes of the run-time's set of units (wraps)
// Beside the twelve: the run-time rewrites it every 10 ms with the name of the unit whose cycle call
// holds its scan engine (heldcall.h), empty while the scan moves.
extern uint8_t* LSCANHELD;     // 256 short string

// Binds the twelve in the run-time's order, then LSCANHELD; LCHARGEKPU onto the system unit's
// LoadRequest and LERASEKPU onto UnloadRequest (where KPLOAD and KPUNLOAD write). False when one could
// not be bound (the table is full, or holds the name with fewer bytes); unbound then names the first
// such one.
bool BindRuntimeLinkVariables(std::string* unbound = nullptr);

// Plain moves on link variables; a variable not bound reads as empty or 0 and ignores writes.
// A text is written characters first and length last, so a reader never sees half of it.
std::string LinkText(const uint8_t* var);
void SetLinkText(uint8_t* var, const std::string& text);  // cut to 255 characters
int32_t LinkInt(const uint8_t* var);
void SetLinkInt(uint8_t* var, int32_t value);
uint8_t LinkByte(const uint8_t* var);
void SetLinkByte(uint8_t* var, uint8_t value);
