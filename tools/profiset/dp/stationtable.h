#pragma once
// The master's table of configured stations, built from the slave table: all records with the same
// station number become one station whose parameter, configuration and I/O data are their records'
// data in file order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/profiset/dp/cardmessage.h"
#include "tools/profiset/slavetable.h"

struct StationRuntime {
  // What fits in the station's telegrams: Set_Prm carries 12 + parameter bytes, Chk_Cfg 5 +
  // configuration bytes, the output exchange 3 + output bytes in one data unit of at most 255.
  static constexpr unsigned MaxParams = 243, MaxConfig = 250, MaxInputs = 128, MaxOutputs = 252;

  uint8_t address = 255;  // 255: free record
  uint16_t ident = 0;
  uint16_t paramCount = 0;
  uint8_t params[300] = {};
  uint16_t configCount = 0;
  uint8_t config[300] = {};
  uint16_t inputCount = 0;
  uint16_t outputCount = 0;
  uint32_t watchdog = 0;  // 100 ms units; 0 = off
  bool inDataExchange = false;
  uint32_t stateTime = 0;
  uint32_t errorCount = 0;
  uint8_t lastInputs[MaxInputs] = {};
  bool settled = false;
  uint32_t startupEnd = 0;
};

using StationArray = std::array<StationRuntime, 255>;

// Fills stations from the slave table (records cleared, state time = now). A station that does not fit
// the limits above, has a station number above 126, or a parameter or configuration item that is not a
// byte (decimal, or hexadecimal after "$") is left out, with a message in problems.
void BuildStations(const SlaveTable& table, uint32_t now, StationArray& stations,
                   std::vector<CardMessage>& problems);

// The station's record, or nullptr when the address is not configured.
StationRuntime* FindStation(StationArray& stations, unsigned address);
