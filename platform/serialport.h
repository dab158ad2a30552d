#pragma once
// Serial ports 1 to 16 for the drivers of the run-time and the tools: open with a mode given as texts,
// send, test and read received bytes, close after draining. Port n is the device named by the registry
// store's value "COM<n>" of key SOFTWARE\BREVANE\SERIAL, else /dev/ttyS<n-1>. A port is opened raw (8-bit
// clean, no line editing, no CR/LF translation), exclusively (TIOCEXCL and an flock, which also holds
// against root), and every wait is bounded: a line that never drains or never answers cannot hang a caller.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The line settings of a mode text.
struct SerialMode {
  uint32_t baud = 0;
  char parity = 'N';  // N, O, E, M (mark), S (space)
  int dataBits = 8;   // 5 to 8
  int stopBits = 1;   // 1, 2; 15 stands for 1.5
};

// Reads a mode text "COMn: baud=B parity=P data=D stop=S" (keywords in any order and case, each at most
// once, the "COMn:" prefix optional): baud a positive decimal number, parity N/O/E/M/S, data 5 to 8, stop
// 1, 1.5 or 2. False for anything else.
bool parseSerialMode(const std::string& text, SerialMode& mode);

// The device of port n (1 to 16).
std::string serialDevicePath(int port);

// A line setting that a device did not take, with the value asked ("7", "E", "2", "9600").
struct RefusedSetting {
  enum Kind { DataBits, Parity, StopBits, Speed } kind;
  std::string value;
};

// Why a port could not be opened, with what the words for it need (the layer has none of its own: the
// programs say it in their user's language).
struct SerialOpenFailure {
  enum Cause {
    None,
    PortOutOfRange,   // detail: the port text
    ModeRefused,      // detail: the mode text (a value out of its range, 5 data bits with 2 stop bits ...)
    AlreadyOpen,      // detail: "COMn"
    DeviceRefused,    // the device cannot be opened or is no serial device: error
    HeldElsewhere,    // another open of the device holds it: another program, or another port number
    SettingsRefused,  // refused: the settings not taken, as read back; empty when none could be named
    SpeedNotSet,      // detail: the speed; error
  };
  Cause cause = None;
  std::string detail;
  int error = 0;       // the system's error number, where it said why
  std::string device;  // the device tried; empty when none was
  std::vector<RefusedSetting> refused;
};

// Opens port ("1" to "16") with the speed, parity, data-bits and stop-bits texts. False with the failure
// for a port outside 1 to 16, a port already open, a refused mode, a device that cannot be opened or is
// held by someone else, or settings the device refuses.
bool serialOpen(const std::string& port, const std::string& speed, const std::string& parity,
                const std::string& dataBits, const std::string& stopBits, SerialOpenFailure& failure);
bool serialIsOpen(int port);
// The speed an open port was opened with; 0 for a closed port.
uint32_t serialBaud(int port);
// Waits (bounded) until the transmit queue has drained, drops the received bytes, closes. Nothing for a
// closed port.
void serialClose(int port);
// Writes all bytes; waits for room in the transmit queue at most a bounded time. False when the port is
// closed or not every byte could be written.
bool serialSend(int port, const std::string& bytes);
// Bytes waiting in the receive queue ('I') or the transmit queue ('O'); 0 for any other letter or a
// closed port.
uint16_t serialQueueCount(int port, char which);
bool serialCharAvailable(int port);
// One byte; waits for it at most a bounded time, 0 when none came or the port is closed.
uint8_t serialReadChar(int port);
// Up to max bytes of those waiting, without waiting.
size_t serialReadAvailable(int port, uint8_t* buffer, size_t max);
// Drops the received bytes.
void serialPurgeInput(int port);

}  // namespace platform
