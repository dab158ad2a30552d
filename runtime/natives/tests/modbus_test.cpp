// The serial Modbus master: its frames, and ExecD over a pseudo-terminal whose other end is a slave
// scripted by the test (good, refused, wrong, cut and missing replies).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "pascal/loader/loader.h"
#include "platform/registry.h"
#include "platform/serialport.h"
#include "platform/tests/isolated.h"
#include "runtime/natives/modbusframe.h"
#include "runtime/natives/modbusmaster.h"
#include "runtime/natives/natives.h"
#include "unit32/serialtext/serialtext.h"

using namespace modbus;
using Bytes = std::string;

namespace {

// Turns hex digits into raw bytes, two digits per byte, so "0103 0064" gives 01 03 00 64. Blanks
// may stand between pairs but not inside one, because each step takes exactly two characters.
Bytes Hex(const char* text) {
  Bytes b;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    b += char(std::stoi(std::string(p, 2), nullptr, 16));
    p += 2;
  }
  return b;
}

// Called as compiled units call it: STDCALL on i386.
#if defined(__i386__)
#define UNIT_CALL __attribute__((stdcall))
#else
#define UNIT_CALL
#endif
// The arguments are read, bits, function, address, count, data, port, slave and status, in that
// order. A call returns 0 while the request is under way and non-zero once it is over; the outcome
// is in the status byte.
typedef int32_t(UNIT_CALL* ExecDRoutine)(int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t*, int32_t, int32_t,
                                         uint8_t*);

// COM2 on a pseudo-terminal; the test plays the slave on the master side.
class ModbusLine : public testing::Test {
 protected:
  // Makes a pseudo-terminal and enters its slave side as COM2, so that opening port 2 reaches the
  // end facing master_. The slave side cannot be opened before unlockpt, so that call precedes
  // serialOpen.
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM2", ptsname(master_)));
    platform::SerialOpenFailure failure;
    ASSERT_TRUE(platform::serialOpen("2", "115200", "N", "8", "1", failure)) << SerialCauseText(failure);
    RegisterRuntimeNatives();
    execD_ = reinterpret_cast<ExecDRoutine>(ResolveExternalRoutine("modbus.DLL", "ExecD"));
    ASSERT_TRUE(execD_);
  }
  void TearDown() override {
    platform::serialClose(2);
    close(master_);
  }

  // The request the master put on the line (count bytes, waited for at most a second).
  Bytes Request(size_t count) {
    // May return fewer bytes than asked for when the second runs out, or more if they arrive
    // together, so callers compare the whole result with the expected frame. When nothing is sent
    // it takes the full second and returns an empty string.
    Bytes got;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      // Short polls let the loop look at its deadline again every 20 ms while the line is silent.
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[300];
      ssize_t r = read(master_, buffer, sizeof buffer);
      if (r > 0) got.append(buffer, size_t(r));
    }
    return got;
  }
  // A failed assertion here leaves only this helper; the calling test runs on with the failure
  // recorded.
  void Answer(const Bytes& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // Calls ExecD, as a scan does, until it reports the request over; counts the calls. No call waits on
  // the line: each takes less than the reply timeout a waiting call would spend.
  int RunToEnd(int read, int bits, int function, int address, int count, uint8_t* data, uint8_t& status) {
    // With 2 ms between calls, 4999 calls allow a request at least ten seconds before it is
    // reported as endless.
    for (int calls = 1; calls < 5000; ++calls) {
      auto start = std::chrono::steady_clock::now();
      int32_t over = execD_(read, bits, function, address, count, data, 2, 1, &status);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(modbus::kReplyTimeoutMs));
      if (over) return calls;
      usleep(2000);
    }
    ADD_FAILURE() << "the request never ends";
    return 0;
  }

  // The first call of a request, after the silence that separates it from the previous frame.
  int32_t Start(int read, int bits, int function, int address, int count, uint8_t* data, uint8_t& status) {
    // At 115200 baud the 3.5 characters of silence between RTU frames last about 0.3 ms (35 bits),
    // so 5 ms leaves ample room.
    usleep(5000);
    return execD_(read, bits, function, address, count, data, 2, 1, &status);
  }

  int master_ = -1;
  ExecDRoutine execD_ = nullptr;
};

}  // namespace

