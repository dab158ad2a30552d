#pragma once
// The software Profibus DP master: station address 0, the only master on the bus (no token). It drives
// a 16C950-class UART through the port space, builds SD1, SD2 and SC telegrams itself, brings every
// station of the project's slave table into data exchange (Get_Cfg, Slave_Diag, Set_Prm, Chk_Cfg) and
// exchanges input and output bytes with one station per call. Every wait is bounded by the clock: a
// UART that never reports an empty transmitter or a failed port request fails the telegram.
// Not thread-safe: one caller at a time.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/profiset/dp/dpclock.h"
#include "tools/profiset/dp/stationtable.h"
#include "tools/profiset/dp/uartport.h"

class DpMaster {
 public:
  static constexpr unsigned DiagRecordSize = 101;  // length byte, then up to 100 bytes

  // The project folder comes from the registry store (QLCONTACT's unnamed value).
  explicit DpMaster(DpClock& clock);

  // Messages for the user (bad settings, stations left out); default: standard error.
  void SetReporter(std::function<void(const CardMessage&)> report) { report_ = std::move(report); }
  void SetProjectFolder(const std::string& folder) { folder_ = folder; }

  // Card settings from the registry store (LoadCardSettings); a refused value keeps the previous one and
  // is reported.
  void ReadCardSettings();
  void SetCard(uint16_t base, uint32_t bitsPerSecond);
  uint16_t Base() const { return uart_.Base(); }
  uint32_t BitRate() const { return bitRate_; }
  uint32_t UartSetups() const { return uartSetups_; }

  // ReadCardSettings, InitUart, and when that succeeded every configured station started.
  void StartMaster();
  // One exchange step: true when done (data exchanged, or the station is out of data exchange and the
  // inputs were zero-filled); false to call again (not settled yet, not configured, no I/O).
  bool ExchangeStation(unsigned address, const uint8_t* outputs, uint8_t* inputs);
  void ResetStationTable() { tableBuilt_ = false; }

  // The caller's status arrays (256, 256 and 256 x 101 bytes), read at any time between calls;
  // nullptr: the master's own again.
  void SetStationOkArray(uint8_t* flags) { ok_ = flags ? flags : ownOk_; }
  void SetDiagFlagArray(uint8_t* flags) { diag_ = flags ? flags : ownDiag_; }
  void SetExtDiagArray(uint8_t* records) { ext_ = records ? records : ownExt_; }

  bool InitUart();
  void InitAllStations();
  bool InitStation(unsigned address);
  // Sends a telegram (at most 255 bytes); with an answer wanted, true when a frame came back, held in
  // Frame() / Received().
  bool Transfer(const uint8_t* telegram, size_t count, bool answerWanted);
  bool RequestFdlStatus(unsigned address);

  const uint8_t* Frame() const { return frame_; }
  size_t Received() const { return received_; }
  StationRuntime* Station(unsigned address) { return FindStation(stations_, address); }
  // The slave table the stations were built from.
  const SlaveTable& Slaves() const { return slaves_; }
  UartPort& Uart() { return uart_; }

 private:
  uint32_t Tick() { return clock_.Now() / clock_.TickMs(); }
  void PumpDelay(uint32_t ms);
  bool WaitTransmitEmpty();
  bool TryReadByte(uint8_t& byte);
  bool ReadByteTimed(unsigned tickChanges, uint8_t& byte);
  bool SendTelegram(const uint8_t* bytes, size_t count, bool answerWanted);

  bool SendSd1(unsigned da, unsigned fc, bool answerWanted = true);
  bool SendSd2(const uint8_t* dataUnit, size_t length, bool answerWanted = true);
  bool SendService(unsigned address, unsigned fc, unsigned dsap, const uint8_t* data, size_t length);
  bool Sd2Answer() const;
  bool ScAnswer() const { return received_ > 0 && frame_[0] == 0xE5; }

  bool ReadSlaveConfig(StationRuntime& s);
  bool ReadSlaveDiag(StationRuntime& s);
  bool SendParameters(StationRuntime& s);
  bool CheckSlaveConfig(StationRuntime& s);
  void SendClosingBroadcast();
  void BuildStationTable();

  void ExchangeInputs(StationRuntime& s, uint8_t* inputs);
  void ExchangeOutputs(StationRuntime& s, const uint8_t* outputs);
  void ExchangeData(StationRuntime& s, const uint8_t* outputs, uint8_t* inputs);
  bool ValidInputAnswer(const StationRuntime& s) const;
  void CountFailure(StationRuntime& s);
  // A valid answer's inputs become the station's inputs and its last ones; the station is OK.
  void TakeInputs(StationRuntime& s, uint8_t* inputs);

  DpClock& clock_;
  std::function<void(const CardMessage&)> report_;
  std::string folder_;
  UartPort uart_;
  uint32_t bitRate_ = 0;
  unsigned minTsdr_ = 37;
  uint32_t uartSetups_ = 0;

  SlaveTable slaves_{};
  StationArray stations_{};
  bool tableBuilt_ = false;

  uint8_t ownOk_[256] = {}, ownDiag_[256] = {}, ownExt_[256 * DiagRecordSize] = {};
  uint8_t* ok_ = ownOk_;
  uint8_t* diag_ = ownDiag_;
  uint8_t* ext_ = ownExt_;

  uint8_t frame_[256] = {};
  size_t received_ = 0;
  uint8_t telegram_[262] = {};
};
