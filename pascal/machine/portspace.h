#pragma once
// The port space behind the IN and OUT instructions of unit code and the port built-ins READPORT,
// WRITEPORT, READMEM and WRITEMEM. By default it is simulated inside the process: a port returns the
// last byte written to it (0 before), a memory word the last word written. When the environment
// variable KPLC_PORTIO names a device file (normally /dev/port, which needs the right to use it),
// ports are that file's bytes: port n is the byte at offset n. Card memory is always simulated.
//
// The simulated space can hold a 16C950 UART (uart950.h) on the eight ports from a base: when
// KPLC_SIMUART is "<base>:<socket path>" (base decimal or 0x-hex) and KPLC_PORTIO is unset,
// OpenPortDevice puts one there with its line on the Unix socket, where a bus peer listens.
//
// Port reads and writes are safe to call from a signal handler once the space is open, and from
// several threads: the simulated space is served under one lock.
#include <cstdint>
#include <string>

class Uart950;

// Opens the configured port space; false, with the reason in error, when the device file cannot be
// opened (every later port request then fails). Opening again closes the previous device first.
bool OpenPortDevice(std::string& error);
void ClosePortDevice();
// True while ports are the simulated space (no device file configured, or none opened yet).
bool PortSpaceSimulated();

// width is 1, 2 or 4 bytes (consecutive ports, lowest first). False when the device request failed;
// the simulated space never fails.
bool PortRead(uint16_t port, unsigned width, uint32_t& value);
bool PortWrite(uint16_t port, unsigned width, uint32_t value);

// Puts uart on the eight simulated ports from base (nullptr: plain ports again). The caller keeps it
// alive while attached.
void AttachSimulatedUart(uint16_t base, Uart950* uart);

// A 16-bit word of card memory at segment:offset.
uint16_t CardMemRead(uint16_t segment, uint16_t offset);
void CardMemWrite(uint16_t segment, uint16_t offset, uint16_t value);
