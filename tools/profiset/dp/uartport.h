#pragma once
// Register access to a 16C950-class UART at a base of the port space (offsets: 0 data / divisor low,
// 1 divisor high, 2 FIFO control or, behind line control 0xBF, the enhanced feature register, 3 line
// control, 4 modem control, 5 line status or indexed-register data, 7 scratch or indexed-register
// index). A failed port request is remembered: Failed() tells that what was read cannot be trusted.
#include <cstdint>

class UartPort {
 public:
  explicit UartPort(uint16_t base = 0) : base_(base) {}
  uint16_t Base() const { return base_; }
  void SetBase(uint16_t base) { base_ = base; }

  uint8_t Read(unsigned offset);
  void Write(unsigned offset, uint8_t value);
  bool Failed() const { return failed_; }
  void ClearFailure() { failed_ = false; }

  void WriteEnhancedReg(unsigned offset, uint8_t value);
  uint8_t ReadEnhancedReg(unsigned offset);
  // Writing index 0 (ACR) remembers the value that reading restores.
  void WriteIndexedReg(unsigned index, uint8_t value);
  uint8_t ReadIndexedReg(unsigned index);
  void SetPrescalerSelect(bool on);
  void SetDivisor(uint16_t divisor);
  // On sets modem control bit 4; off clears bits 0-4.
  void SetLoopback(bool on);

 private:
  uint16_t base_;
  uint8_t acr_ = 0;
  bool failed_ = false;
};

// Indexed registers 8, 9 and 10 read 0x16, 0xC9 and 0x5? (and no port request failed).
bool IsUart950(UartPort& uart);

// Enhanced mode on, FIFOs on, frame 8 data bits, even parity, 1 stop bit.
void SetFrame8E1(UartPort& uart);

// Programs prescaler, TCR, CPR and divisor for one of the supported bit rates (45450 .. 6000000
// bit/s) and returns the min TSDR that goes with it; any other rate leaves the rate registers and
// returns 0.
unsigned SetBitRate(UartPort& uart, uint32_t bitsPerSecond);
