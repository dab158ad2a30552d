#pragma once
// The simulated applicom card: the shared block "APPIOCARD" that holds, for each DP station 0 to 128,
// its status word and its input and output images as the card exchanges them with the stations. Other
// programs (tests, scripted stations) write the inputs and statuses and read the outputs; the run-time's
// appio.dll routines exchange them with PLC variables.
#include <cstddef>
#include <cstdint>

constexpr const char* AppioCardName = "APPIOCARD";
constexpr int AppioStations = 129;
constexpr int AppioImageBytes = 256;

struct AppioStation {
  int32_t Status;  // 0: the station answers
  uint8_t Inputs[AppioImageBytes];
  uint8_t Outputs[AppioImageBytes];
};

struct AppioCard {
  int32_t Reply;         // the reply time-out last set, in the card's units
  int32_t DigitalInput;  // the card's own digital inputs
  AppioStation Stations[AppioStations];
};

static_assert(offsetof(AppioCard, Stations) == 8 && sizeof(AppioStation) == 516, "the block's layout is shared");
