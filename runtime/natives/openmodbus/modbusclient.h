#pragma once
// The Modbus TCP client behind the library unit OpenModbus. Nothing here waits on the network in the
// caller's thread (the scan): a connection is made by a thread of its own and handed over once made;
// each connection has a worker thread that carries out the exchanges the scan posts, one at a time,
// each bounded by a reply timeout.
//
// A request is a slot of its connection, known by its kind, address, count, slave and the address of
// the PLC data. Its calls come in runs: a call that does not follow the slot's call in the previous
// scan of the same program (a request gated by a command, or skipped behind a failed one) starts a
// new run, and so does a call with other data right after the call that reported a write done (a
// command set again between two scans). Only the exchanges posted in the current run count. Each call
// hands the run's last finished exchange to the PLC data (reads), posts the next exchange when none
// is under way (writes take the PLC data as it is at that call; a write whose data change while its
// exchange is under way is written again after it; the call that reports a write done posts none
// while the data are those written, so that a command is written once) and returns the status of the
// run's last finished exchange: StatusPending until one has finished, so 0 means that an exchange of
// this request succeeded.
//
// A connection released by Disconnect while it works stays open for ReleaseGraceMs, starting no
// exchange: a Connect to the same server in that time takes it back with its requests, so the scan's
// reconnection after a request refused by the server does not make a new connection each scan. A
// Connect to another server ends it at once.
#include <cstddef>
#include <cstdint>
#include <string>

namespace openmodbus {

// Bounds of the waits (ms). After a failed connection or one broken by a missing reply, the next
// attempt to the same server starts RetryPauseMs later.
constexpr int ConnectTimeoutMs = 2000;
constexpr int ReplyTimeoutMs = 1000;
constexpr int RetryPauseMs = 1000;
constexpr int ReleaseGraceMs = 1000;

// What a slot exchanges. The PLC data of word kinds are 16-bit words, one per register; of bit kinds
// one byte per coil or input (0 False, anything else True; a read writes 0 or 1).
enum class Kind : int32_t {
  ReadCoils = 1,            // function 1 into Booleans
  ReadDiscreteInputs = 2,   // function 2 into Booleans
  ReadHolding = 3,          // function 3 into words
  ReadInput = 4,            // function 4 into words
  WriteCoil = 5,            // function 5 from the first Boolean
  WriteRegister = 6,        // function 6 from the first word
  WriteCoils = 15,          // function 15 from Booleans
  WriteRegisters = 16,      // function 16 from words
  ReadWriteCoils = 101,     // 15 when the PLC changed the Booleans since the last exchange, else 1
  ReadWriteRegisters = 103  // 16 when the PLC changed the words since the last exchange, else 3
};

// Statuses besides 0 (done) and a Modbus exception code (1 to 255, from the server).
constexpr int32_t StatusNoConnection = -1;  // unknown handle, or the connection is broken
constexpr int32_t StatusBadRequest = -2;    // unknown kind, count out of the function's range, no data
constexpr int32_t StatusPending = -3;       // no exchange of the request's current run has finished

// Where a call comes from: the program the scan is calling and the number of its scan; a null program
// (a call outside the scan) continues the slot's run.
struct ScanMark {
  const void* program = nullptr;
  uint32_t scan = 0;
};

// The handle (> 0) of a connection to address:port once it is made, or of a released one taken back;
// 0 while it is being made or after it failed (a new attempt follows the retry pause). Address is a
// dotted IPv4 address. The connection belongs to owner (the unit's Socket variable), if any: it ends
// when the memory holding owner goes (EndConnectionsOwnedIn).
int32_t Connect(const std::string& address, int32_t port, const void* owner = nullptr);
// Releases the connection of handle: a broken one ends at once, a working one after ReleaseGraceMs
// or at the next Connect to another server, unless it is taken back (its worker finishes on its
// own); nothing for an unknown handle.
void Disconnect(int32_t handle);
// Ends at once every connection whose owner lies in the size bytes from memory, which are going: the
// unit that made them is unloaded, and its scans will never release them.
void EndConnectionsOwnedIn(const void* memory, size_t size);
// A read/write request reads before its first write: until then the server's values are taken.
int32_t Request(int32_t handle, Kind kind, int32_t address, int32_t count, int32_t slave, uint8_t* data,
                ScanMark mark = {});
// A millisecond tick (monotonic).
int32_t TickMs();

}  // namespace openmodbus
