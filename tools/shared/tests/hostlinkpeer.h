#pragma once
// A Host Link PLC for tests, on the master side of a pseudo-terminal whose other end the program under test
// opens as its serial port. It answers the frames "@", unit, header, data, FCS, "*", CR of the units it
// serves: word reads and writes of the DM, IR, HR, AR, LR and timer/counter areas (four hex digits a word),
// completion-flag reads and writes (one "0"/"1" a flag), preset reads and writes, the mode change and the
// test command. The test sets and reads the memory, and asks for a fault on the following answers.
// Long commands and answers go in several frames as Host Link splits them: every frame but the last ends
// with its check sequence and CR in place of "*" and CR, and its receiver sends a lone CR for the next
// one. An answer's first frame holds at most 127 characters before its check sequence, the following
// ones 124 (30 words, then 31).
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class HostLinkPeer {
 public:
  // Long: 300 characters before the CR, more than any answer holds.
  enum class Fault { None, BadFcs, EndCode, Silent, WrongUnit, WrongHeader, Short, Garbled, Long };

  HostLinkPeer();
  ~HostLinkPeer();
  HostLinkPeer(const HostLinkPeer&) = delete;
  HostLinkPeer& operator=(const HostLinkPeer&) = delete;

  // The pseudo-terminal's device, to be named as a COM port in the registry store.
  std::string Device() const { return device_; }
  bool Ok() const { return master_ >= 0; }

  // Units answered (all when empty).
  void ServeUnits(std::set<int> units);
  // Memory by area letter of the headers: 'D' DM, 'R' IR/SR, 'H' HR, 'J' AR, 'L' LR, 'C' timer/counter
  // present values, 'G' completion flags (0 or 1), '#' presets (by timer/counter number).
  void SetWord(char area, int address, uint16_t value);
  uint16_t Word(char area, int address);
  // The fault of every answer from now on; endCode is used by Fault::EndCode.
  void SetFault(Fault fault, const std::string& endCode = "13");
  // The frames received (without CR), in order, and the last mode asked by "SC".
  std::vector<std::string> Frames();
  std::string Mode();

  // The exclusive-or of the bytes as two upper-case hex digits.
  static std::string Fcs(const std::string& bytes);

 private:
  void Serve();
  // The answer to one frame received (without its CR): the first frame of the answer, a CR that asks
  // for the next frame of a split command, the next frame of a split answer for a lone CR; empty for none.
  std::string Receive(const std::string& frame);
  std::string Answer(const std::string& frame);

  int master_ = -1;
  std::string device_;
  std::mutex lock_;
  std::map<std::pair<char, int>, uint16_t> memory_;
  std::set<int> units_;
  Fault fault_ = Fault::None;
  std::string endCode_;
  std::vector<std::string> frames_;
  std::string mode_;
  std::string command_;              // the frames of a split command so far, without their check sequences
  bool commandBad_ = false;          // one of them had a wrong check sequence
  std::vector<std::string> rest_;    // the frames of a split answer not yet asked for
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
