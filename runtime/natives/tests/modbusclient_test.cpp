// The Modbus TCP client against a libmodbus server on 127.0.0.1: each kind of request on the wire,
// the server's exceptions, statuses that tell the request's own exchanges, a command's runs of calls,
// released connections taken back or ended, a stopped and a silent server, and calls that never wait
// on the network.
#include "runtime/natives/openmodbus/modbusclient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/tests/waitfor.h"
#include "runtime/natives/tests/modbusserver.h"

namespace {

using namespace std::chrono_literals;
using openmodbus::Kind;

class ModbusClient : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(WaitFor([&] { return (handle = openmodbus::Connect("127.0.0.1", server.Port())) > 0; }));
  }
  void TearDown() override { openmodbus::Disconnect(handle); }

  // Calls the request as the scan does until it has gone through the server twice (the first
  // exchange may have been posted before the data changed).
  int32_t Exchange(Kind kind, int32_t address, int32_t count, void* data) {
    int32_t status = 0;
    for (int round = 0; round < 2; ++round) {
      const int before = server.Requests();
      EXPECT_TRUE(WaitFor([&] {
        status = openmodbus::Request(handle, kind, address, count, 1, static_cast<uint8_t*>(data));
        return server.Requests() > before || (status != 0 && status != openmodbus::StatusPending);
      }));
    }
    return openmodbus::Request(handle, kind, address, count, 1, static_cast<uint8_t*>(data));
  }

  TestModbusServer server;
  int32_t handle = 0;
};

TEST_F(ModbusClient, EachKindOfRequestMovesThePlcData) {
  for (int i = 0; i < 5; ++i) {
    server.SetHolding(10 + i, uint16_t(1000 * i + 7));
    server.SetInput(20 + i, uint16_t(40000 + i));
    server.SetCoil(30 + i, i % 2);
    server.SetDiscrete(40 + i, i != 2);
  }
  uint16_t words[5] = {};
  EXPECT_EQ(Exchange(Kind::ReadHolding, 10, 5, words), 0);
  EXPECT_EQ(words[0], 7);
  EXPECT_EQ(words[4], 4007);
  EXPECT_EQ(Exchange(Kind::ReadInput, 20, 5, words), 0);
  EXPECT_EQ(words[3], 40003);
  uint8_t bits[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(Exchange(Kind::ReadCoils, 30, 5, bits), 0);
  EXPECT_EQ(std::vector<uint8_t>(bits, bits + 5), (std::vector<uint8_t>{0, 1, 0, 1, 0}));
  EXPECT_EQ(Exchange(Kind::ReadDiscreteInputs, 40, 5, bits), 0);
  EXPECT_EQ(std::vector<uint8_t>(bits, bits + 5), (std::vector<uint8_t>{1, 1, 0, 1, 1}));

  uint16_t out[3] = {11, 0xBEEF, 33};
  EXPECT_EQ(Exchange(Kind::WriteRegisters, 50, 3, out), 0);
  EXPECT_EQ(server.Holding(51), 0xBEEF);
  EXPECT_EQ(server.Holding(52), 33);
  uint16_t one = 77;
  EXPECT_EQ(Exchange(Kind::WriteRegister, 60, 1, &one), 0);
  EXPECT_EQ(server.Holding(60), 77);
  uint8_t coils[10] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 1};  // across a byte of the packed frame
  EXPECT_EQ(Exchange(Kind::WriteCoils, 70, 10, coils), 0);
  EXPECT_TRUE(server.Coil(70));
  EXPECT_FALSE(server.Coil(71));
  EXPECT_TRUE(server.Coil(78));
  EXPECT_TRUE(server.Coil(79));
  // A write called again while its exchange is under way (the call gated by a command that is then
  // reset) is written after it without another call.
  one = 1;
  openmodbus::Request(handle, Kind::WriteRegister, 61, 1, 1, reinterpret_cast<uint8_t*>(&one));
  one = 2;
  openmodbus::Request(handle, Kind::WriteRegister, 61, 1, 1, reinterpret_cast<uint8_t*>(&one));
  EXPECT_TRUE(WaitFor([&] { return server.Holding(61) == 2; }));
  uint8_t on = 1;
  EXPECT_EQ(Exchange(Kind::WriteCoil, 90, 1, &on), 0);
  EXPECT_TRUE(server.Coil(90));
}

