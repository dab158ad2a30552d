#pragma once
// The PBK210 card as Profiset sets it up: where the card is (the PCI card by its description, an ISA card by its switch positions),
// the UART's frame and rate, the loop-back test and the bus scan. Every wait goes through the master's
// clock and is bounded.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/profiset/dp/cardresources.h"
#include "tools/profiset/dp/cardsettings.h"
#include "tools/profiset/dp/dpclock.h"
#include "tools/profiset/dp/dpmaster.h"
#include "tools/profiset/dp/uartport.h"

// The supported bit rates, in the order of the speed list.
extern const std::array<uint32_t, 7> CardSpeeds;
// The ISA switch positions, in the order detection tries them.
extern const std::array<uint16_t, 65> IsaCandidatePorts;

// A typed address: trimmed, read as hexadecimal with or without a leading "$"; nothing when it is not a
// port base of eight ports.
std::optional<uint16_t> ParsePortText(const std::string& text);

// The first port of the PCI card's first I/O range, when the card is found.
std::optional<uint16_t> FindPciCardPort(CardResources& resources);

// Trying the switch positions writes to 65 ports: allowed on the simulated port space, and on a real
// one only when PBK210's "DetectionISA" is "1".
bool IsaDetectionAllowed();

// The typed port when forced; in ISA mode the first switch position where a 16C950 answers (0 when none
// does or detection is not allowed); else the PCI card's port (0 when it is not found).
uint16_t DetectCardPort(const CardSettings& settings, bool isaMode, bool forced, CardResources& resources);

// Frame 8E1, FIFOs on, the rate of the speed (other speeds leave the rate registers), RS-485 enable.
void InitUartRate(UartPort& uart, uint32_t speed);

// Sends the bytes 0..254 in loop-back, each to come back unchanged within 1000 ms; loop-back is off
// again afterwards.
bool CardLoopbackTest(UartPort& uart, uint32_t speed, DpClock& clock);

struct ScanResult {
  bool uartFound = false;  // the UART identified as a 16C950
  std::vector<unsigned> stations;
};

// Sets the UART up at port, sends the idle pattern, then asks every address 0..126 for its FDL status
// up to 20 times. afterAddress runs after each address (answered or not), so the caller can show
// progress and process its events.
ScanResult ScanBus(DpMaster& master, uint16_t port, uint32_t speed,
                   const std::function<void(unsigned address, bool answered)>& afterAddress);
