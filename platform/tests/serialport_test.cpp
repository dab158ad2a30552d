// The serial layer over pseudo-terminals: the test holds the master side, the layer opens the slave
// side as COMn through the registry store.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/registry.h"
#include "platform/serialport.h"
#include "platform/tests/isolated.h"

using namespace platform;

namespace {

// A pseudo-terminal whose slave is registered as COM<port>.
class Pty {
 public:
  // The slave side can be opened only after grantpt and unlockpt, so its name is registered last.
  explicit Pty(int port) : port_(port) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    EXPECT_TRUE(regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM" + std::to_string(port), ptsname(master_)));
  }
  // The port is closed before the master. A test may have closed it already, as closing a closed
  // port does nothing.
  ~Pty() {
    serialClose(port_);
    close(master_);
  }
  void Write(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // What the layer sent, read until count bytes came or a second passed.
  std::string Read(size_t count) {
    // Takes at most count bytes and leaves the rest queued for the next call. When too little
    // comes, it returns what it has after the full second, so a check that nothing arrives takes
    // that long.
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[512];
      ssize_t r = read(master_, buffer, std::min(sizeof buffer, count - got.size()));
      if (r > 0) got.append(buffer, size_t(r));
    }
    return got;
  }
  // Data and stop bits are fixed at 8 and 1. The failure is copied to why on success too.
  bool Open(const std::string& speed = "9600", const std::string& parity = "N", SerialOpenFailure* why = nullptr) {
    SerialOpenFailure failure;
    bool ok = serialOpen(std::to_string(port_), speed, parity, "8", "1", failure);
    if (why) *why = failure;
    return ok;
  }

 private:
  int port_;
  int master_ = -1;
};

std::string AllBytes() {
  std::string all;
  // The counter is an int because a char could not reach 256 to end the loop. The text begins with
  // a NUL, so it must be handled by its size.
  for (int b = 0; b < 256; ++b) all += char(b);
  return all;
}

}  // namespace

TEST(SerialPort, ModeTextsAreCheckedAsTheWindowsBuilderChecksThem) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t baud = 0;
    char parity = 0;
    // Stop bits of 1.5 are held as 15, while 1 and 2 are held as they are.
    int data = 0, stop = 0;
  };
  // The accepted texts show that the port prefix may be missing, that case and order do not
  // matter, and that parity, data and stop default to N, 8 and 1. Only baud is required. A
  // repeated or unknown setting, or one without a value, refuses the whole text.
  const Case cases[] = {
      {"COM1: baud=9600 parity=E data=7 stop=2", true, 9600, 'E', 7, 2},
      {"com16: BAUD=256000 Parity=n DATA=8 STOP=1", true, 256000, 'N', 8, 1},
      {"baud=110 parity=M data=5 stop=1.5", true, 110, 'M', 5, 15},
      {"COM1: stop=1 data=6 parity=S baud=300", true, 300, 'S', 6, 1},
      {"COM1: baud=19200", true, 19200, 'N', 8, 1},
      {"COM1: baud= parity=N data=8 stop=1", false},
      {"COM1: baud=0 parity=N data=8 stop=1", false},
      {"COM1: baud=96OO parity=N data=8 stop=1", false},
      {"COM1: baud=9600 parity=X data=8 stop=1", false},
      {"COM1: baud=9600 parity=NN data=8 stop=1", false},
      {"COM1: baud=9600 parity=N data=9 stop=1", false},
      {"COM1: baud=9600 parity=N data=4 stop=1", false},
      {"COM1: baud=9600 parity=N data=8 stop=3", false},
      {"COM1: baud=9600 baud=4800", false},
      {"COM1: speed=9600", false},
      {"COM1: parity=N data=8 stop=1", false},
      {"COMX: baud=9600", false},
      {"COM1: baud 9600", false},
  };
  for (const Case& c : cases) {
    SerialMode m;
    EXPECT_EQ(parseSerialMode(c.text, m), c.ok) << c.text;
    // The mode's fields are looked at only after a successful parse.
    if (!c.ok) continue;
    EXPECT_EQ(m.baud, c.baud) << c.text;
    EXPECT_EQ(m.parity, c.parity) << c.text;
    EXPECT_EQ(m.dataBits, c.data) << c.text;
    EXPECT_EQ(m.stopBits, c.stop) << c.text;
  }
}