// A read/write request reads first (the PLC's values before it are not written), writes what the PLC
// changed, and reads what the server changed.
TEST_F(ModbusClient, ReadWriteRequestsFollowBothSides) {
  server.SetHolding(100, 5);
  server.SetHolding(101, 6);
  uint16_t words[2] = {99, 99};
  Exchange(Kind::ReadWriteRegisters, 100, 2, words);
  EXPECT_EQ(words[0], 5);
  EXPECT_EQ(words[1], 6);
  words[1] = 60;
  Exchange(Kind::ReadWriteRegisters, 100, 2, words);
  EXPECT_EQ(server.Holding(101), 60);
  EXPECT_EQ(words[1], 60);
  server.SetHolding(100, 500);
  Exchange(Kind::ReadWriteRegisters, 100, 2, words);
  EXPECT_EQ(words[0], 500);
  EXPECT_EQ(server.Holding(101), 60);

  server.SetCoil(3, true);
  uint8_t bits[2] = {0, 1};
  Exchange(Kind::ReadWriteCoils, 2, 2, bits);
  EXPECT_EQ(bits[1], 1);
  EXPECT_EQ(bits[0], 0);
  EXPECT_TRUE(server.Coil(3)) << "a read/write request reads before it writes";
  bits[0] = 1;
  Exchange(Kind::ReadWriteCoils, 2, 2, bits);
  EXPECT_TRUE(server.Coil(2));
}

TEST_F(ModbusClient, RefusedRequestsAndServerExceptions) {
  uint16_t words[200] = {};
  struct Case {
    Kind kind;
    int32_t address, count;
  };
  for (Case c : {Case{Kind::ReadHolding, 0, 0}, Case{Kind::ReadHolding, 0, 126}, Case{Kind::WriteRegisters, 0, 124},
                 Case{Kind::ReadCoils, 65530, 10}, Case{Kind::ReadHolding, -1, 1}, Case{Kind(7), 0, 1}})
    EXPECT_EQ(openmodbus::Request(handle, c.kind, c.address, c.count, 1, reinterpret_cast<uint8_t*>(words)),
              openmodbus::StatusBadRequest)
        << int(c.kind) << " " << c.address << " " << c.count;
  EXPECT_EQ(openmodbus::Request(handle, Kind::ReadHolding, 0, 1, 1, nullptr), openmodbus::StatusBadRequest);
  EXPECT_EQ(openmodbus::Request(99999, Kind::ReadHolding, 0, 1, 1, reinterpret_cast<uint8_t*>(words)),
            openmodbus::StatusNoConnection);

  words[0] = 1234;
  EXPECT_EQ(Exchange(Kind::ReadHolding, 190, 20, words), 2) << "the server's illegal data address";
  EXPECT_EQ(words[0], 1234) << "a failed read leaves the data";
  server.SetHolding(0, 42);
  EXPECT_EQ(Exchange(Kind::ReadHolding, 0, 1, words), 0) << "an exception does not break the connection";
  EXPECT_EQ(words[0], 42);
}

// No call waits on the network while the server stops, stays away and comes back on its port: the
// longest stays below the reply timeout that a waiting call would spend (how fast calls are is the
// benchmark's to measure, not a loaded machine's test).
TEST_F(ModbusClient, AStoppedServerBreaksTheConnectionAndItsReturnIsFound) {
  uint16_t word = 0;
  server.SetHolding(0, 3);
  EXPECT_EQ(Exchange(Kind::ReadHolding, 0, 1, &word), 0);
  server.Stop();
  auto slowest = 0ms;
  auto Timed = [&](auto call) {
    auto start = std::chrono::steady_clock::now();
    auto result = call();
    slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start));
    return result;
  };
  EXPECT_TRUE(WaitFor([&] {
    return Timed([&] { return openmodbus::Request(handle, Kind::ReadHolding, 0, 1, 1, reinterpret_cast<uint8_t*>(&word)); }) ==
           openmodbus::StatusNoConnection;
  }));
  openmodbus::Disconnect(handle);
  auto stopped = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitFor([&] { return Timed([&] { return openmodbus::Connect("127.0.0.1", server.Port()); }) > 0; }, 1500ms));
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(WaitFor([&] { return (handle = Timed([&] { return openmodbus::Connect("127.0.0.1", server.Port()); })) > 0; }));
  EXPECT_GE(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(openmodbus::RetryPauseMs));
  server.SetHolding(0, 4);
  EXPECT_EQ(Exchange(Kind::ReadHolding, 0, 1, &word), 0);
  EXPECT_EQ(word, 4);
  EXPECT_LT(slowest, std::chrono::milliseconds(openmodbus::ReplyTimeoutMs));
}

