/*
 * Reaches the UART's banked registers through plain port reads and writes. Read and Write record a
 * failed request in failed_, which stays set until ClearFailure; the other methods switch banks
 * through line control and put the old value back.
 */
#include "tools/profiset/dp/uartport.h"

#include "pascal/machine/portspace.h"

uint8_t UartPort::Read(unsigned offset) {
  uint32_t value = 0;
  if (!PortRead(uint16_t(base_ + offset), 1, value)) {
    failed_ = true;
    return 0;
  }
  return uint8_t(value);
}

void UartPort::Write(unsigned offset, uint8_t value) {
  if (!PortWrite(uint16_t(base_ + offset), 1, value)) failed_ = true;
}

void UartPort::WriteEnhancedReg(unsigned offset, uint8_t value) {
  uint8_t lcr = Read(3);
  Write(3, 0xBF);
  Write(offset, value);
  Write(3, lcr);
}

uint8_t UartPort::ReadEnhancedReg(unsigned offset) {
  uint8_t lcr = Read(3);
  Write(3, 0xBF);
  uint8_t value = Read(offset);
  Write(3, lcr);
  return value;
}

void UartPort::WriteIndexedReg(unsigned index, uint8_t value) {
  if (index == 0) acr_ = value;
  Write(7, uint8_t(index));
  Write(5, value);
}

// Bit 0x40 of ACR makes offset 5 return the indexed register. WriteIndexedReg also stores that bit
// in acr_, so it is cleared there before the last write restores ACR: from 0x00 the chip gets
// 0x40, then 0x00.
uint8_t UartPort::ReadIndexedReg(unsigned index) {
  WriteIndexedReg(0, acr_ | 0x40);
  acr_ &= uint8_t(~0x40);
  Write(7, uint8_t(index));
  uint8_t value = Read(5);
  WriteIndexedReg(0, acr_);
  return value;
}

// Modem control bit 7 can be changed only in enhanced mode, so that mode is switched on for the
// write and then put back as it was.
void UartPort::SetPrescalerSelect(bool on) {
  uint8_t efr = ReadEnhancedReg(2);
  WriteEnhancedReg(2, efr | 0x10);
  uint8_t mcr = Read(4);
  Write(4, on ? (mcr | 0x80) : (mcr & 0x7F));
  WriteEnhancedReg(2, efr);
}

void UartPort::SetDivisor(uint16_t divisor) {
  uint8_t lcr = Read(3);
  Write(3, lcr | 0x80);
  Write(0, uint8_t(divisor));
  Write(1, uint8_t(divisor >> 8));
  Write(3, lcr);
}

void UartPort::SetLoopback(bool on) {
  uint8_t mcr = Read(4);
  Write(4, on ? (mcr | 0x10) : (mcr & 0xE0));
}

bool IsUart950(UartPort& uart) {
  uart.ClearFailure();
  bool ids = uart.ReadIndexedReg(8) == 0x16 && uart.ReadIndexedReg(9) == 0xC9 &&
             (uart.ReadIndexedReg(10) & 0xF0) == 0x50;
  return ids && !uart.Failed();
}

void SetFrame8E1(UartPort& uart) {
  uart.Write(3, 0xBF);
  uart.Write(2, 0x10);  // enhanced mode
  uart.Write(3, 0x00);
  uart.Write(2, 0x01);  // FIFOs on
  uart.Write(3, 0x1B);  // 8 data bits, even parity, 1 stop bit
}

unsigned SetBitRate(UartPort& uart, uint32_t bitsPerSecond) {
  struct Rate {
    uint32_t bitsPerSecond;
    uint8_t tcr;
    uint16_t divisor;
    unsigned minTsdr;
  };
  // bit rate = 24 MHz / (TCR x divisor) with the prescaler (CPR 8) at 1.
  static constexpr Rate rates[] = {{45450, 8, 66, 37},  {93750, 4, 64, 37},  {187500, 4, 32, 37},
                                   {500000, 4, 12, 37}, {1500000, 4, 4, 37}, {3000000, 4, 2, 50},
                                   {6000000, 4, 1, 67}};
  // Only exact rates match. For 1500000, TCR 4 and divisor 4 give 24 MHz / 16.
  for (const Rate& r : rates) {
    if (r.bitsPerSecond != bitsPerSecond) continue;
    uart.SetPrescalerSelect(true);
    uart.WriteIndexedReg(2, r.tcr);
    uart.WriteIndexedReg(1, 8);
    uart.SetDivisor(r.divisor);
    return r.minTsdr;
  }
  return 0;
}