TEST(SerialPort, PortsMapToTheRegistryStoreElseToTtyS) {
  // Without an entry in the store, the number goes down by one: COM3 becomes /dev/ttyS2.
  EXPECT_EQ(serialDevicePath(3), "/dev/ttyS2");
  ASSERT_TRUE(regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM3", "/dev/pts/77"));
  EXPECT_EQ(serialDevicePath(3), "/dev/pts/77");
  // The entry is removed so that COM3 does not keep pointing at a made-up device.
  regDeleteValue("SOFTWARE\\BREVANE\\SERIAL", "COM3");
}

TEST(SerialPort, RefusalsTouchNothingAndSayWhy) {
  // COM2 has a working device, so the refused modes below cannot be put down to a missing one.
  Pty pty(2);
  SerialOpenFailure failure;
  for (const char* port : {"17", "0", "", "X", "-1"}) {
    EXPECT_FALSE(serialOpen(port, "9600", "N", "8", "1", failure)) << port;
    EXPECT_EQ(failure.cause, SerialOpenFailure::PortOutOfRange) << port;
    EXPECT_EQ(failure.detail, port);
  }
  const struct {
    const char *parity, *data, *stop;
  } modes[] = {{"X", "8", "1"}, {"N", "5", "2"}, {"N", "8", "1.5"}};
  for (const auto& m : modes) {
    EXPECT_FALSE(serialOpen("2", "9600", m.parity, m.data, m.stop, failure));
    EXPECT_EQ(failure.cause, SerialOpenFailure::ModeRefused);
    EXPECT_EQ(failure.detail, std::string("COM2: baud=9600 parity=") + m.parity + " data=" + m.data + " stop=" + m.stop);
    EXPECT_EQ(failure.device, "") << "no device is touched";
  }
  EXPECT_FALSE(serialIsOpen(2));
  // Port and mode are valid here, so the attempt gets as far as opening the path, and the system's
  // error is passed on.
  ASSERT_TRUE(regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM9", "/nonexistent/tty"));
  EXPECT_FALSE(serialOpen("9", "9600", "N", "8", "1", failure));
  EXPECT_EQ(failure.cause, SerialOpenFailure::DeviceRefused);
  EXPECT_EQ(failure.error, ENOENT);
  EXPECT_EQ(failure.device, "/nonexistent/tty");
  EXPECT_FALSE(serialIsOpen(9));

  // Closed ports: nothing happens, nothing waits.
  serialClose(4);
  EXPECT_FALSE(serialSend(4, "x"));
  EXPECT_EQ(serialReadChar(4), 0);
  // A port number out of range is answered like a closed port.
  EXPECT_FALSE(serialCharAvailable(17));
}

// A device that does not take the line settings asked is refused, named with the settings it did not
// take as read back: a pseudo-terminal set to 8 data bits keeps them when 7 are asked.
TEST(SerialPort, RefusedSettingsAreNamedWithTheDevice) {
  Pty pty(8);
  // This first open sets the terminal to 8 data bits. They outlast the close because the master
  // side stays open.
  ASSERT_TRUE(pty.Open());
  serialClose(8);
  std::string device;
  ASSERT_TRUE(regReadString("SOFTWARE\\BREVANE\\SERIAL", "COM8", device));
  SerialOpenFailure failure;
  EXPECT_FALSE(serialOpen("8", "9600", "N", "7", "1", failure));
  EXPECT_FALSE(serialIsOpen(8));
  EXPECT_EQ(failure.device, device);
  // Only the setting that did not take is listed; speed, parity and stop bits are not.
  ASSERT_EQ(failure.refused.size(), 1u);
  EXPECT_EQ(failure.refused[0].kind, RefusedSetting::DataBits);
  EXPECT_EQ(failure.refused[0].value, "7");
  EXPECT_EQ(failure.cause, SerialOpenFailure::SettingsRefused);
  // This also shows that the refused open let go of the device, since a device still held would
  // refuse the next open.
  EXPECT_TRUE(pty.Open()) << "8 data bits still open";
}

TEST(SerialPort, APortOpensOnceAndItsDeviceIsHeldAgainstAnyOtherOpen) {
  Pty pty(1);
  ASSERT_TRUE(pty.Open());
  SerialOpenFailure failure;
  EXPECT_FALSE(serialOpen("1", "9600", "N", "8", "1", failure));
  // The open port itself is the cause here, found by its number. The second number below meets the
  // hold on the device instead.
  EXPECT_EQ(failure.cause, SerialOpenFailure::AlreadyOpen);
  EXPECT_EQ(failure.detail, "COM1");
  EXPECT_TRUE(serialIsOpen(1));
  // The same device as another port number: held (TIOCEXCL alone would not stop root).
  std::string device;
  ASSERT_TRUE(regReadString("SOFTWARE\\BREVANE\\SERIAL", "COM1", device));
  ASSERT_TRUE(regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM5", device));
  EXPECT_FALSE(serialOpen("5", "9600", "N", "8", "1", failure));
  EXPECT_EQ(failure.cause, SerialOpenFailure::HeldElsewhere);
  EXPECT_EQ(failure.device, device);
  EXPECT_FALSE(serialIsOpen(5));
  serialClose(1);
  EXPECT_FALSE(serialIsOpen(1));
  // The same call that was refused above now succeeds, so the hold ended with the close of COM1.
  EXPECT_TRUE(serialOpen("5", "9600", "N", "8", "1", failure)) << failure.cause;
  // The Pty closes only its own port 1, so this one has to be closed here.
  serialClose(5);
}

TEST(SerialPort, EveryByteValuePassesBothWaysUnchanged) {
  Pty pty(3);
  ASSERT_TRUE(pty.Open("115200", "E"));
  // Raw both ways: CR stays CR, bytes do not wait for a newline, nothing is echoed.
  std::string all = AllBytes();
  ASSERT_TRUE(serialSend(3, all));
  EXPECT_EQ(pty.Read(all.size()), all);
  pty.Write(all);
  std::string got;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Input may arrive in pieces and a read may bring nothing, so the loop collects until all 256
  // bytes are there or five seconds have passed.
  while (got.size() < all.size() && std::chrono::steady_clock::now() < end) {
    uint8_t buffer[300];
    size_t n = serialReadAvailable(3, buffer, sizeof buffer);
    got.append(reinterpret_cast<char*>(buffer), n);
  }
  EXPECT_EQ(got, all);
  // Everything sent was taken from the master above, so any byte still found there would be an
  // echo of what the test wrote.
  EXPECT_EQ(pty.Read(1), "") << "no echo";
}

TEST(SerialPort, QueueCountsAvailabilityAndSingleBytes) {
  Pty pty(4);
  ASSERT_TRUE(pty.Open());
  EXPECT_FALSE(serialCharAvailable(4));
  pty.Write("\r\nab");
  ASSERT_TRUE([&] {
    // Bytes written to the master take a moment to reach the layer's queue. The loop allows 200 *
    // 5 ms, about a second.
    for (int i = 0; i < 200 && serialQueueCount(4, 'I') < 4; ++i) usleep(5000);
    return serialQueueCount(4, 'I') == 4;
  }());
  EXPECT_TRUE(serialCharAvailable(4));
  EXPECT_EQ(serialQueueCount(4, 'X'), 0);
  EXPECT_EQ(serialQueueCount(4, 'i'), 0);
  EXPECT_EQ(serialReadChar(4), '\r');
  EXPECT_EQ(serialReadChar(4), '\n');
  // Two of the four bytes have been read, so the purge has "ab" left to drop.
  serialPurgeInput(4);
  EXPECT_FALSE(serialCharAvailable(4));
  // A read with nothing coming gives up after its bound.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(serialReadChar(4), 0);
  // The limit is looser than the read's own bound, so that a slow machine does not fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(SerialPort, SendingAndClosingEndWhileThePeerReadsNothing) {
  Pty pty(6);
  ASSERT_TRUE(pty.Open());
  auto start = std::chrono::steady_clock::now();
  // Far more than a pseudo-terminal holds: the send gives up instead of waiting for ever.
  EXPECT_FALSE(serialSend(6, std::string(1 << 20, 'x')));
  // Output may still be queued that nobody will read, and the close must not wait for it to drain.
  // The time limit below covers the send and the close together.
  serialClose(6);
  EXPECT_FALSE(serialIsOpen(6));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(pty.Open()) << "the device is free again";
}

// Speeds without a termios constant go through termios2, which qemu-i386 does not translate: there the
// open fails and names the speed.
TEST(SerialPort, OddSpeedsOpenOrFailWithTheReason) {
  Pty pty(7);
  SerialOpenFailure failure;
  bool opened = pty.Open("256000", "N", &failure);
#if defined(__x86_64__)
  // Only a 64-bit x86 build must succeed. Elsewhere either outcome passes, but a failure has to
  // give its cause and the speed and leave the port closed.
  EXPECT_TRUE(opened) << failure.cause;
#endif
  if (!opened) {
    EXPECT_EQ(failure.cause, SerialOpenFailure::SpeedNotSet);
    EXPECT_EQ(failure.detail, "256000");
    EXPECT_FALSE(serialIsOpen(7));
  }
}