TEST_F(ModbusClient, ASilentServerBreaksTheConnectionAfterTheReplyTimeout) {
  openmodbus::Disconnect(handle);
  ASSERT_TRUE(server.Start(true));
  ASSERT_TRUE(WaitFor([&] { return (handle = openmodbus::Connect("127.0.0.1", server.Port())) > 0; }));
  uint16_t word = 0;
  auto start = std::chrono::steady_clock::now();
  auto slowest = 0ms;
  int32_t status = openmodbus::StatusPending;
  while (status == openmodbus::StatusPending && std::chrono::steady_clock::now() - start < 10s) {
    auto call = std::chrono::steady_clock::now();
    status = openmodbus::Request(handle, Kind::ReadHolding, 0, 1, 1, reinterpret_cast<uint8_t*>(&word));
    slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - call));
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(status, openmodbus::StatusNoConnection) << "never done without an answer";
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(openmodbus::ReplyTimeoutMs));
  EXPECT_LT(slowest, std::chrono::milliseconds(openmodbus::ReplyTimeoutMs));
}

// A write gated by a command, called in runs of consecutive scans as the generated unit calls it: each
// run reports only its own write, so a refused write keeps its command and a new command is not
// reported done by the write of the one before.
TEST_F(ModbusClient, ACommandsWriteIsDoneOnlyWhenItsOwnExchangeSucceeded) {
  const int program = 0;
  uint32_t scan = 0;
  uint16_t words[2] = {11, 12};
  auto Call = [&] {
    return openmodbus::Request(handle, Kind::WriteRegisters, 50, 2, 1, reinterpret_cast<uint8_t*>(words),
                               {&program, ++scan});
  };
  // Calls in consecutive scans until the status is neither pending nor the one given.
  auto Run = [&](int32_t until) {
    int32_t status;
    EXPECT_TRUE(WaitFor([&] { return (status = Call()) != openmodbus::StatusPending && status != until; }));
    return status;
  };
  server.Refuse(50);
  EXPECT_EQ(Call(), openmodbus::StatusPending) << "the first call of a run";
  EXPECT_EQ(Run(0), 2) << "refused: the command stays";
  server.Refuse(-1);
  EXPECT_EQ(Run(2), 0);
  EXPECT_EQ(server.Holding(51), 12);
  const int written = server.Requests();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server.Requests(), written) << "the call that reported the write posted none";

  scan += 5;  // the command was reset: no calls for a few scans
  words[1] = 120;
  server.Refuse(50);
  EXPECT_EQ(Call(), openmodbus::StatusPending) << "a new command is not done by the write before it";
  EXPECT_EQ(Run(0), 2);
  EXPECT_EQ(server.Holding(51), 12);
  server.Refuse(-1);
  EXPECT_EQ(Run(2), 0);
  EXPECT_EQ(server.Holding(51), 120);

  // The command set again with new data in the scan right after its reset.
  words[1] = 130;
  server.Refuse(50);
  EXPECT_EQ(Call(), openmodbus::StatusPending) << "not done by the write of the command before";
  EXPECT_EQ(Run(0), 2);
  EXPECT_EQ(server.Holding(51), 120);
  server.Refuse(-1);
  EXPECT_EQ(Run(2), 0);
  EXPECT_EQ(server.Holding(51), 130);
}

// A read's status and values come from its own exchanges: pending on the first call, the values of a
// read posted before a pause are not handed over after it.
TEST_F(ModbusClient, AReadAfterAPauseTakesOnlyItsOwnAnswer) {
  const int program = 0;
  uint32_t scan = 0;
  uint16_t word = 0;
  auto Call = [&] {
    return openmodbus::Request(handle, Kind::ReadHolding, 5, 1, 1, reinterpret_cast<uint8_t*>(&word), {&program, ++scan});
  };
  server.SetHolding(5, 1);
  const int before = server.Requests();
  EXPECT_EQ(Call(), openmodbus::StatusPending);
  EXPECT_TRUE(WaitFor([&] { return Call() == 0; }));
  EXPECT_EQ(word, 1);
  // The first read, then the one posted by the call that took it (it may be answered already).
  EXPECT_TRUE(WaitFor([&] { return server.Requests() >= before + 2; })) << "the read posted by the last call";
  server.SetHolding(5, 2);
  scan += 3;
  EXPECT_EQ(Call(), openmodbus::StatusPending) << "the read before the pause does not count";
  EXPECT_EQ(word, 1);
  EXPECT_TRUE(WaitFor([&] { return Call() == 0; }));
  EXPECT_EQ(word, 2);
}

