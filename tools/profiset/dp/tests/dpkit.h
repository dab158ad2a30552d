#pragma once
// A DP master on a virtual clock, its UART in the simulated port space and scripted slaves on the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pascal/machine/portspace.h"
#include "platform/tests/isolated.h"
#include "tools/profiset/dp/dpmaster.h"
#include "tools/profiset/dp/tests/scriptedbus.h"

// Time moves only by Pause and by one millisecond per turn of a wait loop.
class VirtualClock : public DpClock {
 public:
  uint32_t Now() override { return ms; }
  void Poll() override { ++ms; }
  void Pause(uint32_t delay) override { ms += delay; }
  uint32_t ms = 100000;
};

// Slave table rows, one per record.
struct Row {
  int station;
  bool head;
  std::string params;
  int paramCount;
  std::string config;
  int inputs;
  int outputs;
};

class DpFixture : public testing::Test {
 protected:
  static constexpr uint16_t Base = 0x2A8;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(OpenPortDevice(error)) << error;
    AttachSimulatedUart(Base, &uart);
    folder = std::filesystem::temp_directory_path() / ("dpmaster-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    master.SetProjectFolder(folder);
    master.SetCard(Base, 1500000);
    master.SetReporter([this](const CardMessage& m) { messages.push_back(FillMessage(m)); });
  }
  void TearDown() override {
    AttachSimulatedUart(0, nullptr);
    std::filesystem::remove_all(folder);
  }

  void WriteTable(const std::vector<Row>& rows) {
    SlaveTable table{};
    int r = 1;
    for (const Row& row : rows) {
      SlaveRecord& rec = table.Row(r++);
      rec.SetStation(row.station);
      rec.SetHead(row.head);
      rec.SetParamText(row.params);
      rec.SetParamCount(row.paramCount);
      rec.SetConfigText(row.config);
      rec.SetInputs(row.inputs);
      rec.SetOutputs(row.outputs);
      if (row.head) rec.SetIdentNumber(0x0A1B);
    }
    ASSERT_TRUE(SaveSlaveTable(SlaveTablePath(folder), table));
  }

  ScriptedBus bus;
  Uart950 uart{&bus};
  VirtualClock clock;
  DpMaster master{clock};
  std::string folder;
  std::vector<std::string> messages;
};
