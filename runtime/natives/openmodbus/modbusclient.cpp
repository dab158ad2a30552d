#include "runtime/natives/openmodbus/modbusclient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace openmodbus {
namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- The wire: one exchange on a connected non-blocking socket, bounded by a deadline. ----

bool WaitFor(int fd, short events, int64_t deadline) {
  for (;;) {
    int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, int(left));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes, int64_t deadline) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += size_t(n);
    } else if (n < 0 && errno == EINTR) {
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool ReceiveAll(int fd, uint8_t* into, size_t size, int64_t deadline) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = recv(fd, into + got, size - got, 0);
    if (n > 0) {
      got += size_t(n);
    } else if (n < 0 && errno == EINTR) {
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else {
      return false;  // closed by the peer, or an error
    }
  }
  return true;
}

bool IsBitFunction(uint8_t function) { return function == 1 || function == 2 || function == 5 || function == 15; }
bool IsReadFunction(uint8_t function) { return function >= 1 && function <= 4; }

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

uint16_t Word(const uint8_t* p) {
  uint16_t w;
  std::memcpy(&w, p, 2);
  return w;
}

// The request's PDU; values are the PLC's bytes of the elements written.
std::vector<uint8_t> RequestPdu(uint8_t function, int32_t address, int32_t count, const std::vector<uint8_t>& values) {
  std::vector<uint8_t> pdu{function};
  Put16(pdu, uint32_t(address));
  switch (function) {
    case 5: Put16(pdu, values[0] ? 0xFF00 : 0); break;
    case 6: Put16(pdu, Word(values.data())); break;
    case 15: {
      Put16(pdu, uint32_t(count));
      pdu.push_back(uint8_t((count + 7) / 8));
      std::vector<uint8_t> packed(size_t((count + 7) / 8), 0);
      for (int32_t i = 0; i < count; ++i)
        if (values[size_t(i)]) packed[size_t(i / 8)] |= uint8_t(1 << (i % 8));
      pdu.insert(pdu.end(), packed.begin(), packed.end());
      break;
    }
    case 16:
      Put16(pdu, uint32_t(count));
      pdu.push_back(uint8_t(2 * count));
      for (int32_t i = 0; i < count; ++i) Put16(pdu, Word(values.data() + 2 * i));
      break;
    default: Put16(pdu, uint32_t(count)); break;  // the reads
  }
  return pdu;
}

struct Outcome {
  bool broken = false;  // no valid reply in time: the connection cannot be trusted any more
  int32_t status = 0;   // 0, or the server's exception code
  std::vector<uint8_t> values;  // read values in the PLC's layout
};

Outcome Exchange(int fd, uint16_t transaction, int32_t slave, uint8_t function, int32_t address, int32_t count,
                 const std::vector<uint8_t>& values) {
  Outcome o;
  o.broken = true;
  const int64_t deadline = NowMs() + ReplyTimeoutMs;
  std::vector<uint8_t> pdu = RequestPdu(function, address, count, values);
  std::vector<uint8_t> frame;
  Put16(frame, transaction);
  Put16(frame, 0);
  Put16(frame, uint32_t(pdu.size() + 1));
  frame.push_back(uint8_t(slave));
  frame.insert(frame.end(), pdu.begin(), pdu.end());
  if (!SendAll(fd, frame, deadline)) return o;

  uint8_t head[7];
  if (!ReceiveAll(fd, head, 7, deadline)) return o;
  const uint32_t length = uint32_t(head[4] << 8 | head[5]);
  if (uint32_t(head[0] << 8 | head[1]) != transaction || head[2] || head[3] || length < 3 || length > 254 ||
      head[6] != uint8_t(slave))
    return o;
  std::vector<uint8_t> reply(length - 1);
  if (!ReceiveAll(fd, reply.data(), reply.size(), deadline)) return o;
  if (reply[0] == (function | 0x80)) {
    o.broken = false;
    o.status = reply[1] ? reply[1] : 255;
    return o;
  }
  if (reply[0] != function) return o;
  if (IsReadFunction(function)) {
    const bool bits = IsBitFunction(function);
    const size_t expected = bits ? size_t((count + 7) / 8) : size_t(2 * count);
    if (reply.size() != 2 + expected || reply[1] != expected) return o;
    for (int32_t i = 0; i < count; ++i) {
      if (bits) {
        o.values.push_back((reply[2 + size_t(i / 8)] >> (i % 8)) & 1);
      } else {
        uint16_t w = uint16_t(reply[2 + 2 * size_t(i)] << 8 | reply[3 + 2 * size_t(i)]);
        o.values.resize(o.values.size() + 2);
        std::memcpy(o.values.data() + o.values.size() - 2, &w, 2);
      }
    }
  } else if (reply.size() != 5) {
    return o;
  }
  o.broken = false;
  return o;
}

