#pragma once
// A Profibus line with scripted DP slaves behind it, for tests: it reads the master's telegrams and
// answers FDL status, Get_Cfg, Slave_Diag, Set_Prm, Chk_Cfg and data exchange as each slave's script
// says. Serves a Uart950 directly or, through ServeSocket, a Unix socket.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pascal/machine/uart950.h"

struct ScriptedSlave {
  uint16_t ident = 0x1234;
  bool silent = false;
  uint8_t diagStatus = 0;          // first station status byte of every Slave_Diag answer
  unsigned standardDiagBytes = 6;  // fewer makes a short Slave_Diag answer
  std::vector<uint8_t> extDiag;    // the bytes after the standard ones
  std::vector<uint8_t> inputs;     // answered to a data exchange
  uint8_t exchangeFc = 0x08;       // 0x0A: the slave signals diagnostics
  bool badFcs = false;             // data exchange answers carry a wrong checksum
  int outputCount = -1;            // set: a data exchange with another number of output bytes gets no answer
  // What the master sent.
  std::vector<uint8_t> prm, cfg, outputs;
  unsigned requests = 0;
};

class ScriptedBus : public UartLine {
 public:
  ~ScriptedBus() override;
  void Transmit(const uint8_t* bytes, size_t count) override;
  size_t Receive(uint8_t* bytes, size_t max) override;

  // Slaves and state: lock Guard() while a socket is served.
  std::map<unsigned, ScriptedSlave> slaves;
  std::vector<uint8_t> trailing;  // bytes sent after every answer
  unsigned telegrams = 0;
  std::mutex& Guard() { return lock_; }

  // Listens on path and serves the first connection until destroyed.
  void ServeSocket(const std::string& path);

 private:
  void Answer(const std::vector<uint8_t>& t);
  void SendSd2(const std::vector<uint8_t>& dataUnit, bool badFcs = false);

  std::mutex lock_;
  std::vector<uint8_t> in_, out_;
  std::thread server_;
  std::atomic<bool> stop_{false};
  int listenFd_ = -1;
};
