/*
 * Acts as a PROFIBUS DP master in software over the card's UART. StartMaster reads the settings,
 * sets the UART up and starts every configured station; ExchangeStation is then called per station
 * and turn, and restarts stations that dropped out. Requests pass through SendSd1 or SendSd2 to
 * Transfer, which leaves the answer in frame_ and its length in received_. Both are overwritten by
 * the next request, so an answer must be used before anything else is sent.
 */
#include "tools/profiset/dp/dpmaster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/registry.h"
#include "tools/profiset/dp/cardsettings.h"

namespace {

const char* const ProjectKey = "SOFTWARE\\BREVANE\\QLCONTACT";
constexpr unsigned MasterSsap = 62;

}  // namespace

DpMaster::DpMaster(DpClock& clock) : clock_(clock) {
  // Messages go to stderr until the owner sets its own reporter, as the card page does.
  report_ = [](const CardMessage& message) { std::fprintf(stderr, "%s\n", FillMessage(message).c_str()); };
  platform::regCreateKey(ProjectKey);
  platform::regReadString(ProjectKey, "", folder_);
}

void DpMaster::ReadCardSettings() {
  // Starting from the values in force means that a missing or refused registry value leaves them
  // unchanged.
  CardSettings card{uart_.Base(), bitRate_};
  std::vector<CardMessage> problems;
  LoadCardSettings(card, problems);
  for (const CardMessage& problem : problems) report_(problem);
  SetCard(card.port, card.speed);
}

void DpMaster::SetCard(uint16_t base, uint32_t bitsPerSecond) {
  uart_.SetBase(base);
  bitRate_ = bitsPerSecond;
}

bool DpMaster::InitUart() {
  // Without a port or a rate nothing is written to the hardware.
  if (uart_.Base() == 0 || bitRate_ == 0) return false;
  ++uartSetups_;
  uart_.ClearFailure();
  uart_.WriteIndexedReg(0x0C, 0x00);  // channel reset
  uart_.WriteIndexedReg(3, 0);        // clock select
  SetFrame8E1(uart_);
  // SetBitRate gives 0 for a rate it does not know; the earlier minTsdr_, which SendParameters
  // passes to the stations, then stays.
  if (unsigned tsdr = SetBitRate(uart_, bitRate_)) minTsdr_ = tsdr;
  uart_.SetLoopback(false);
  uart_.WriteIndexedReg(0, 0x18);  // DTR drives the RS-485 transmit enable, active high
  return !uart_.Failed();
}

void DpMaster::StartMaster() {
  ReadCardSettings();
  if (!InitUart()) return;
  // The first set-up is not counted: from here the counter shows those made by failures and
  // restarts.
  uartSetups_ = 0;
  InitAllStations();
}

void DpMaster::PumpDelay(uint32_t ms) {
  // Shorter pauses are skipped, so the 2 * i ms pauses of InitStation begin at i = 5.
  if (ms >= 10) clock_.Pause(ms);
}

// --- the wire ---

bool DpMaster::TryReadByte(uint8_t& byte) {
  if (!(uart_.Read(5) & 0x01) || uart_.Failed()) return false;
  // The failure flag is tested before and after this read, because a value read from a failed port
  // is not a received byte.
  byte = uart_.Read(0);
  return !uart_.Failed();
}

bool DpMaster::ReadByteTimed(unsigned tickChanges, uint8_t& byte) {
  if (TryReadByte(byte)) return true;
  // Time is counted in tick changes, and the first may come at once: three changes of a 10 ms tick
  // wait between about 20 and 30 ms.
  for (unsigned i = 0; i < tickChanges && !uart_.Failed(); ++i) {
    const uint32_t start = Tick();
    while (Tick() == start) {
      if (TryReadByte(byte)) return true;
      if (uart_.Failed()) return false;
      clock_.Poll();
    }
  }
  return false;
}

bool DpMaster::WaitTransmitEmpty() {
  // Three tick changes: far longer than 128 characters take at the slowest rate's FIFO drain per tick.
  for (unsigned i = 0; i <= 3; ++i) {
    const uint32_t start = Tick();
    do {
      uint8_t lsr = uart_.Read(5);
      if (uart_.Failed()) return false;
      if (lsr & 0x20) return true;
      clock_.Poll();
    } while (Tick() == start);
  }
  return false;
}

