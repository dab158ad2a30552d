/*
 * Keeps the registers and FIFOs of an emulated serial port and answers port reads and writes on
 * them. Line control decides what an offset means: bit 7 puts the divisor at offsets 0 and 1, and
 * the exact value 0xBF puts the enhanced registers at 2 and 4 to 7. Writes only change this state;
 * Read is what moves bytes to or from the line.
 */
#include "pascal/machine/uart950.h"

#include <cstring>

namespace {
// Indexed registers.
constexpr unsigned Acr = 0x00, Cpr = 0x01, Id1 = 0x08, Id2 = 0x09, Id3 = 0x0A, Rev = 0x0B, Csr = 0x0C;
constexpr uint8_t AcrReadEnable = 0x40;
}  // namespace

void Uart950::Reset() {
  ier_ = fcr_ = lcr_ = mcr_ = spr_ = efr_ = 0;
  // Divisor() gives 1 after a reset. The FIFO arrays need no clearing, as the counts alone say
  // which bytes count.
  dll_ = 1;
  dlm_ = 0;
  std::memset(xonXoff_, 0, sizeof xonXoff_);
  std::memset(icr_, 0, sizeof icr_);
  icr_[Cpr] = 0x20;
  icr_[Id1] = 0x16;
  icr_[Id2] = 0xC9;
  icr_[Id3] = 0x50;
  icr_[Rev] = 0x03;
  overrun_ = false;
  rxHead_ = rxCount_ = txCount_ = 0;
}

void Uart950::PushRx(uint8_t b) {
  if (rxCount_ >= RxCapacity()) {
    overrun_ = true;
    return;
  }
  // The FIFO is a ring: with the head at 120 and 10 bytes held, the next byte goes to (120 + 10) %
  // 128 = 2.
  rx_[(rxHead_ + rxCount_) % FifoSize] = b;
  ++rxCount_;
}

void Uart950::Drain() {
  if (txCount_ == 0) return;
  if (Loopback()) {
    // In loopback the receive FIFO may fill up: with 100 of 128 bytes held, 40 sent bytes leave 28
    // stored, 12 lost and the overrun flag set.
    for (size_t i = 0; i < txCount_; ++i) PushRx(tx_[i]);
  } else if (line_) {
    line_->Transmit(tx_, txCount_);
  }
  // Without a line and outside loopback the bytes are simply dropped.
  txCount_ = 0;
}

void Uart950::Refill() {
  if (Loopback() || !line_) return;
  size_t room = RxCapacity() - rxCount_;
  while (room > 0) {
    uint8_t chunk[FifoSize];
    // Asking for no more than the room left keeps chunk within bounds and leaves further bytes
    // with the line, so refilling causes no overrun.
    size_t n = line_->Receive(chunk, room);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) PushRx(chunk[i]);
    room -= n;
  }
}

uint8_t Uart950::LineStatus() {
  Drain();
  Refill();
  uint8_t lsr = 0x60;  // transmit holding register and transmitter empty
  if (rxCount_ > 0) lsr |= 0x01;
  if (overrun_) lsr |= 0x02;
  // An overrun is reported by one status read only.
  overrun_ = false;
  return lsr;
}

uint8_t Uart950::Read(unsigned offset) {
  const bool latch = lcr_ & 0x80;
  switch (offset & 7) {
    case 0:
      if (latch) return dll_;
      if (rxCount_ == 0) Refill();
      if (rxCount_ == 0) return 0;
      {
        uint8_t b = rx_[rxHead_];
        rxHead_ = (rxHead_ + 1) % FifoSize;
        --rxCount_;
        return b;
      }
    case 1: return latch ? dlm_ : ier_;
    case 2:
      if (lcr_ == 0xBF) return efr_;
      return uint8_t(((fcr_ & 1) ? 0xC0 : 0x00) | 0x01);  // no interrupt pending
    case 3: return lcr_;
    case 4: return lcr_ == 0xBF ? xonXoff_[0] : mcr_;
    case 5:
      if (lcr_ == 0xBF) return xonXoff_[1];
      if (icr_[Acr] & AcrReadEnable) return icr_[spr_];
      return LineStatus();
    case 6: return lcr_ == 0xBF ? xonXoff_[2] : 0;
    default: return lcr_ == 0xBF ? xonXoff_[3] : spr_;
  }
}

void Uart950::Write(unsigned offset, uint8_t value) {
  const bool latch = lcr_ & 0x80;
  switch (offset & 7) {
    case 0:
      if (latch) {
        dll_ = value;
      } else if (txCount_ < ((fcr_ & 1) ? FifoSize : 1)) {
        tx_[txCount_++] = value;
      }
      return;
    case 1:
      if (latch) dlm_ = value;
      else ier_ = value;
      return;
    case 2:
      if (lcr_ == 0xBF) {
        efr_ = value;
        return;
      }
      // Switching the FIFOs on or off empties both. Refill relies on it: were 50 bytes kept when
      // the capacity falls to 1, its unsigned subtraction would wrap.
      if ((value & 1) != (fcr_ & 1) || (value & 2)) FlushReceive();
      if ((value & 1) != (fcr_ & 1) || (value & 4)) txCount_ = 0;
      fcr_ = value & 0xC9;
      return;
    case 3: lcr_ = value; return;
    case 4:
      if (lcr_ == 0xBF) {
        xonXoff_[0] = value;
      } else {
        // The prescaler select (bit 7) changes only in enhanced mode.
        uint8_t keep = EnhancedMode() ? 0 : (mcr_ & 0x80);
        // Outside enhanced mode, writing 0x03 over 0x80 gives 0x83, and writing 0xFF over 0x00
        // gives 0x7F.
        mcr_ = uint8_t((EnhancedMode() ? value : (value & 0x7F)) | keep);
      }
      return;
    case 5:
      if (lcr_ == 0xBF) {
        xonXoff_[1] = value;
      } else if (spr_ == Csr) {
        if (value == 0) {  // channel reset: FIFOs emptied, the rate registers kept
          FlushReceive();
          txCount_ = 0;
          overrun_ = false;
        }
      } else if (spr_ < Id1 || spr_ > Rev) {
        // Writes to the identification registers, 0x08 to 0x0B, are dropped.
        icr_[spr_] = value;
      }
      return;
    case 6:
      if (lcr_ == 0xBF) xonXoff_[2] = value;
      return;
    default:
      if (lcr_ == 0xBF) xonXoff_[3] = value;
      else spr_ = value;
      return;
  }
}
