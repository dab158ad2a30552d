/*
 * Serves Modbus TCP on the loopback address from a thread of its own, answering out of a libmodbus
 * mapping that the tests read and change directly. Start opens the listener and the thread; Stop
 * wakes the thread through a pipe and joins it, after which Start can open the same port again.
 * One mutex guards the mapping, the counters and the refused address.
 */
#include "runtime/natives/tests/modbusserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// The table sizes are coils, discrete inputs, holding registers and input registers. libmodbus
// answers a request past a table's end with an exception, as for 20 holding registers at 190.
TestModbusServer::TestModbusServer()
    : ctx_(modbus_new_tcp("127.0.0.1", 0)), map_(modbus_mapping_new(100, 100, 200, 100)) {}

TestModbusServer::~TestModbusServer() {
  // The thread uses both the context and the mapping, so it must have ended before they are freed.
  Stop();
  modbus_mapping_free(map_);
  modbus_free(ctx_);
}

bool TestModbusServer::Start(bool silent) {
  Stop();
  silent_ = silent;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  // Lets a restart bind its former port while connections of the previous run still linger in the
  // system.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(uint16_t(port_));
  socklen_t size = sizeof at;
  // The pipe comes last in the chain, so on failure only the listener needs closing.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&at), size) != 0 || listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0 || pipe(wake_) != 0) {
    close(listener_);
    listener_ = -1;
    return false;
  }
  // Keeps the port the system chose if port_ was 0, so a later Start returns to it.
  port_ = ntohs(at.sin_port);
  thread_ = std::thread(&TestModbusServer::Serve, this);
  return true;
}

void TestModbusServer::Stop() {
  if (!thread_.joinable()) return;
  (void)!write(wake_[1], "x", 1);
  thread_.join();
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
  listener_ = wake_[0] = wake_[1] = -1;
}

void TestModbusServer::Serve() {
  std::vector<int> clients;
  std::vector<uint8_t> query(MODBUS_TCP_MAX_ADU_LENGTH);
  for (;;) {
    // Rebuilt each round: the pipe and listener come first, so clients begin at index 2. A client
    // accepted in this round is polled from the next.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (int c : clients) fds.push_back({c, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 1000) < 0) continue;
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        clients.push_back(c);
        std::lock_guard<std::mutex> l(mutex_);
        ++connections_;
        ++open_;
      }
    }
    // Walks fds rather than clients, so erasing a closed client does not disturb the loop.
    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      int c = fds[i].fd;
      int n;
      if (silent_) {
        // A silent server takes the bytes, neither answering nor counting them.
        n = int(read(c, query.data(), query.size()));
      } else {
        // One context serves all clients by being pointed at the socket whose turn it is.
        modbus_set_socket(ctx_, c);
        n = modbus_receive(ctx_, query.data());
        if (n > 0) {
          std::lock_guard<std::mutex> l(mutex_);
          // The function code is at this offset and the start address in the two bytes after it,
          // high byte first: 00 32 is 50.
          const int at = modbus_get_header_length(ctx_);
          if (n > at + 2 && (query[size_t(at) + 1] << 8 | query[size_t(at) + 2]) == refused_)
            modbus_reply_exception(ctx_, query.data(), MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
          else
            modbus_reply(ctx_, query.data(), n, map_);
          // Counted under the same lock as the reply, so a test that has its answer finds it
          // included in Requests().
          ++requests_;
        }
      }
      if (n <= 0) {
        close(c);
        clients.erase(std::find(clients.begin(), clients.end(), c));
        std::lock_guard<std::mutex> l(mutex_);
        --open_;
      }
    }
  }
  for (int c : clients) close(c);
  // Only the open count is reset; the request and connection totals run on across restarts.
  std::lock_guard<std::mutex> l(mutex_);
  open_ = 0;
}

void TestModbusServer::SetHolding(int address, uint16_t value) {
  std::lock_guard<std::mutex> l(mutex_);
  map_->tab_registers[address] = value;
}

uint16_t TestModbusServer::Holding(int address) {
  std::lock_guard<std::mutex> l(mutex_);
  return map_->tab_registers[address];
}

void TestModbusServer::SetCoil(int address, bool value) {
  std::lock_guard<std::mutex> l(mutex_);
  map_->tab_bits[address] = value;
}

bool TestModbusServer::Coil(int address) {
  std::lock_guard<std::mutex> l(mutex_);
  return map_->tab_bits[address] != 0;
}

void TestModbusServer::SetDiscrete(int address, bool value) {
  std::lock_guard<std::mutex> l(mutex_);
  map_->tab_input_bits[address] = value;
}

void TestModbusServer::SetInput(int address, uint16_t value) {
  std::lock_guard<std::mutex> l(mutex_);
  map_->tab_input_registers[address] = value;
}

int TestModbusServer::Requests() {
  std::lock_guard<std::mutex> l(mutex_);
  return requests_;
}

int TestModbusServer::Connections() {
  std::lock_guard<std::mutex> l(mutex_);
  return connections_;
}

int TestModbusServer::Open() {
  std::lock_guard<std::mutex> l(mutex_);
  return open_;
}

// Matches a request's start address only: with 50 refused, a write of 49 to 51 still passes. A
// negative value refuses nothing.
void TestModbusServer::Refuse(int address) {
  std::lock_guard<std::mutex> l(mutex_);
  refused_ = address;
}