bool DpMaster::SendTelegram(const uint8_t* bytes, size_t count, bool answerWanted) {
  // Cleared before any return, so a request that fails cannot leave the length of an older answer.
  received_ = 0;
  if (!WaitTransmitEmpty()) return false;
  uint8_t dropped;
  // Throws away bytes left from an earlier exchange, which would otherwise be read as the start of
  // this answer. The limit keeps a line that never falls silent from holding the loop.
  for (unsigned i = 0; i < 512 && TryReadByte(dropped); ++i) {
  }
  for (size_t i = 0; i < count; ++i) {
    // Waits for an empty transmitter before bytes 127 and 254, so no more than 127 bytes are
    // queued at once in the 128-byte FIFO.
    if (i > 0 && i % 127 == 0 && !WaitTransmitEmpty()) return false;
    uart_.Write(0, bytes[i]);
  }
  // False here does not mean failure when no answer was wanted; such callers do not use the
  // result.
  if (uart_.Failed() || !answerWanted) return false;

  // The length is unknown at first and narrowed by the start byte: 6 for 0x10, 1 for the short
  // 0xE5, and for 0x68 the length byte plus 6, so a length of 5 means 11 bytes. A gap before the
  // end drops the whole answer.
  size_t expected = 255, n = 0;
  uint8_t answer[256];
  while (n < expected) {
    if (!ReadByteTimed(n == 0 ? 3 : 2, answer[n])) return false;
    ++n;
    if (n == 1 && answer[0] == 0x10) expected = 6;
    if (n == 1 && answer[0] == 0xE5) expected = 1;
    if (n == 2 && answer[0] == 0x68) expected = std::min<size_t>(255, answer[1] + 6u);
  }
  std::memcpy(frame_, answer, n);
  received_ = n;
  return true;
}

bool DpMaster::Transfer(const uint8_t* telegram, size_t count, bool answerWanted) {
  // Zeroed so that no bytes of an older answer can be taken for this one when nothing arrives.
  std::memset(frame_, 0, sizeof frame_);
  return SendTelegram(telegram, std::min<size_t>(count, 255), answerWanted) && received_ > 0;
}

bool DpMaster::SendSd1(unsigned da, unsigned fc, bool answerWanted) {
  // The checksum is the byte sum of destination, source 0 and function code: address 5 with 0x49
  // gives 10 05 00 49 4E 16.
  const uint8_t t[6] = {0x10, uint8_t(da), 0x00, uint8_t(fc), uint8_t(da + fc), 0x16};
  return Transfer(t, sizeof t, answerWanted);
}

bool DpMaster::SendSd2(const uint8_t* dataUnit, size_t length, bool answerWanted) {
  telegram_[0] = 0x68;
  telegram_[1] = telegram_[2] = uint8_t(length);
  telegram_[3] = 0x68;
  uint8_t fcs = 0;
  // Copies and sums in one pass; the sum wraps at 256. Six bytes of framing are added and Transfer
  // sends at most 255, so a unit of up to 249 bytes goes out whole.
  for (size_t i = 0; i < length; ++i) fcs = uint8_t(fcs + (telegram_[4 + i] = dataUnit[i]));
  telegram_[4 + length] = fcs;
  telegram_[5 + length] = 0x16;
  return Transfer(telegram_, length + 6, answerWanted);
}

// An SD2 request with service access points: DA and SA carry the extension bit.
bool DpMaster::SendService(unsigned address, unsigned fc, unsigned dsap, const uint8_t* data, size_t length) {
  // Address 5 becomes 0x85, and 0x80 is the master's address 0 with the same bit. Five header
  // bytes leave room for 244 bytes of data in a telegram.
  uint8_t unit[255] = {uint8_t(address + 0x80), 0x80, uint8_t(fc), uint8_t(dsap), MasterSsap};
  std::copy_n(data, length, unit + 5);  // data may be null when length is 0
  return SendSd2(unit, 5 + length);
}

// A complete SD2 frame: start delimiters, both lengths, checksum and end delimiter.
bool DpMaster::Sd2Answer() const {
  if (received_ <= 2 || frame_[0] != 0x68 || frame_[3] != 0x68 || frame_[1] != frame_[2]) return false;
  const size_t le = frame_[1];
  // Rejects a frame with missing or extra bytes before the checksum is looked up at a position
  // that depends on the length.
  if (le + 6 != received_) return false;
  uint8_t sum = 0;
  for (size_t i = 4; i < 4 + le; ++i) sum = uint8_t(sum + frame_[i]);
  return frame_[4 + le] == sum && frame_[5 + le] == 0x16;
}

bool DpMaster::RequestFdlStatus(unsigned address) {
  // The third byte of the answer is its sender, which must be the station asked.
  return SendSd1(address, 0x49) && frame_[2] == address;
}

// --- station start-up ---

bool DpMaster::ReadSlaveConfig(StationRuntime& s) { return SendService(s.address, 0x6C, 59, nullptr, 0) && Sd2Answer(); }

