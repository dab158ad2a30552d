#pragma once
// The Modbus RTU master of the serial driver: one request at a time per port, advanced by a call at
// every scan and never waiting on the line. The first call sends the request, the following ones
// gather the reply; the call that sees it complete, refused, wrong or overdue stores the outcome and
// returns true.
#include <cstdint>

#include "runtime/natives/modbusframe.h"

namespace modbus {

// How long a slave may take to start and finish its reply beyond the bytes' own time on the line.
constexpr int kReplyTimeoutMs = 500;

// Runs request r on serial port (1 to 16) with data the PLC variables it reads or writes. False while
// the request is under way; true once it is over, with ok telling whether it succeeded (a read has then
// stored its values). A request the port cannot run (closed port, numbers outside Modbus ranges) is over
// at once with ok false. A call for another request than the pending one abandons the pending one.
bool Exec(int port, const Request& r, uint8_t* data, bool& ok);

}  // namespace modbus
