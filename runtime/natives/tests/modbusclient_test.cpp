// The Modbus TCP client against a libmodbus server on 127.0.0.1: each kind of request on the wire,
// the server's exceptions, a stopped and a silent server, and calls that never wait on the network.
#include "runtime/natives/openmodbus/modbusclient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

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
        return server.Requests() > before || status != 0;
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
  EXPECT_EQ(openmodbus::Request(handle, Kind::WriteRegister, 61, 1, 1, reinterpret_cast<uint8_t*>(&one)), 0);
  one = 2;
  EXPECT_EQ(openmodbus::Request(handle, Kind::WriteRegister, 61, 1, 1, reinterpret_cast<uint8_t*>(&one)), 0);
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

// The longest a call took while the server stops, stays away and comes back on its port.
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
  EXPECT_LT(slowest, 50ms);
}

TEST_F(ModbusClient, ASilentServerBreaksTheConnectionAfterTheReplyTimeout) {
  openmodbus::Disconnect(handle);
  ASSERT_TRUE(server.Start(true));
  ASSERT_TRUE(WaitFor([&] { return (handle = openmodbus::Connect("127.0.0.1", server.Port())) > 0; }));
  uint16_t word = 0;
  auto start = std::chrono::steady_clock::now();
  auto slowest = 0ms;
  int32_t status = 0;
  while (status == 0 && std::chrono::steady_clock::now() - start < 10s) {
    auto call = std::chrono::steady_clock::now();
    status = openmodbus::Request(handle, Kind::ReadHolding, 0, 1, 1, reinterpret_cast<uint8_t*>(&word));
    slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - call));
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(status, openmodbus::StatusNoConnection);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(openmodbus::ReplyTimeoutMs));
  EXPECT_LT(slowest, 50ms);
}

}  // namespace