// The scan's reconnection (release, then connect again) takes the working connection back with its
// requests; a connection left released ends after the grace, a broken one at once.
TEST_F(ModbusClient, AReleasedConnectionIsTakenBackUntilItsGraceEnds) {
  uint16_t word = 0;
  server.SetHolding(0, 9);
  EXPECT_EQ(Exchange(Kind::ReadHolding, 0, 1, &word), 0);
  const int connections = server.Connections();
  for (int i = 0; i < 20; ++i) {
    openmodbus::Disconnect(handle);
    EXPECT_EQ(openmodbus::Request(handle, Kind::ReadHolding, 0, 1, 1, reinterpret_cast<uint8_t*>(&word)),
              openmodbus::StatusNoConnection);
    EXPECT_EQ(openmodbus::Connect("127.0.0.1", server.Port()), handle);
    EXPECT_EQ(openmodbus::Request(handle, Kind::ReadHolding, 0, 1, 1, reinterpret_cast<uint8_t*>(&word)), 0)
        << "the request keeps its status";
  }
  EXPECT_EQ(server.Connections(), connections);

  openmodbus::Disconnect(handle);
  const int32_t released = handle;
  std::this_thread::sleep_for(std::chrono::milliseconds(openmodbus::ReleaseGraceMs + 300));
  ASSERT_TRUE(WaitFor([&] { return (handle = openmodbus::Connect("127.0.0.1", server.Port())) > 0; }));
  EXPECT_NE(handle, released);
  // The server may take the connection a moment after the client sees it made.
  EXPECT_TRUE(WaitFor([&] { return server.Connections() == connections + 1; })) << "a new connection after the grace";
}

// A released connection exchanges nothing while it waits to be taken back, and ends at once when the
// unit connects to another server: its old server is not held, and what was posted is not sent there.
TEST_F(ModbusClient, AReleasedConnectionSendsNothingAndEndsWhenTheServerChanges) {
  uint16_t words[40] = {};
  for (int i = 0; i < 40; ++i) {
    words[i] = uint16_t(100 + i);
    openmodbus::Request(handle, Kind::WriteRegister, i, 1, 1, reinterpret_cast<uint8_t*>(&words[i]));
  }
  openmodbus::Disconnect(handle);
  const int atRelease = server.Requests();
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(server.Requests(), atRelease + 1) << "at most the exchange under way at the release";
  EXPECT_EQ(openmodbus::Connect("127.0.0.1", server.Port()), handle);
  EXPECT_TRUE(WaitFor([&] { return server.Holding(39) == 139; })) << "taken back, its requests go on";

  TestModbusServer other;
  ASSERT_TRUE(other.Start());
  words[0] = 7;
  openmodbus::Request(handle, Kind::WriteRegister, 0, 1, 1, reinterpret_cast<uint8_t*>(&words[0]));
  openmodbus::Disconnect(handle);
  const int beforeChange = server.Requests();
  int32_t moved = 0;
  ASSERT_TRUE(WaitFor([&] { return (moved = openmodbus::Connect("127.0.0.1", other.Port())) > 0; }));
  EXPECT_NE(moved, handle);
  EXPECT_EQ(openmodbus::Request(handle, Kind::ReadHolding, 0, 1, 1, reinterpret_cast<uint8_t*>(words)),
            openmodbus::StatusNoConnection);
  EXPECT_TRUE(WaitFor([&] { return server.Open() == 0; }, std::chrono::milliseconds(openmodbus::ReleaseGraceMs / 2)))
      << "the old server is not held for the grace";
  EXPECT_LE(server.Requests(), beforeChange + 1);
  EXPECT_NE(openmodbus::Connect("127.0.0.1", server.Port()), handle) << "ended, not taken back";
  openmodbus::Disconnect(moved);
}

}  // namespace
