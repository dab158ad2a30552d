/*
 * Runs a request-and-answer exchange with a PLC in small steps, so the window is not held up
 * waiting for a reply. Request only records a command; the next Cycle opens the port if needed,
 * sends the frame, and later cycles gather the answer until its CR or the time-out. Both endings
 * go through EndExchange, which keeps the port open only for continuous reading.
 */
#include "tools/tesker/hostlinktester.h"

#include "platform/serialport.h"
#include "tools/tesker/hostlinkframe.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/serialtext/serialtext.h"

namespace {

// "Erreur ouverture port COM1 (/dev/pts/3) : réglages refusés : 7 bits de données".
std::string OpenErrorText(const std::string& port, const platform::SerialOpenFailure& failure) {
  const std::string com = "COM" + port, why = SerialCauseText(failure);
  if (failure.device.empty()) return TranslateFilled("Erreur ouverture port %1 : %2", {com, why});
  return TranslateFilled("Erreur ouverture port %1 (%2) : %3", {com, failure.device, why});
}

}  // namespace

void HostLinkTester::Reset() {
  ClosePort();
  pending_.clear();
  frame_.clear();
  buffer_.clear();
  requested_ = awaiting_ = false;
  timeout_ = ReplyMs;
  sent_ = errors_ = 0;
}

// A second call before the next Cycle replaces the first, as there is no queue.
void HostLinkTester::Request(const std::string& command, uint32_t timeoutMs) {
  pending_ = command;
  timeout_ = timeoutMs;
  requested_ = true;
}

void HostLinkTester::ClosePort() {
  if (portOpen_) platform::serialClose(port_);
  portOpen_ = false;
}

// Putting the time-out back to ReplyMs keeps a longer one, such as PresetReplyMs, to a single
// exchange.
void HostLinkTester::EndExchange(bool continuous) {
  if (!continuous) ClosePort();
  buffer_.clear();
  awaiting_ = false;
  timeout_ = ReplyMs;
}

HostLinkTester::Report HostLinkTester::Cycle(uint32_t nowMs, const TesterLine& line, const std::string& unit,
                                             bool continuous) {
  Report report;
  if (requested_) {
    // Cleared before the open is tried, so a failed open drops the request instead of retrying it
    // each cycle.
    requested_ = false;
    platform::SerialOpenFailure failure;
    if (!portOpen_) {
      portOpen_ = platform::serialOpen(line.port, line.speed, line.parity, line.data, line.stop, failure);
      if (portOpen_) port_ = std::stoi(line.port);
    }
    if (portOpen_) {
      frame_ = HostLinkFrame(unit, pending_);
      // Late bytes of an earlier answer would otherwise be read as the start of this one.
      platform::serialPurgeInput(port_);
      platform::serialSend(port_, frame_);
      buffer_.clear();
      awaiting_ = true;
      sentAt_ = nowMs;
      ++sent_;
      report.sent = true;
    } else if (!continuous) {
      report.openError = OpenErrorText(line.port, failure);
    }
  }
  if (awaiting_ && platform::serialCharAvailable(port_)) {
    buffer_ += char(platform::serialReadChar(port_));
    if (buffer_.back() == '\r') {
      const HostLinkAnswer answer = ReadHostLinkAnswer(buffer_, frame_);
      report.outcome = answer.outcome;
      report.error = answer.error;
      report.hasValue = answer.hasValue;
      report.preset = answer.preset;
      report.value = answer.value;
      errors_ += answer.error;
      EndExchange(continuous);
      return report;
    }
    if (buffer_.size() > FrameBound) {
      report.outcome = EndCodeText("18");
      report.error = true;
      ++errors_;
      buffer_.clear();
    }
  }
  // Unsigned subtraction survives the clock's wrap: sent at 4294967290 and now 10 gives 16 ms.
  if (awaiting_ && nowMs - sentAt_ > timeout_) {
    report.outcome = FrenchText(u"Pas de réponse");
    report.error = true;
    ++errors_;
    EndExchange(continuous);
  }
  return report;
}
