/*
 * Turns the slave table into the station records the master works on. BuildStations walks the
 * table in file order, has ParseBytes read the comma-separated byte lists, and uses FindStation
 * both to find a station already begun and to take a free record. Each row is checked in full
 * before its data is appended, and one bad row takes its whole station out.
 */
#include "tools/profiset/dp/stationtable.h"

#include <cstdlib>

namespace {

// The items of a comma-separated list of bytes; false at the first item that is not one.
bool ParseBytes(const std::string& text, std::vector<uint8_t>& bytes) {
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(at, comma - at);
    at = comma + 1;
    size_t first = item.find_first_not_of(' ');
    // Blank items are skipped, so an empty text, a double comma or a trailing comma is valid:
    // "1,,2," gives 1 and 2.
    if (first == std::string::npos) continue;
    item = item.substr(first, item.find_last_not_of(' ') - first + 1);
    int base = 10;
    if (item[0] == '$') {
      item.erase(0, 1);
      base = 16;
    }
    char* end = nullptr;
    long value = item.empty() ? -1 : std::strtol(item.c_str(), &end, base);
    // A lone "$" leaves an empty item and end still null, so emptiness must be tested before *end.
    if (item.empty() || *end != 0 || value < 0 || value > 255) return false;
    bytes.push_back(uint8_t(value));
  }
  return true;
}

}  // namespace

StationRuntime* FindStation(StationArray& stations, unsigned address) {
  for (StationRuntime& s : stations)
    if (s.address == address) return &s;
  return nullptr;
}

void BuildStations(const SlaveTable& table, uint32_t now, StationArray& stations,
                   std::vector<CardMessage>& problems) {
  for (StationRuntime& s : stations) {
    s = StationRuntime{};
    s.stateTime = now;
  }
  std::vector<unsigned> refused;
  auto refuse = [&](StationRuntime* s, unsigned address, const char* why) {
    problems.push_back({why, {std::to_string(address)}});
    refused.push_back(address);
    if (s) {
      *s = StationRuntime{};
      s->stateTime = now;
    }
  };
  for (const SlaveRecord& r : table.records) {
    const unsigned address = unsigned(r.Station());
    if (address == 0) continue;
    bool wasRefused = false;
    // A refused station's record is free again; without this check its later rows would start the
    // station anew with only part of its data.
    for (unsigned a : refused) wasRefused |= a == address;
    if (wasRefused) continue;
    if (address > 126) {
      refuse(nullptr, address, "Equipement %1 : adresse hors de 1-126");
      continue;
    }
    StationRuntime* s = FindStation(stations, address);
    if (!s) {
      // Not null here: there are 255 records and at most 126 different addresses get this far.
      s = FindStation(stations, 255);
      s->address = uint8_t(address);
    }
    if (r.Head()) {
      if (r.IdentNumber() != 0) s->ident = uint16_t(r.IdentNumber());
      s->watchdog = uint32_t(uint16_t(r.Watchdog()));
    }
    std::vector<uint8_t> params, config;
    if (!ParseBytes(r.ParamText(), params) || !ParseBytes(r.ConfigText(), config)) {
      refuse(s, address, "Equipement %1 : un paramètre ou un identifiant de configuration n'est pas un octet");
      continue;
    }
    const unsigned paramCount = s->paramCount + unsigned(std::max(0, r.ParamCount()));
    const unsigned configCount = s->configCount + unsigned(config.size());
    const unsigned inputs = s->inputCount + unsigned(r.Inputs()), outputs = s->outputCount + unsigned(r.Outputs());
    // The count field decides where the next row's bytes start, the item list how many are copied,
    // so both ends must fit. Items "1,$10" with count 3, then "7" with count 1, give 01 10 00 07.
    if (paramCount > StationRuntime::MaxParams || s->paramCount + params.size() > StationRuntime::MaxParams) {
      refuse(s, address, "Equipement %1 : plus de 243 octets de paramètres");
      continue;
    }
    if (configCount > StationRuntime::MaxConfig) {
      refuse(s, address, "Equipement %1 : plus de 250 octets de configuration");
      continue;
    }
    if (inputs > StationRuntime::MaxInputs || outputs > StationRuntime::MaxOutputs) {
      refuse(s, address, "Equipement %1 : plus de 128 octets d'entrée ou de 252 octets de sortie");
      continue;
    }
    // The copies start at the old counts, so they must come before the counts are moved on.
    std::copy(params.begin(), params.end(), s->params + s->paramCount);
    std::copy(config.begin(), config.end(), s->config + s->configCount);
    s->paramCount = uint16_t(paramCount);
    s->configCount = uint16_t(configCount);
    s->inputCount = uint16_t(inputs);
    s->outputCount = uint16_t(outputs);
  }
}
