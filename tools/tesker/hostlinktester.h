#pragma once
// The Host Link tester's exchange, one step per window cycle on the serial port layer: a requested
// frame is sent (the port opened first when needed), the answer is collected one byte a cycle and read,
// or the wait ends after its time-out; the port is closed after each exchange unless the continuous read
// keeps it open. Times are the caller's milliseconds (the engine clock). Qt-free.
#include <cstdint>
#include <string>

// The window's serial settings: the port's digit, the speed, the parity letter, data and stop bits.
struct TesterLine {
  std::string port, speed, parity, data, stop;
};

class HostLinkTester {
public:
  static constexpr uint32_t ReplyMs = 800, PresetReplyMs = 15000;
  // A frame buffer that grows past this without a CR is dropped as an error.
  static constexpr size_t FrameBound = 256;

  // What one cycle did, for the page.
  struct Report {
    const char16_t* outcome = nullptr;  // French text to show on the outcome line
    std::string openError;  // else the port that could not be opened, its device and why (translated, UTF-8)
    bool sent = false;
    bool error = false;  // the error count rose
    bool hasValue = false, preset = false;
    long value = 0;
  };

  // Idle, nothing counted, the port closed.
  void Reset();
  bool Awaiting() const { return awaiting_; }
  bool PortOpen() const { return portOpen_; }
  int SentCount() const { return sent_; }
  int ErrorCount() const { return errors_; }
  // The command (header code and data) of the next frame and its time-out.
  void Request(const std::string& command, uint32_t timeoutMs = ReplyMs);
  Report Cycle(uint32_t nowMs, const TesterLine& line, const std::string& unit, bool continuous);
  void ClosePort();

private:
  void EndExchange(bool continuous);

  std::string pending_, frame_, buffer_;
  bool requested_ = false, awaiting_ = false, portOpen_ = false;
  int port_ = 0;
  uint32_t timeout_ = ReplyMs, sentAt_ = 0;
  int sent_ = 0, errors_ = 0;
};