// A connection attempt made by a thread of its own; a socket connected with a bounded wait or -1.
int ConnectBounded(const std::string& address, int32_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(uint16_t(port));
  if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return -1;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  if (!ok && errno == EINPROGRESS && WaitFor(fd, POLLOUT, NowMs() + ConnectTimeoutMs)) {
    int error = 0;
    socklen_t size = sizeof error;
    ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  if (!ok) {
    close(fd);
    return -1;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// ---- Connections, their slots and their workers. ----

using SlotKey = std::tuple<int32_t, int32_t, int32_t, int32_t, uintptr_t>;  // kind, address, count, slave, data

struct Slot {
  bool pending = false;   // an exchange is posted or under way
  bool finished = false;  // the worker finished it and the scan has not taken it yet
  // The calls: the current run, the run of the exchange posted, the mark of the last call.
  uint32_t run = 0, postedRun = 0;
  bool called = false;
  bool reportedWrite = false;  // the last call reported a write done, and values holds what it wrote
  ScanMark lastCall;
  int32_t lastStatus = StatusPending;  // of the current run's last finished exchange
  // The exchange: its function, the values written (posted) or read (finished), its status.
  uint8_t function = 0;
  int32_t address = 0, count = 0, slave = 0;
  std::vector<uint8_t> values;
  int32_t status = 0;
  // Write kinds: data changed by a call while the exchange is under way, written after it.
  bool followUp = false;
  std::vector<uint8_t> followValues;
  // Read/write kinds: the PLC data as last exchanged with the server.
  bool shadowValid = false;
  std::vector<uint8_t> shadow;
};

struct Connection {
  std::string peer;
  int fd = -1;
  std::mutex m;
  std::condition_variable wake;
  bool stop = false, broken = false;
  bool released = false;  // by Disconnect; taken back by Connect within ReleaseGraceMs
  int64_t releasedAt = 0;
  uintptr_t owner = 0;  // the Socket variable of the unit that made or took back the connection
  std::map<SlotKey, Slot> slots;  // nodes stay where they are while the connection lives
  std::deque<Slot*> queue;
};

// A connection being made to one server, or the record of its last failure.
struct Attempt {
  enum State { Connecting, Connected, Failed } state = Connecting;
  int fd = -1;
  int64_t failedAt = 0;
  ~Attempt() {
    if (fd >= 0) close(fd);
  }
};

std::mutex tableMutex;
std::map<int32_t, std::shared_ptr<Connection>> connections;
std::map<std::string, std::shared_ptr<Attempt>> attempts;  // by "address:port"
int32_t lastHandle = 0;

void RecordFailure(const std::string& peer) {
  std::lock_guard<std::mutex> l(tableMutex);
  auto& a = attempts[peer];
  if (a && a->state != Attempt::Failed) return;  // a new attempt is under way already
  a = std::make_shared<Attempt>();
  a->state = Attempt::Failed;
  a->failedAt = NowMs();
}

// Whether the server closed the connection (a released one that it closed is not taken back).
bool HungUp(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return fd < 0 || (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
}

// Ends a connection (c.m held, the connection already out of the table): its worker stops, and one
// waiting for a reply wakes.
void End(Connection& c) {
  c.stop = true;
  if (c.fd >= 0) shutdown(c.fd, SHUT_RDWR);
  c.wake.notify_one();
}

// Ends a released connection whose grace has passed (the worker, with c->m unlocked).
void EndIfReleased(const std::shared_ptr<Connection>& c) {
  std::lock_guard<std::mutex> t(tableMutex);
  std::lock_guard<std::mutex> l(c->m);
  if (!c->released || c->stop || NowMs() - c->releasedAt < ReleaseGraceMs) return;
  for (auto it = connections.begin(); it != connections.end(); ++it)
    if (it->second == c) {
      connections.erase(it);
      break;
    }
  End(*c);
}

void Work(std::shared_ptr<Connection> c) {
  uint16_t transaction = 0;
  std::unique_lock<std::mutex> l(c->m);
  for (;;) {
    if (c->stop) break;
    // A released connection starts no exchange: it waits to be taken back or ends.
    if (c->released) {
      if (const int64_t left = c->releasedAt + ReleaseGraceMs - NowMs(); left > 0) {
        c->wake.wait_for(l, std::chrono::milliseconds(left));
      } else {
        l.unlock();
        EndIfReleased(c);
        l.lock();
      }
      continue;
    }
    if (c->queue.empty()) {
      c->wake.wait(l);
      continue;
    }
    Slot* s = c->queue.front();
    c->queue.pop_front();
    const uint8_t function = s->function;
    const int32_t address = s->address, count = s->count, slave = s->slave;
    const std::vector<uint8_t> values = s->values;
    const int fd = c->fd;
    l.unlock();
    Outcome o = Exchange(fd, ++transaction, slave, function, address, count, values);
    l.lock();
    if (o.broken) {
      if (!c->stop) {
        c->broken = true;
        l.unlock();
        RecordFailure(c->peer);
        l.lock();
      }
      break;
    }
    s->status = o.status;
    if (s->followUp) {
      s->followUp = false;
      s->values = std::move(s->followValues);
      s->postedRun = s->run;
      c->queue.push_back(s);
    } else {
      if (IsReadFunction(function)) s->values = std::move(o.values);  // a write keeps what it wrote
      s->finished = true;
    }
  }
  close(c->fd);
  c->fd = -1;
}

struct KindShape {
  uint8_t read, write;  // functions (0: none)
  int32_t elementSize, maxRead, maxWrite;
};

bool ShapeOf(Kind kind, KindShape& shape) {
  switch (kind) {
    case Kind::ReadCoils: shape = {1, 0, 1, 2000, 0}; return true;
    case Kind::ReadDiscreteInputs: shape = {2, 0, 1, 2000, 0}; return true;
    case Kind::ReadHolding: shape = {3, 0, 2, 125, 0}; return true;
    case Kind::ReadInput: shape = {4, 0, 2, 125, 0}; return true;
    case Kind::WriteCoil: shape = {0, 5, 1, 0, 1}; return true;
    case Kind::WriteRegister: shape = {0, 6, 2, 0, 1}; return true;
    case Kind::WriteCoils: shape = {0, 15, 1, 0, 1968}; return true;
    case Kind::WriteRegisters: shape = {0, 16, 2, 0, 123}; return true;
    case Kind::ReadWriteCoils: shape = {1, 15, 1, 1968, 1968}; return true;
    case Kind::ReadWriteRegisters: shape = {3, 16, 2, 123, 123}; return true;
  }
  return false;
}

}  // namespace

int32_t Connect(const std::string& address, int32_t port, const void* owner) {
  const std::string peer = address + ":" + std::to_string(port);
  std::lock_guard<std::mutex> l(tableMutex);
  // A released connection to this server is taken back; the others released end now: the unit that
  // released them connects elsewhere, or their server hung up.
  int32_t takenBack = 0;
  for (auto it = connections.begin(); it != connections.end();) {
    const std::shared_ptr<Connection> keep = it->second;  // outlives the lock when the table drops it
    Connection& c = *keep;
    std::lock_guard<std::mutex> hold(c.m);
    if (!c.released) {
      ++it;
    } else if (!takenBack && c.peer == peer && !c.broken && !c.stop && !HungUp(c.fd)) {
      c.released = false;
      c.owner = reinterpret_cast<uintptr_t>(owner);
      c.wake.notify_one();
      takenBack = (it++)->first;
    } else {
      End(c);
      it = connections.erase(it);
    }
  }
  if (takenBack) return takenBack;
  auto found = attempts.find(peer);
  if (found != attempts.end()) {
    std::shared_ptr<Attempt> a = found->second;
    if (a->state == Attempt::Connecting) return 0;
    if (a->state == Attempt::Failed && NowMs() - a->failedAt < RetryPauseMs) return 0;
    attempts.erase(found);
    if (a->state == Attempt::Connected) {
      auto c = std::make_shared<Connection>();
      c->peer = peer;
      c->owner = reinterpret_cast<uintptr_t>(owner);
      c->fd = a->fd;
      a->fd = -1;
      std::thread(Work, c).detach();
      connections[++lastHandle] = c;
      return lastHandle;
    }
  }
  auto a = std::make_shared<Attempt>();
  attempts[peer] = a;
  std::thread([a, address, port] {
    int fd = ConnectBounded(address, port);
    std::lock_guard<std::mutex> done(tableMutex);
    a->fd = fd;
    a->state = fd >= 0 ? Attempt::Connected : Attempt::Failed;
    a->failedAt = NowMs();
  }).detach();
  return 0;
}

void Disconnect(int32_t handle) {
  std::lock_guard<std::mutex> t(tableMutex);
  auto found = connections.find(handle);
  if (found == connections.end()) return;
  std::shared_ptr<Connection> c = found->second;
  std::lock_guard<std::mutex> l(c->m);
  if (!c->broken) {
    if (!c->released) {
      c->released = true;
      c->releasedAt = NowMs();
      c->wake.notify_one();
    }
    return;
  }
  connections.erase(found);
  End(*c);
}

void EndConnectionsOwnedIn(const void* memory, size_t size) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  std::lock_guard<std::mutex> t(tableMutex);
  for (auto it = connections.begin(); it != connections.end();) {
    const std::shared_ptr<Connection> keep = it->second;  // outlives the lock when the table drops it
    std::lock_guard<std::mutex> hold(keep->m);
    if (keep->owner - start < size) {
      End(*keep);
      it = connections.erase(it);
    } else {
      ++it;
    }
  }
}

int32_t Request(int32_t handle, Kind kind, int32_t address, int32_t count, int32_t slave, uint8_t* data,
                ScanMark mark) {
  std::shared_ptr<Connection> c;
  {
    std::lock_guard<std::mutex> l(tableMutex);
    auto found = connections.find(handle);
    if (found == connections.end()) return StatusNoConnection;
    c = found->second;
  }
  KindShape shape;
  if (!ShapeOf(kind, shape) || !data || address < 0 || slave < 0 || slave > 255 || count < 1 ||
      count > (shape.read ? shape.maxRead : shape.maxWrite) || address + count > 65536)
    return StatusBadRequest;
  const bool single = shape.write == 5 || shape.write == 6;
  const size_t bytes = size_t(single ? 1 : count) * size_t(shape.elementSize);

  std::lock_guard<std::mutex> l(c->m);
  if (c->broken || c->released) return StatusNoConnection;
  Slot& s = c->slots[SlotKey{int32_t(kind), address, count, slave, reinterpret_cast<uintptr_t>(data)}];
  // After a call that reported a write done, a call with other data is a new command (its flag was
  // reset and set again between two scans): that write is not done by the one before.
  const bool newData = s.reportedWrite && std::memcmp(data, s.values.data(), bytes) != 0;
  const bool follows = s.called && !newData &&
                       (!mark.program || (mark.program == s.lastCall.program && mark.scan - s.lastCall.scan <= 1));
  if (!follows) {
    ++s.run;
    s.lastStatus = StatusPending;
  }
  s.called = true;
  s.lastCall = mark;
  bool wroteDone = false;
  if (s.finished) {
    s.finished = s.pending = false;
    if (s.postedRun == s.run) {
      s.lastStatus = s.status;
      wroteDone = s.status == 0 && !IsReadFunction(s.function) && std::memcmp(data, s.values.data(), bytes) == 0;
      if (s.status == 0 && IsReadFunction(s.function) && s.values.size() == bytes) {
        const bool readWrite = shape.read && shape.write;
        // A read/write request drops what it read when the PLC changed the data meanwhile: its write follows.
        if (!readWrite || !s.shadowValid || std::memcmp(data, s.shadow.data(), bytes) == 0) {
          std::memcpy(data, s.values.data(), bytes);
          s.shadow = s.values;
          s.shadowValid = true;
        }
      }
    }
  }
  if (s.pending && !shape.read) {
    if (s.followUp || std::memcmp(data, s.values.data(), bytes) != 0 || s.postedRun != s.run) {
      s.followUp = true;
      s.followValues.assign(data, data + bytes);
    }
  } else if (!s.pending && !wroteDone) {
    s.address = address;
    s.count = count;
    s.slave = slave;
    const bool write = !shape.read || (s.shadowValid && std::memcmp(data, s.shadow.data(), bytes) != 0);
    s.function = write ? shape.write : shape.read;
    if (write) {
      s.values.assign(data, data + bytes);
      s.shadow = s.values;
    } else {
      s.values.clear();
    }
    s.pending = true;
    s.postedRun = s.run;
    c->queue.push_back(&s);
    c->wake.notify_one();
  }
  s.reportedWrite = wroteDone;
  return s.lastStatus;
}

int32_t TickMs() { return int32_t(uint32_t(uint64_t(NowMs()))); }

}  // namespace openmodbus
