/*
 * Opens serial lines as numbered COM ports and moves bytes through them. serialOpen checks the
 * settings as one mode string, finds the device through the registry, configures it and only then
 * enters its descriptor in a shared table. The other port calls find the descriptor there and
 * treat a port that is not open as empty or failed. One mutex guards the table and is held during
 * waits, so a slow send or close on one port delays calls on the others. Descriptors are
 * non-blocking, and waiting is done with poll or short sleeps under time limits.
 */
#include "platform/serialport.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/registry.h"
#include "platform/serialspeed.h"

namespace platform {

namespace {

constexpr int kPorts = 16;
// Bounds of the waits: a read waits this long for its byte; sending and draining give up when the
// transmit queue makes no progress for a second plus the time of the bytes a driver frees at once.
constexpr int kReadWaitMs = 1000;
constexpr int kLineSlackMs = 1000;
constexpr size_t kWakeupBytes = 512;

// Indexed by port number, so slot 0 stays unused. Free slots hold -1 because 0 is a valid
// descriptor.
struct PortTable {
  PortTable() { std::fill(std::begin(fd), std::end(fd), -1); }
  std::mutex lock;
  int fd[kPorts + 1];
  uint32_t baud[kPorts + 1] = {};
};

PortTable& ports() {
  static PortTable table;
  return table;
}

// The fd of an open port, -1 otherwise.
int openFd(int port) {
  // The range check protects the table index. Callers must already hold the table's lock.
  if (port < 1 || port > kPorts) return -1;
  return ports().fd[port];
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Refuses empty text, so callers can convert the digits without an exception once they have also
// bounded the length.
bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Milliseconds that count bytes take at baud (ten or eleven bits a byte), rounded up.
int lineTimeMs(size_t count, uint32_t baud) { return baud ? int((count * 11000 + baud - 1) / baud) : 0; }

// At 9600 baud, 512 bytes take 587 ms, so the limit is 1587 ms; slower lines get more.
std::chrono::milliseconds stallTime(uint32_t baud) {
  return std::chrono::milliseconds(kLineSlackMs + lineTimeMs(kWakeupBytes, baud));
}

// B0 means that the rate has no constant here and must be set another way.
speed_t speedConstant(uint32_t baud) {
  static const std::pair<uint32_t, speed_t> table[] = {
      {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
      {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
      {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
      {576000, B576000}, {921600, B921600}, {1000000, B1000000}};
  for (const auto& [rate, constant] : table)
    if (rate == baud) return constant;
  return B0;
}

// Returns false so that a caller can fill in the failure and return in one statement. The device
// and refused fields are left as they were.
bool fail(SerialOpenFailure& failure, SerialOpenFailure::Cause cause, std::string detail = "", int error = 0) {
  failure.cause = cause;
  failure.detail = std::move(detail);
  failure.error = error;
  return false;
}

// The settings of m that the termios read back from a device does not hold.
std::vector<RefusedSetting> SettingsNotHeld(const termios& back, const SerialMode& m, speed_t speed) {
  std::vector<RefusedSetting> refused;
  const tcflag_t size = m.dataBits == 5 ? CS5 : m.dataBits == 6 ? CS6 : m.dataBits == 7 ? CS7 : CS8;
  if ((back.c_cflag & CSIZE) != size) refused.push_back({RefusedSetting::DataBits, std::to_string(m.dataBits)});
  // Mark and space parity use the stick bit CMSPAR: mark has PARODD set as well, space does not.
  const bool parity = m.parity != 'N', odd = m.parity == 'O' || m.parity == 'M', stick = m.parity == 'M' || m.parity == 'S';
  if (bool(back.c_cflag & PARENB) != parity || (parity && (bool(back.c_cflag & PARODD) != odd || bool(back.c_cflag & CMSPAR) != stick)))
    refused.push_back({RefusedSetting::Parity, std::string(1, m.parity)});
  if (bool(back.c_cflag & CSTOPB) != (m.stopBits != 1))
    refused.push_back({RefusedSetting::StopBits, m.stopBits == 15 ? "1.5" : std::to_string(m.stopBits)});
  // B0 stands for a rate without a constant, which cannot be compared this way.
  if (speed != B0 && cfgetospeed(&back) != speed) refused.push_back({RefusedSetting::Speed, std::to_string(m.baud)});
  return refused;
}

// Polls fd for events at most ms milliseconds; true when they came.
bool waitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  // The end is fixed once, so a signal that interrupts poll does not start the full wait again.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // The remaining time is held at 0 or above, since a negative timeout would make poll wait
    // without limit.
    int r = poll(&p, 1, int(std::max<int64_t>(left.count(), 0)));
    // An error or hang-up alone also wakes poll, but does not count as the event asked for.
    if (r > 0) return (p.revents & events) != 0;
    if (r == 0 || (r < 0 && errno != EINTR)) return false;
  }
}

// A failed request counts as an empty queue, so serialClose does not wait on a device that cannot
// answer.
int queued(int fd, unsigned long request) {
  int n = 0;
  return ioctl(fd, request, &n) == 0 ? n : 0;
}

}  // namespace

// Reads text such as "COM1: baud=9600 parity=n data=8 stop=1", in any case and any item order,
// with the port prefix optional. Baud is required, the other items keep the defaults of
// SerialMode, and mode is changed only on success.
bool parseSerialMode(const std::string& text, SerialMode& mode) {
  SerialMode m;
  std::string rest = upper(text);
  size_t colon = rest.find(':');
  if (rest.rfind("COM", 0) == 0 && colon != std::string::npos) {
    if (!allDigits(rest.substr(3, colon - 3))) return false;
    rest.erase(0, colon + 1);
  }
  bool seen[4] = {};
  size_t at = 0;
  while (true) {
    at = rest.find_first_not_of(" \t", at);
    if (at == std::string::npos) break;
    size_t end = rest.find_first_of(" \t", at);
    std::string item = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? rest.size() : end;
    size_t eq = item.find('=');
    // Items are split at blanks, so "baud = 9600" is refused: its first item has no '='.
    if (eq == std::string::npos) return false;
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    static const char* keys[] = {"BAUD", "PARITY", "DATA", "STOP"};
    int k = int(std::find(keys, keys + 4, key) - keys);
    // An unknown name gives index 4; a repeated name is refused too.
    if (k == 4 || seen[k]) return false;
    seen[k] = true;
    bool ok = false;
    switch (k) {
      case 0:
        // Nine digits at most keep the value within 32 bits, and testing the digits first keeps
        // stoul from throwing.
        ok = allDigits(value) && value.size() <= 9 && std::stoul(value) > 0;
        if (ok) m.baud = uint32_t(std::stoul(value));
        break;
      case 1:
        ok = value.size() == 1 && std::strchr("NOEMS", value[0]);
        if (ok) m.parity = value[0];
        break;
      case 2:
        ok = value.size() == 1 && value[0] >= '5' && value[0] <= '8';
        if (ok) m.dataBits = value[0] - '0';
        break;
      case 3:
        ok = value == "1" || value == "2" || value == "1.5";
        // One and a half stop bits are stored as 15 to keep the field an integer.
        if (ok) m.stopBits = value == "1" ? 1 : value == "2" ? 2 : 15;
        break;
    }
    if (!ok) return false;
  }
  if (!seen[0]) return false;
  mode = m;
  return true;
}

// A non-empty registry value named after the port, such as COM3, chooses the device; otherwise
// COM1 maps to /dev/ttyS0, COM2 to /dev/ttyS1 and so on.
std::string serialDevicePath(int port) {
  std::string path;
  if (regReadString("SOFTWARE\\BREVANE\\SERIAL", "COM" + std::to_string(port), path) && !path.empty()) return path;
  return "/dev/ttyS" + std::to_string(port - 1);
}

bool serialOpen(const std::string& portText, const std::string& speed, const std::string& parity,
                const std::string& dataBits, const std::string& stopBits, SerialOpenFailure& failure) {
  failure = {};
  // Text that is not one to three digits becomes 0, which the range check below refuses; "007" is
  // port 7.
  int n = allDigits(portText) && portText.size() <= 3 ? std::stoi(portText) : 0;
  if (n < 1 || n > kPorts) return fail(failure, SerialOpenFailure::PortOutOfRange, portText);
  SerialMode m;
  const std::string com = "COM" + std::to_string(n);
  std::string mode = com + ": baud=" + speed + " parity=" + upper(parity) + " data=" + upper(dataBits) +
                     " stop=" + upper(stopBits);
  // With five data bits the longer stop setting is 1.5, with six to eight it is 2. Both use the
  // same CSTOPB flag, so the wrong pairing has to be refused here.
  if (!parseSerialMode(mode, m) || (m.dataBits == 5 && m.stopBits == 2) || (m.dataBits != 5 && m.stopBits == 15))
    return fail(failure, SerialOpenFailure::ModeRefused, mode);

  // Held until the end, so that two threads cannot both find the port free and open it.
  std::lock_guard<std::mutex> hold(ports().lock);
  if (openFd(n) >= 0) return fail(failure, SerialOpenFailure::AlreadyOpen, com);
  std::string path = serialDevicePath(n);
  failure.device = path;
  // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the line from becoming
  // the controlling terminal.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(failure, SerialOpenFailure::DeviceRefused, "", errno);
  // The error is passed as an argument, so it is read from errno before close can change it.
  auto refuse = [&](SerialOpenFailure::Cause cause, int error, std::string detail = "") {
    close(fd);
    return fail(failure, cause, std::move(detail), error);
  };
  // The flock detects another holder that also uses flock; TIOCEXCL then makes further ordinary
  // opens of the device fail.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    return refuse(errno == EWOULDBLOCK ? SerialOpenFailure::HeldElsewhere : SerialOpenFailure::DeviceRefused, errno);
  if (ioctl(fd, TIOCEXCL) != 0) return refuse(SerialOpenFailure::DeviceRefused, errno);
  termios t{};
  if (tcgetattr(fd, &t) != 0) return refuse(SerialOpenFailure::DeviceRefused, errno);
  cfmakeraw(&t);
  // The size bits must be cleared first: cfmakeraw sets CS8, and OR-ing a smaller size into it
  // would leave eight bits.
  t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | HUPCL;
  t.c_cflag |= m.dataBits == 5 ? CS5 : m.dataBits == 6 ? CS6 : m.dataBits == 7 ? CS7 : CS8;
  if (m.stopBits != 1) t.c_cflag |= CSTOPB;
  if (m.parity != 'N') t.c_cflag |= PARENB;
  if (m.parity == 'O' || m.parity == 'M') t.c_cflag |= PARODD;
  if (m.parity == 'M' || m.parity == 'S') t.c_cflag |= CMSPAR;
  // With software flow control off, the XON and XOFF bytes pass as ordinary data.
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With both at 0, read returns at once with whatever has arrived, so waiting is left to poll.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  speed_t constant = speedConstant(m.baud);
  // B9600 only fills the place of a rate without a constant until setOddSerialSpeed runs below; B0
  // itself would hang up the line.
  cfsetispeed(&t, constant == B0 ? B9600 : constant);
  cfsetospeed(&t, constant == B0 ? B9600 : constant);
  if (tcsetattr(fd, TCSANOW, &t) != 0) {
    // Saved first, because reading the settings back may change errno.
    const int error = errno;
    termios back{};
    if (tcgetattr(fd, &back) == 0) failure.refused = SettingsNotHeld(back, m, constant);
    return refuse(SerialOpenFailure::SettingsRefused, error);
  }
  if (constant == B0) {
    if (int error = setOddSerialSpeed(fd, m.baud))
      return refuse(SerialOpenFailure::SpeedNotSet, error, std::to_string(m.baud));
  }
  // Discards bytes that were queued before the new settings took effect.
  tcflush(fd, TCIOFLUSH);
  // Entered last, so a port counts as open only once each step has succeeded.
  ports().fd[n] = fd;
  ports().baud[n] = m.baud;
  return true;
}

bool serialIsOpen(int port) {
  std::lock_guard<std::mutex> hold(ports().lock);
  return openFd(port) >= 0;
}

uint32_t serialBaud(int port) {
  std::lock_guard<std::mutex> hold(ports().lock);
  // The table keeps the old rate after a close, so the descriptor decides whether it counts.
  return openFd(port) >= 0 ? ports().baud[port] : 0;
}

void serialClose(int port) {
  std::lock_guard<std::mutex> hold(ports().lock);
  int fd = openFd(port);
  if (fd < 0) return;
  // Drains while the queue keeps shrinking; a line that stalls is given up.
  int pending = queued(fd, TIOCOUTQ);
  auto stall = std::chrono::steady_clock::now() + stallTime(ports().baud[port]);
  while (pending > 0 && std::chrono::steady_clock::now() < stall) {
    usleep(1000);
    int now = queued(fd, TIOCOUTQ);
    // Each time the queue shrinks the limit starts anew, so a long queue may drain for longer than
    // one stall time.
    if (now < pending) stall = std::chrono::steady_clock::now() + stallTime(ports().baud[port]);
    pending = now;
  }
  // What did not drain is dropped, so that close() itself cannot wait on the line.
  tcflush(fd, TCIOFLUSH);
  // Closing the descriptor also gives up the flock, so another program can take the device.
  close(fd);
  ports().fd[port] = -1;
}

// True means that the driver took every byte, not that the line has sent them. After false, part
// of the bytes may already be on their way.
bool serialSend(int port, const std::string& bytes) {
  std::lock_guard<std::mutex> hold(ports().lock);
  int fd = openFd(port);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += size_t(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) return false;
    // The limit applies to each wait for room, not to the whole send.
    if (!waitFor(fd, POLLOUT, int(stallTime(ports().baud[port]).count()))) return false;
  }
  return true;
}

uint16_t serialQueueCount(int port, char which) {
  std::lock_guard<std::mutex> hold(ports().lock);
  int fd = openFd(port);
  if (fd < 0 || (which != 'I' && which != 'O')) return 0;
  // Larger counts are capped rather than wrapped: 70000 gives 65535, not 4464.
  return uint16_t(std::clamp(queued(fd, which == 'I' ? FIONREAD : TIOCOUTQ), 0, 0xFFFF));
}

// Takes no lock itself: serialQueueCount does, and the mutex cannot be locked twice by one thread.
bool serialCharAvailable(int port) { return serialQueueCount(port, 'I') > 0; }

// Waits up to kReadWaitMs for a byte. A result of 0 can be a received zero byte, a timeout or a
// closed port.
uint8_t serialReadChar(int port) {
  std::lock_guard<std::mutex> hold(ports().lock);
  int fd = openFd(port);
  uint8_t byte = 0;
  if (fd < 0 || !waitFor(fd, POLLIN, kReadWaitMs)) return 0;
  return read(fd, &byte, 1) == 1 ? byte : 0;
}

// Does not wait: returns what has already arrived, up to max, and 0 for nothing, an error or a
// closed port.
size_t serialReadAvailable(int port, uint8_t* buffer, size_t max) {
  std::lock_guard<std::mutex> hold(ports().lock);
  int fd = openFd(port);
  if (fd < 0 || max == 0) return 0;
  ssize_t r = read(fd, buffer, max);
  return r > 0 ? size_t(r) : 0;
}

// Drops received bytes that were not read yet; bytes waiting to be sent stay queued.
void serialPurgeInput(int port) {
  std::lock_guard<std::mutex> hold(ports().lock);
  int fd = openFd(port);
  if (fd >= 0) tcflush(fd, TCIFLUSH);
}

}  // namespace platform