// The first check compares WithCrc with a checksum written out in full. The cases after it build
// their expected frames with WithCrc, so they rest on that check.
TEST(ModbusFrame, RequestsCarryTheirFunctionDataAndCrc) {
  EXPECT_EQ(WithCrc(Hex("010300000001")), Hex("010300000001 840A"));
  uint16_t words[2] = {0x1234, 0x00FF};
  // Packed low bit first, the first eight values give 1+4+8 = 0x0D, and the last two, 1 and 7,
  // give 0x03. Ten bits thus take two data bytes.
  uint8_t bits[10] = {1, 0, 1, 1, 0, 0, 0, 0, 1, 7};
  struct Case {
    Request r;
    const uint8_t* data;
    Bytes frame;
  };
  // Request is filled as read, bits, function, address, count, slave: {true, false, 4, 0, 125, 7}
  // becomes 07 04 0000 007D.
  const Case cases[] = {
      {{true, false, 3, 100, 2, 1}, nullptr, WithCrc(Hex("0103 0064 0002"))},
      {{true, false, 4, 0, 125, 7}, nullptr, WithCrc(Hex("0704 0000 007D"))},
      {{true, true, 1, 16, 9, 1}, nullptr, WithCrc(Hex("0101 0010 0009"))},
      {{true, true, 2, 16, 9, 1}, nullptr, WithCrc(Hex("0102 0010 0009"))},
      // Writes are function 16 and 15 whatever the count; bits pack low bit first, any non-zero is 1.
      {{false, false, 3, 5, 2, 1}, reinterpret_cast<uint8_t*>(words), WithCrc(Hex("0110 0005 0002 04 1234 00FF"))},
      {{false, false, 3, 5, 1, 1}, reinterpret_cast<uint8_t*>(words), WithCrc(Hex("0110 0005 0001 02 1234"))},
      {{false, true, 1, 3, 10, 2}, bits, WithCrc(Hex("020F 0003 000A 02 0D 03"))},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestFrame(c.r, c.data), c.frame) << Crc16(c.frame);
}

TEST(ModbusFrame, RepliesAreCheckedBeforeAnyValueIsStored) {
  Request words{true, false, 3, 100, 2, 1};
  Request coils{true, true, 1, 0, 10, 1};
  Request write{false, false, 3, 100, 2, 1};
  struct Case {
    const char* what;
    Request r;
    Bytes reply;
    Reply expected;
  };
  // Except for "bad crc", the faulty replies carry a correct checksum, so it is the slave,
  // function, length or echo check that must refuse them. "short" announces four data bytes but
  // holds two; "wrong byte count" agrees with itself but not with the two words asked for.
  const Case cases[] = {
      {"words", words, WithCrc(Hex("0103 04 ABCD 0102")), Reply::Good},
      {"coils", coils, WithCrc(Hex("0101 02 0D 02")), Reply::Good},
      {"write echo", write, WithCrc(Hex("0110 0064 0002")), Reply::Good},
      {"bad crc", words, Hex("0103 04 ABCD 0102 0000"), Reply::Bad},
      {"exception", words, WithCrc(Hex("0183 02")), Reply::Exception},
      {"wrong slave", words, WithCrc(Hex("0203 04 ABCD 0102")), Reply::Bad},
      {"wrong function", words, WithCrc(Hex("0104 04 ABCD 0102")), Reply::Bad},
      {"wrong byte count", words, WithCrc(Hex("0103 03 ABCD 01")), Reply::Bad},
      {"short", words, WithCrc(Hex("0103 04 ABCD")), Reply::Bad},
      {"write echo of another address", write, WithCrc(Hex("0110 0065 0002")), Reply::Bad},
      {"write echo of another count", write, WithCrc(Hex("0110 0064 0001")), Reply::Bad},
  };
  for (const Case& c : cases) {
    // The 0x55 fill makes a stray store visible. Even a good write reply must leave it, since an
    // echo carries no values.
    uint8_t data[32];
    std::memset(data, 0x55, sizeof data);
    EXPECT_EQ(CheckReply(c.r, c.reply, data), c.expected) << c.what;
    if (c.expected != Reply::Good || !c.r.read) {
      EXPECT_EQ(data[0], 0x55) << c.what << ": nothing is stored";
    }
  }
  // Registers travel high byte first, so AB CD must become 0xABCD in the host's own byte order.
  uint16_t got[2];
  ASSERT_EQ(CheckReply(words, WithCrc(Hex("0103 04 ABCD 0102")), reinterpret_cast<uint8_t*>(got)), Reply::Good);
  EXPECT_EQ(got[0], 0xABCD);
  EXPECT_EQ(got[1], 0x0102);
  // 0x0D unpacks to 1,0,1,1,0,0,0,0 and 0x02 to 0,1. The expected string needs its explicit length
  // of 10 because it contains zero bytes.
  uint8_t flags[10];
  ASSERT_EQ(CheckReply(coils, WithCrc(Hex("0101 02 0D 02")), flags), Reply::Good);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(flags), 10), Bytes("\1\0\1\1\0\0\0\0\0\1", 10));
}

