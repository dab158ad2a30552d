#pragma once
// A 16C950-class UART as seen through eight consecutive ports: the 16550 registers, the enhanced
// registers behind line control 0xBF, the indexed control registers (written through the scratch
// register as index and offset 5 as data; read back at offset 5 while ACR bit 6 is set), the
// identification bytes 0x16 0xC9 0x50, the divisor latch, loopback and 128-byte FIFOs.
//
// Transmission takes no time: bytes in the transmit FIFO leave when the line status is read, to the
// receive FIFO in loopback, else to the line. A byte written to a full transmit FIFO is lost. The
// receive FIFO is refilled from the line when the line status or the receive register is read.
// No call allocates or locks, so ports may be served from a signal handler.
#include <cstddef>
#include <cstdint>

// The wire behind the UART: both calls return at once.
class UartLine {
 public:
  virtual ~UartLine() = default;
  virtual void Transmit(const uint8_t* bytes, size_t count) = 0;
  // Up to max bytes that have arrived; 0 when none.
  virtual size_t Receive(uint8_t* bytes, size_t max) = 0;
};

class Uart950 {
 public:
  static constexpr size_t FifoSize = 128;

  explicit Uart950(UartLine* line = nullptr) : line_(line) { Reset(); }
  void SetLine(UartLine* line) { line_ = line; }

  // offset 0..7 from the UART's base.
  uint8_t Read(unsigned offset);
  void Write(unsigned offset, uint8_t value);

  // What a test inspects.
  uint16_t Divisor() const { return uint16_t(dll_ | dlm_ << 8); }
  uint8_t Indexed(unsigned index) const { return icr_[index & 0xFF]; }
  uint8_t LineControl() const { return lcr_; }
  uint8_t ModemControl() const { return mcr_; }
  bool Loopback() const { return mcr_ & 0x10; }
  bool EnhancedMode() const { return efr_ & 0x10; }

 private:
  void Reset();
  void FlushReceive() { rxHead_ = rxCount_ = 0; }
  void Drain();   // the transmit FIFO leaves
  void Refill();  // arrived bytes enter the receive FIFO
  size_t RxCapacity() const { return (fcr_ & 1) ? FifoSize : 1; }
  void PushRx(uint8_t b);
  uint8_t LineStatus();

  UartLine* line_;
  uint8_t ier_, fcr_, lcr_, mcr_, spr_, dll_, dlm_, efr_;
  uint8_t xonXoff_[4];  // offsets 4..7 behind line control 0xBF
  uint8_t icr_[256];
  bool overrun_;
  uint8_t rx_[FifoSize];
  size_t rxHead_, rxCount_;
  uint8_t tx_[FifoSize];
  size_t txCount_;
};
