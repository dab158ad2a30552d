/*
 * Locates the card, sets up its UART and tests it. DetectCardPort chooses between the forced port,
 * the PCI lookup and the ISA search. InitUartRate prepares the UART at the start of both the
 * loop-back test and the bus scan, so neither needs an earlier set-up. The loop-back works on the
 * caller's UART, while the scan borrows the master's own and leaves it at the scanned port and
 * rate.
 */
#include "tools/profiset/cardsetup.h"

#include <cstdlib>

#include "pascal/machine/portspace.h"
#include "platform/registry.h"
#include "unit32/files/gestfile.h"

const std::array<uint32_t, 7> CardSpeeds = {45450, 93750, 187500, 500000, 1500000, 3000000, 6000000};

// Bases on multiples of eight with gaps, for instance at 0x1F0, 0x2F8 and 0x378, the customary
// IDE, COM2 and LPT1 addresses. The first base that answers wins, so the order counts.
const std::array<uint16_t, 65> IsaCandidatePorts = {
    0x180, 0x188, 0x190, 0x198, 0x1A0, 0x1A8, 0x1B0, 0x1B8, 0x1C0, 0x1C8, 0x1D0, 0x1D8, 0x1E0,
    0x1E8, 0x200, 0x208, 0x210, 0x218, 0x220, 0x228, 0x230, 0x238, 0x240, 0x248, 0x250, 0x258,
    0x260, 0x268, 0x270, 0x280, 0x288, 0x290, 0x298, 0x2A0, 0x2A8, 0x2B0, 0x2B8, 0x2C0, 0x2C8,
    0x2D0, 0x2D8, 0x2E0, 0x2F0, 0x300, 0x308, 0x310, 0x318, 0x320, 0x328, 0x330, 0x338, 0x340,
    0x348, 0x350, 0x358, 0x360, 0x368, 0x380, 0x388, 0x390, 0x398, 0x3A0, 0x3A8, 0x3E0, 0x3E8};

namespace {

const char* const PciCardDescription = "Profibus Card PBK210 PCI Brevane";

void FlushUartFifos(UartPort& uart) {
  // On a 16550-type UART 0x07 enables the FIFOs and clears both; 0x01 leaves them enabled with no
  // reset bit set.
  uart.Write(2, 0x07);
  uart.Write(2, 0x01);
}

// Waits for the transmitter to take a byte, flushing the FIFOs while it is full; false when it does not
// within a second or the port failed.
bool WriteByteWhenReady(UartPort& uart, uint8_t byte, DpClock& clock) {
  const uint32_t start = clock.Now();
  // Bit 5 of the line status tells that the transmitter can take data; bit 0, used for reception
  // below, that a byte has arrived.
  while (!(uart.Read(5) & 0x20)) {
    if (uart.Failed() || clock.Now() - start >= 1000) return false;
    FlushUartFifos(uart);
    clock.Poll();
  }
  uart.Write(0, byte);
  return !uart.Failed();
}

// The byte received within a second; nothing on time-out or a failed port.
std::optional<uint8_t> ReadByteWithin1000ms(UartPort& uart, DpClock& clock) {
  const uint32_t start = clock.Now();
  while (!(uart.Read(5) & 0x01)) {
    if (uart.Failed() || clock.Now() - start >= 1000) return std::nullopt;
    clock.Poll();
  }
  const uint8_t byte = uart.Read(0);
  // Checked again after the read: a byte from a port that failed meanwhile is not data.
  if (uart.Failed()) return std::nullopt;
  return byte;
}

void SendIdlePattern(DpMaster& master) {
  uint8_t idle[75];
  for (size_t i = 0; i < sizeof idle; i += 3) {
    // 0xDC opens a PROFIBUS token telegram, so the buffer holds 25 of them, each from address 0 to
    // address 0.
    idle[i] = 0xDC;
    idle[i + 1] = idle[i + 2] = 0x00;
  }
  master.Transfer(idle, sizeof idle, false);
}

}  // namespace

std::optional<uint16_t> ParsePortText(const std::string& text) {
  std::string hex = TrimBlanks(text);
  if (!hex.empty() && hex[0] == '$') hex.erase(0, 1);
  // strtoul would also accept a sign, a "0x" prefix or trailing text, so only hex digits pass. "
  // $3e8 " gives 0x3E8; "$FFF9" is refused below because eight ports would not fit.
  if (hex.empty() || hex.size() > 4 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  const unsigned long port = std::strtoul(hex.c_str(), nullptr, 16);
  if (port == 0 || port > LastCardBase) return std::nullopt;
  return uint16_t(port);
}

std::optional<uint16_t> FindPciCardPort(CardResources& resources) {
  if (!resources.FindDevice(PciCardDescription)) return std::nullopt;
  const uint16_t port = resources.GetPortBase(1);
  if (port == 0xFFFF) return std::nullopt;
  return port;
}

bool IsaDetectionAllowed() {
  if (PortSpaceSimulated()) return true;
  std::string allowed;
  return platform::regReadString(CardKey, "DetectionISA", allowed) && allowed == "1";
}

uint16_t DetectCardPort(const CardSettings& settings, bool isaMode, bool forced, CardResources& resources) {
  // Forcing wins over both modes, and the port is returned without looking for a card there.
  if (forced) return settings.port;
  if (!isaMode) return FindPciCardPort(resources).value_or(0);
  if (!IsaDetectionAllowed()) return 0;
  for (uint16_t port : IsaCandidatePorts) {
    UartPort uart(port);
    if (IsUart950(uart)) return port;
  }
  return 0;
}

void InitUartRate(UartPort& uart, uint32_t speed) {
  uart.ClearFailure();
  uart.WriteIndexedReg(3, 0);   // clock select
  // The reset comes before frame and rate, which it would otherwise undo.
  uart.WriteIndexedReg(12, 0);  // channel reset
  SetFrame8E1(uart);
  SetBitRate(uart, speed);
  uart.WriteIndexedReg(0, 0x18);  // DTR drives the RS-485 transmit enable, active high
}

bool CardLoopbackTest(UartPort& uart, uint32_t speed, DpClock& clock) {
  InitUartRate(uart, speed);
  uart.SetLoopback(true);
  bool ok = true;
  for (unsigned b = 0; b <= 254 && ok; ++b) {
    ok = WriteByteWhenReady(uart, uint8_t(b), clock);
    clock.Pause(5);
    // An empty optional never equals a byte, so a time-out counts as a failure and ends the loop;
    // loop-back is still switched off below.
    ok = ok && ReadByteWithin1000ms(uart, clock) == uint8_t(b);
  }
  uart.SetLoopback(false);
  return ok && !uart.Failed();
}

ScanResult ScanBus(DpMaster& master, uint16_t port, uint32_t speed,
                   const std::function<void(unsigned address, bool answered)>& afterAddress) {
  ScanResult result;
  UartPort& uart = master.Uart();
  uart.SetBase(port);
  InitUartRate(uart, speed);
  uart.SetLoopback(false);
  result.uartFound = IsUart950(uart);
  // The scan goes on even when the UART was not identified. 40 buffers make 1000 tokens before the
  // first request.
  for (int i = 0; i < 40; ++i) SendIdlePattern(master);
  for (unsigned address = 0; address <= 126; ++address) {
    bool answered = false;
    for (int i = 0; i < 20 && !answered; ++i) {
      // Drops late bytes of the previous try before asking again; a silent address costs 20
      // requests.
      FlushUartFifos(uart);
      answered = master.RequestFdlStatus(address);
    }
    if (answered) result.stations.push_back(address);
    afterAddress(address, answered);
  }
  return result;
}
