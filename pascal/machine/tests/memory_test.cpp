/*
 * Exercises the memory a unit program reaches: executable blocks, heap blocks, the shared image,
 * and ports and card memory, both simulated and on files. The port tests share process-wide state,
 * the two environment variables and the opened devices. They set a variable first and then call
 * OpenPortDevice, which picks it up, and the fixture puts the simulated space back after each
 * test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "pascal/machine/execmem.h"
#include "pascal/machine/plcheap.h"
#include "pascal/machine/portspace.h"
#include "pascal/machine/sharedimage.h"
#include "pascal/machine/uart950.h"
#include "platform/tests/isolated.h"

TEST(ExecMemory, BlocksAreZeroedAndBelow4GB) {
  auto* p = static_cast<uint8_t*>(AllocExecBlock(10000));
  ASSERT_NE(p, nullptr);
  // The sum is made in 64 bits; in 32 bits an end past 4 GB would wrap to a small number and pass.
  EXPECT_LT(uint64_t(reinterpret_cast<uintptr_t>(p)) + 10000, uint64_t(1) << 32);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(p[i], 0);
  p[9999] = 1;
  FreeExecBlock(p, 10000);
  EXPECT_EQ(AllocExecBlock(0), nullptr);
}

TEST(PlcHeap, KnowsItsBlocks) {
  auto* p = static_cast<uint8_t*>(PlcGetMem(64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
  int local;
  EXPECT_FALSE(PlcFreeMem(&local));  // never handed out
  EXPECT_TRUE(PlcFreeMem(p));
  // No allocation may come between the two releases: it could hand out the same address again, and
  // this release would then succeed.
  EXPECT_FALSE(PlcFreeMem(p));  // released twice
  EXPECT_TRUE(PlcFreeMem(nullptr));
  EXPECT_EQ(PlcGetMem(0), nullptr);
}

TEST(SharedImage, MapsZeroFilledAndClears) {
  ASSERT_TRUE(OpenSharedImage());
  uint8_t* image = SharedImage();
  ASSERT_NE(image, nullptr);
  // Holds only while no other program has the image mapped with data in it, since just a newly
  // created block is zero-filled.
  EXPECT_EQ(image[0], 0);
  EXPECT_EQ(image[SharedImageSize - 1], 0);
  image[1] = 42;
  EXPECT_TRUE(OpenSharedImage());  // already mapped: the same view
  EXPECT_EQ(SharedImage()[1], 42);
  SetSharedImageLayout(46000.25);
  EXPECT_EQ(SharedImageLayout(), 46000.25);
  ClearSharedImage();
  EXPECT_EQ(image[1], 0);
  EXPECT_EQ(SharedImageLayout(), 0);  // nothing placed any more
  CloseSharedImage();
  EXPECT_EQ(SharedImageLayout(), 0);
  EXPECT_EQ(SharedImage(), nullptr);
}

class PortSpace : public ::testing::Test {
 protected:
  // The variables go first because opening reads them; otherwise the next test would start on this
  // one's device file.
  void TearDown() override {
    unsetenv("KPLC_PORTIO");
    unsetenv("KPLC_MEMIO");
    std::string error;
    OpenPortDevice(error);
  }
};

TEST_F(PortSpace, SimulatedPortsKeepWhatWasWritten) {
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error));
  uint32_t v = 1;
  // Lowest byte first: 0x300 to 0x303 get 11, 22, 33 and 44, so two bytes from 0x302 read as
  // 0x4433.
  ASSERT_TRUE(PortWrite(0x300, 4, 0x44332211));
  ASSERT_TRUE(PortRead(0x301, 1, v));
  EXPECT_EQ(v, 0x22u);
  ASSERT_TRUE(PortRead(0x302, 2, v));
  EXPECT_EQ(v, 0x4433u);
  ASSERT_TRUE(PortWrite(0xFFFF, 4, 0xAABBCCDD));  // the last port takes a wide access too
  ASSERT_TRUE(PortRead(0xFFFF, 1, v));
  EXPECT_EQ(v, 0xDDu);
  uint16_t word = 1;
  ASSERT_TRUE(CardMemWrite(0xD000, 0x10, 0xBEEF));
  ASSERT_TRUE(CardMemRead(0xD000, 0x10, word));
  EXPECT_EQ(word, 0xBEEF);
  ASSERT_TRUE(CardMemRead(0xD000, 0x12, word));
  EXPECT_EQ(word, 0);
}

TEST_F(PortSpace, DeviceFileHoldsPortsAtTheirOffsets) {
  std::string path = testing::TempDir() + "ports" + std::to_string(getpid());
  // The temporary stream closes at the end of the statement, so all 1024 bytes, enough for offset
  // 0x378 (888), are in the file before it is opened as a device.
  std::ofstream(path) << std::string(1024, '\0');
  setenv("KPLC_PORTIO", path.c_str(), 1);
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error)) << error;
  ASSERT_TRUE(PortWrite(0x378, 1, 0x5A));
  uint32_t v = 0;
  ASSERT_TRUE(PortRead(0x378, 1, v));
  EXPECT_EQ(v, 0x5Au);
  std::ifstream in(path, std::ios::binary);
  in.seekg(0x378);
  EXPECT_EQ(in.get(), 0x5A);
  unlink(path.c_str());
}

// Card memory on a device file: the word at segment:offset is at the real-mode address segment*16+offset.
TEST_F(PortSpace, MemoryDeviceHoldsWordsAtTheirRealModeAddresses) {
  std::string path = testing::TempDir() + "memory" + std::to_string(getpid());
  // The word lands at 0xD000 * 16 + 0x10 = 0xD0010, inside the 0xE0000 bytes written here.
  std::ofstream(path) << std::string(0xE0000, '\0');
  setenv("KPLC_MEMIO", path.c_str(), 1);
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error)) << error;
  ASSERT_TRUE(CardMemWrite(0xD000, 0x10, 0xBEEF));
  uint16_t word = 0;
  ASSERT_TRUE(CardMemRead(0xD000, 0x10, word));
  EXPECT_EQ(word, 0xBEEF);
  std::ifstream in(path, std::ios::binary);
  in.seekg(0xD0010);
  EXPECT_EQ(in.get(), 0xEF);
  EXPECT_EQ(in.get(), 0xBE);
  EXPECT_TRUE(PortSpaceSimulated()) << "the ports stay simulated";
  unlink(path.c_str());
}

TEST_F(PortSpace, DeviceThatDoesNotOpenFailsEveryRequest) {
  for (const char* variable : {"KPLC_PORTIO", "KPLC_MEMIO"}) {
    setenv(variable, "/nonexistent/device", 1);
    std::string error;
    EXPECT_FALSE(OpenPortDevice(error)) << variable;
    EXPECT_NE(error.find("/nonexistent/device"), std::string::npos) << variable;
    // Just one variable is set per round, so the requests of the other kind still reach the
    // simulated space and succeed.
    const bool ports = std::string(variable) == "KPLC_PORTIO";
    uint32_t v = 7;
    uint16_t word = 7;
    EXPECT_EQ(PortRead(0x378, 1, v), !ports);
    EXPECT_EQ(PortWrite(0x378, 1, 1), !ports);
    EXPECT_EQ(CardMemRead(0xD000, 0x10, word), ports);
    EXPECT_EQ(CardMemWrite(0xD000, 0x10, 1), ports);
    unsetenv(variable);
  }
}

// A card library's thread and the scan share the UART: one thread sends through the loopback while the
// other polls the line status and reads; every byte comes back once, in order.
TEST_F(PortSpace, SimulatedUartServesTwoThreadsWhole) {
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error));
  Uart950 uart;
  AttachSimulatedUart(0x2A8, &uart);
  ASSERT_TRUE(PortWrite(0x2A8 + 2, 1, 0x01));  // FIFOs on
  ASSERT_TRUE(PortWrite(0x2A8 + 4, 1, 0x10));  // loopback
  constexpr unsigned Count = 5000;
  std::atomic<unsigned> sent{0}, received{0};
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    while (sent < Count && !stop) {
      // A byte is counted in sent after its write and in received after its read. Only this thread
      // changes sent, so the unsigned difference cannot wrap while each byte comes back once.
      if (sent - received >= 64) continue;  // keeps the receive FIFO from overrunning
      PortWrite(0x2A8, 1, sent & 0xFF);
      ++sent;
    }
  });
  unsigned wrong = 0;
  // The deadline turns a lost byte into a failed count instead of an endless wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (received < Count && std::chrono::steady_clock::now() < end) {
    uint32_t lsr = 0, byte = 0;
    // Bit 0 of the line status means a received byte is waiting; without it the data port is not
    // read.
    if (!PortRead(0x2A8 + 5, 1, lsr) || !(lsr & 1)) continue;
    PortRead(0x2A8, 1, byte);
    // The expected value is the running count modulo 256, so after one lost or doubled byte the
    // following ones count as wrong too.
    wrong += byte != (received & 0xFF);
    ++received;
  }
  // Needed when the deadline ends the loop: the sender may be spinning at 64 outstanding bytes and
  // would never reach Count.
  stop = true;
  sender.join();
  // Detached after the join and before uart goes out of scope, as the space keeps only a pointer
  // to it.
  AttachSimulatedUart(0, nullptr);
  EXPECT_EQ(received, Count);
  EXPECT_EQ(wrong, 0u);
}
