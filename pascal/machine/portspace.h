#pragma once
// The port space behind the IN and OUT instructions of unit code and the port built-ins READPORT,
// WRITEPORT, READMEM and WRITEMEM. By default it is simulated inside the process: a port returns the
// last byte written to it (0 before), a card memory word the last word written. When the environment
// variable KPLC_PORTIO names a device file (normally /dev/port, which needs the right to use it),
// ports are that file's bytes: port n is the byte at offset n. Likewise KPLC_MEMIO names the device of
// card memory (normally /dev/mem): the word at segment:offset is the two bytes at the real-mode address
// segment * 16 + offset of that file.
//
// The simulated space can hold a 16C950 UART (uart950.h) on the eight ports from a base: when
// KPLC_SIMUART is "<base>:<socket path>" (base decimal or 0x-hex) and KPLC_PORTIO is unset,
// OpenPortDevice puts one there with its line on the Unix socket, where a bus peer listens.
//
// The built-ins reach the space as they reach a port-I/O driver: through requests in buffers
// (PortDeviceControl). Port reads and writes are safe to call from a signal handler once the space is
// open, and from several threads: the simulated space is served under one lock.
#include <cstdint>
#include <string>

class Uart950;

// Opens the configured port and memory devices; false, with the reason in error, when a device file
// cannot be opened (every later request to it then fails). Opening again closes the previous ones first.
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

// A 16-bit word of card memory at segment:offset. False when the device request failed.
bool CardMemRead(uint16_t segment, uint16_t offset, uint16_t& value);
bool CardMemWrite(uint16_t segment, uint16_t offset, uint16_t value);

// The port-I/O driver's requests. A port request buffer is 12 bytes: bus type, port (low 16 bits),
// data byte at offset 8. A memory request buffer is 24 bytes: bus type, vendor identifier (16 bits at
// offset 4), segment at 8, offset at 12 (low 16 bits each), 1024 at 16, the data word at 20. All fields
// are little-endian 32-bit values unless said otherwise. The bus type and vendor select the card on a
// driver that serves several; this space has one of each and takes any.
inline constexpr uint32_t IoctlReadPort = 0x222A88;
inline constexpr uint32_t IoctlWritePort = 0x222A8C;
inline constexpr uint32_t IoctlReadMemory = 0x222A90;
inline constexpr uint32_t IoctlWriteMemory = 0x222A94;
// Serves one request: a read fills the buffer's data field. False when the request failed (or the code
// is none of the four); the buffer's data then stays as it was.
bool PortDeviceControl(uint32_t code, uint8_t* buffer);
