#pragma once
// The communication test's data: one grid row per input or output byte of every station of the slave
// table, the stations' slices of the 2000-byte test buffers, the byte texts in the three display formats,
// and one bounded exchange with a station.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/profiset/dp/dpclock.h"
#include "tools/profiset/dp/dpmaster.h"
#include "tools/profiset/slavetable.h"

constexpr size_t TestBufferSize = 2000;

enum class ByteFormat { Decimal, Hexadecimal, Binary };

// A blank, then the eight bits, most significant first.
std::string ByteToBinaryText(uint8_t b);
// Blanks removed, the last eight characters read from the right, each "1" adding its power of two.
uint8_t BinaryTextToByte(const std::string& text);
std::string FormatTestByte(uint8_t b, ByteFormat format);
// A typed output byte: trimmed, a "$" removed, read in the format; nothing when it is not a byte.
std::optional<uint8_t> ParseTestByte(const std::string& text, ByteFormat format);

struct TestRow {
  int station;
  bool input;
};

// The rows under the title row, in slave-table order: each record's inputs, then its outputs.
std::vector<TestRow> TestRows(const SlaveTable& table);

// A run of rows with the same station and its slices: the j-th output row of the grid shows output
// byte j, the j-th input row input byte j.
struct TestStation {
  int station = 0;
  int firstRow = 0, lastRow = 0;  // grid rows (the title row is 0)
  size_t firstOutput = 0, firstInput = 0;
  size_t outputs = 0, inputs = 0;
  bool InBuffers() const {
    return firstOutput + outputs <= TestBufferSize && firstInput + inputs <= TestBufferSize;
  }
};
std::vector<TestStation> TestStations(const std::vector<TestRow>& rows);

// ExchangeStation until it reports done, pausing 10 ms between calls (the window's events run), at most
// MaxExchangeCalls calls; false when the bound ran out (no card settings, a station without I/O, or one
// that does not settle).
constexpr unsigned MaxExchangeCalls = 30;
bool ExchangeWithinBound(DpMaster& master, DpClock& clock, unsigned station, const uint8_t* outputs,
                         uint8_t* inputs);