// Accepted and refused values sit close to the limits: address plus count may reach 65536 but not
// pass it, so 65535 with count 1 is valid and with count 2 is not. Writes have lower count limits
// than reads because their request carries the data as well.
TEST(ModbusFrame, RangesKeepEveryFrameWithinModbusLimits) {
  EXPECT_TRUE(Valid({true, false, 3, 65535, 1, 247}));
  EXPECT_TRUE(Valid({true, true, 2, 0, 2000, 1}));
  EXPECT_FALSE(Valid({true, false, 3, 65535, 2, 1}));
  EXPECT_FALSE(Valid({true, false, 3, 0, 126, 1}));
  EXPECT_FALSE(Valid({false, false, 3, 0, 124, 1}));
  EXPECT_FALSE(Valid({false, true, 1, 0, 1969, 1}));
  EXPECT_FALSE(Valid({true, false, 3, 0, 0, 1}));
  EXPECT_FALSE(Valid({true, false, 3, -1, 1, 1}));
  EXPECT_FALSE(Valid({true, false, 3, 0, 1, 0}));
  EXPECT_FALSE(Valid({true, false, 3, 0, 1, 248}));
  EXPECT_FALSE(Valid({true, false, 1, 0, 1, 1})) << "a word read is function 3 or 4";
}

// Follows a request through its stages: the first call sends it, a call before the reply returns 0
// at once, and a call after the reply stores the values. The third word is a guard against storing
// too much.
TEST_F(ModbusLine, AReadIsSentThenCompletedByALaterCall) {
  uint16_t words[3] = {0, 0, 0x7777};
  uint8_t status = 0;
  EXPECT_EQ(execD_(1, 0, 3, 100, 2, reinterpret_cast<uint8_t*>(words), 2, 1, &status), 0);
  EXPECT_EQ(Request(8), WithCrc(Hex("0103 0064 0002")));
  EXPECT_EQ(execD_(1, 0, 3, 100, 2, reinterpret_cast<uint8_t*>(words), 2, 1, &status), 0) << "no reply yet";
  Answer(WithCrc(Hex("0103 04 ABCD 0102")));
  RunToEnd(1, 0, 3, 100, 2, reinterpret_cast<uint8_t*>(words), status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(words[0], 0xABCD);
  EXPECT_EQ(words[1], 0x0102);
  EXPECT_EQ(words[2], 0x7777) << "nothing past the count";

  // A write of coils, answered by its echo.
  uint8_t flags[3] = {1, 0, 1};
  // Goes through Start, unlike the first request, because a frame has just crossed the line. The
  // values 1,0,1 pack into 0x05.
  EXPECT_EQ(Start(0, 1, 1, 8, 3, flags, status), 0);
  EXPECT_EQ(Request(10), WithCrc(Hex("010F 0008 0003 01 05")));
  Answer(WithCrc(Hex("010F 0008 0003")));
  RunToEnd(0, 1, 1, 8, 3, flags, status);
  EXPECT_EQ(status, 1);
}

// Status starts at 1 and the word at 0x4242, so the checks show that ExecD cleared the one and
// left the other alone. The cases share one open port, so each also needs the line to be usable
// after the fault before it.
TEST_F(ModbusLine, FaultyOrMissingRepliesEndTheRequestWithStatusFalse) {
  const struct {
    const char* what;
    Bytes reply;
  } cases[] = {
      {"bad crc", Hex("0103 02 ABCD 0000")},
      {"exception", WithCrc(Hex("0183 02"))},
      {"wrong slave", WithCrc(Hex("0903 02 ABCD"))},
      {"truncated", WithCrc(Hex("0103 02 AB")).substr(0, 5)},
      {"silent", ""},
  };
  for (const auto& c : cases) {
    uint16_t word = 0x4242;
    uint8_t status = 1;
    EXPECT_EQ(Start(1, 0, 3, 7, 1, reinterpret_cast<uint8_t*>(&word), status), 0) << c.what;
    EXPECT_EQ(Request(8), WithCrc(Hex("0103 0007 0001"))) << c.what;
    if (!c.reply.empty()) Answer(c.reply);
    auto start = std::chrono::steady_clock::now();
    RunToEnd(1, 0, 3, 7, 1, reinterpret_cast<uint8_t*>(&word), status);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(word, 0x4242) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.what;
  }
}

// The very first call must return 1, with no exchange. The variable holds a single register while
// 126 are asked for, so the refusal has to come before any store.
TEST_F(ModbusLine, RequestsThePortCannotRunEndAtOnce) {
  uint16_t word = 0;
  uint8_t status = 1;
  EXPECT_EQ(execD_(1, 0, 3, 0, 126, reinterpret_cast<uint8_t*>(&word), 2, 1, &status), 1);
  EXPECT_EQ(status, 0);
  // Set back to 1 so that the next 0 comes from the second call and not from the first.
  status = 1;
  EXPECT_EQ(execD_(1, 0, 3, 0, 1, reinterpret_cast<uint8_t*>(&word), 3, 1, &status), 1) << "COM3 is closed";
  EXPECT_EQ(status, 0);
  // Asking for one byte is enough: anything sent by either call would show up within the second
  // waited.
  EXPECT_EQ(Request(1), "") << "nothing was sent";
}