bool DpMaster::ReadSlaveDiag(StationRuntime& s) {
  // True comes only from a first diagnostic byte of 0. False covers both a missing answer and a
  // diagnosis that was stored, so callers cannot tell the two apart by the result.
  if (!SendService(s.address, 0x6D, 60, nullptr, 0) || !Sd2Answer() || received_ < 10) return false;
  uint8_t* record = ext_ + s.address * DiagRecordSize;
  if (frame_[9] == 0) {
    diag_[s.address] = 0;
    record[0] = 0;
    return true;
  }
  // Ident, address, then the bytes after the six standard diagnostic bytes, at most 100 in all.
  const int n = std::clamp(int(received_) - 14, 0, 100);
  // The first byte counts what follows: two of ident, one of address, then the extended bytes.
  // Four extended bytes make a 21-byte answer and a count of 7, and 4 bytes are copied from offset
  // 15. The cap of 100 leaves room for 97.
  record[0] = uint8_t(n);
  record[1] = uint8_t(s.ident);
  record[2] = uint8_t(s.ident >> 8);
  record[3] = s.address;
  if (n > 3) std::memcpy(record + 4, frame_ + 15, size_t(n - 3));
  diag_[s.address] = 1;
  return false;
}

bool DpMaster::SendParameters(StationRuntime& s) {
  // The DP parameter header: status with the watchdog bit 0x08, two watchdog factors, the minimum
  // answer delay, the ident with its high byte first, and group 0. A watchdog of 5 gives 10 ms x
  // 10 x 5 = 500 ms.
  uint8_t data[7 + 300] = {uint8_t(s.watchdog ? 0x88 : 0x80), 10, uint8_t(s.watchdog), uint8_t(minTsdr_),
                           uint8_t(s.ident >> 8), uint8_t(s.ident), 0};
  std::memcpy(data + 7, s.params, s.paramCount);
  return SendService(s.address, 0x6D, 61, data, 7 + s.paramCount) && ScAnswer();
}

bool DpMaster::CheckSlaveConfig(StationRuntime& s) {
  return SendService(s.address, 0x6D, 62, s.config, s.configCount) && ScAnswer();
}

void DpMaster::SendClosingBroadcast() {
  // 0xFF is the broadcast address 127 with the extension bit.
  const uint8_t unit[7] = {0xFF, 0x80, 0x46, 61, MasterSsap, 0x00, 0x00};
  SendSd2(unit, sizeof unit);
}

void DpMaster::BuildStationTable() {
  const std::string path = folder_.empty() ? "Profiset.DP" : SlaveTablePath(folder_);
  std::ifstream file(path, std::ios::binary);
  if (file) {
    // Read into a local table first, so a short file cannot leave slaves_ half replaced. A file
    // that does not open keeps the old table without a message.
    SlaveTable table;
    for (SlaveRecord& r : table.records) file.read(reinterpret_cast<char*>(r.Bytes()), SlaveRecord::Size);
    if (file) slaves_ = table;
    else report_({"%1 contient moins de 255 esclaves : la table précédente est gardée", {path}});
  }
  std::vector<CardMessage> problems;
  BuildStations(slaves_, clock_.Now(), stations_, problems);
  for (const CardMessage& p : problems) report_(p);
}

void DpMaster::InitAllStations() {
  // The table is built once per master; a later StartMaster restarts the stations without reading
  // the file again.
  if (!tableBuilt_) {
    BuildStationTable();
    tableBuilt_ = true;
  }
  for (unsigned address = 1; address <= 126; ++address) InitStation(address);
  SendClosingBroadcast();
}

bool DpMaster::InitStation(unsigned address) {
  StationRuntime* s = FindStation(stations_, address);
  if (!s) return false;
  // The state is cleared before the tries, so a station that fails the start-up is left marked as
  // down.
  s->inDataExchange = false;
  s->settled = false;
  ok_[address] = 0;
  // A station that does not answer the FDL status request gets no further request.
  if (RequestFdlStatus(address)) {
    // Each try must get parameters, then configuration, then a clean diagnosis accepted; a refusal
    // goes on to the next try. From i = 20 all four pauses count, 40 ms each at first, to give
    // slow stations more time.
    for (unsigned i = 0; !s->inDataExchange && i < 30; ++i) {
      ReadSlaveConfig(*s);
      ReadSlaveDiag(*s);
      PumpDelay(2 * i);
      if (i >= 20) PumpDelay(2 * i);
      if (!SendParameters(*s)) continue;
      if (i >= 20) PumpDelay(2 * i);
      if (!CheckSlaveConfig(*s)) continue;
      if (i >= 20) PumpDelay(2 * i);
      if (ReadSlaveDiag(*s)) {
        // Failures before the start-up are not consecutive with those after it.
        s->inDataExchange = true;
        s->errorCount = 0;
        ok_[address] = 1;
      }
    }
  }
  SendClosingBroadcast();
  // ExchangeStation measures its 80 ms settling time from here.
  s->startupEnd = clock_.Now();
  return s->inDataExchange;
}

