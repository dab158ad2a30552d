#pragma once
// The PBK210 card's settings in the registry store: Profiset's card page writes them, and the DP master,
// in Profiset and in the run-time's card library, reads them from the same place.
#include <cstdint>
#include <vector>

#include "tools/profiset/dp/cardmessage.h"

inline constexpr const char* CardKey = "SOFTWARE\\BREVANE\\PBK210";
inline constexpr uint16_t LastCardBase = 0xFFF8;  // the UART takes eight ports

struct CardSettings {
  uint16_t port = 0;  // I/O base of the UART; 0: none
  uint32_t speed = 1500000;
};

// "Adresse" and "Speed" when the key exists (it is not created), as decimal numbers. A value that is
// not one, or a port past the space, keeps the previous one and is described in problems.
void LoadCardSettings(CardSettings& settings, std::vector<CardMessage>& problems);
bool SaveCardSettings(const CardSettings& settings);