// --- data exchange ---

bool DpMaster::ExchangeStation(unsigned address, const uint8_t* outputs, uint8_t* inputs) {
  // False means that no exchange belongs to this call: the address is not configured, the station
  // has no data, or it is still settling. A station that is down gives true with zeroed inputs.
  StationRuntime* s = FindStation(stations_, address);
  if (!s) return false;
  bool started = false;
  if (!s->inDataExchange) {
    std::memset(inputs, 0, s->inputCount);
    // Restarts are at least 2500 ms apart, since each one holds up the turns of the other
    // stations.
    if (clock_.Now() - s->stateTime <= 2500) return true;
    InitUart();
    // Set before the start-up, so the interval runs from the beginning of the try.
    s->stateTime = clock_.Now();
    if (!InitStation(address)) {
      SendClosingBroadcast();
      return true;
    }
    started = true;
  }
  if (!s->settled) {
    // The call that finds the 80 ms over only sets the flag; the first exchange happens on the
    // next call.
    s->settled = clock_.Now() - s->startupEnd >= 80;
    return started;
  }
  if (s->inputCount && s->outputCount) ExchangeData(*s, outputs, inputs);
  else if (s->outputCount) ExchangeOutputs(*s, outputs);
  else if (s->inputCount) ExchangeInputs(*s, inputs);
  else return false;
  return true;
}

// An SD2 answer carrying exactly the station's input bytes after DA, SA and FC, its checksum and end
// delimiter holding.
bool DpMaster::ValidInputAnswer(const StationRuntime& s) const {
  // Two input bytes need a length of 5. In PROFIBUS, function code 8 is an ordinary data answer
  // and 10 a high-priority one, by which a station announces a diagnosis.
  return Sd2Answer() && frame_[1] == s.inputCount + 3u && (frame_[6] == 8 || frame_[6] == 10);
}

void DpMaster::CountFailure(StationRuntime& s) {
  ++s.errorCount;
  InitUart();
  // The seventh failure in a row takes the station out; stateTime then starts the wait before
  // ExchangeStation tries to restart it.
  if (s.errorCount > 6) {
    s.inDataExchange = false;
    s.stateTime = clock_.Now();
    ok_[s.address] = 0;
    std::memset(s.lastInputs, 0, sizeof s.lastInputs);
  }
}

void DpMaster::TakeInputs(StationRuntime& s, uint8_t* inputs) {
  std::memcpy(inputs, frame_ + 7, s.inputCount);
  std::memcpy(s.lastInputs, frame_ + 7, s.inputCount);
  ok_[s.address] = 1;
  s.errorCount = 0;
}

void DpMaster::ExchangeInputs(StationRuntime& s, uint8_t* inputs) {
  // Preset with the last good inputs, so a failed exchange does not show the caller zeros or
  // foreign data.
  std::memcpy(inputs, s.lastInputs, s.inputCount);
  SendSd1(s.address, 0x6C);
  if (!ValidInputAnswer(s)) {
    CountFailure(s);
    return;
  }
  // Must come before ReadSlaveDiag, whose own request overwrites frame_.
  TakeInputs(s, inputs);
  if (frame_[6] == 10) ReadSlaveDiag(s);
  else ext_[s.address * DiagRecordSize] = 0;
}

void DpMaster::ExchangeData(StationRuntime& s, const uint8_t* outputs, uint8_t* inputs) {
  uint8_t unit[255] = {s.address, 0x00, 0x6C};
  std::memcpy(unit + 3, outputs, s.outputCount);
  SendSd2(unit, 3 + s.outputCount);
  if (!ValidInputAnswer(s)) {
    // Copied before CountFailure, which clears lastInputs when it drops the station.
    std::memcpy(inputs, s.lastInputs, s.inputCount);
    CountFailure(s);
    return;
  }
  TakeInputs(s, inputs);
  if (frame_[6] == 10) ReadSlaveDiag(s);
}

void DpMaster::ExchangeOutputs(StationRuntime& s, const uint8_t* outputs) {
  uint8_t unit[255] = {s.address, 0x00, 0x6C};
  std::memcpy(unit + 3, outputs, s.outputCount);
  SendSd2(unit, 3 + s.outputCount);
  // A station without inputs confirms with the single byte 0xE5; any other answer counts as a
  // failure.
  if (received_ == 1 && frame_[0] == 0xE5) {
    ok_[s.address] = 1;
    s.errorCount = 0;
  } else {
    CountFailure(s);
  }
}
