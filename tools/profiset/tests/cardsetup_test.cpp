// The card as Profiset sets it up, on the simulated port space with the 16C950 model at 0x2A8 and
// scripted slaves on its line: settings, typed addresses, detection, the UART's rate, the loop-back
// test and the bus scan.
#include <filesystem>
#include <fstream>

#include "platform/registry.h"
#include "tools/profiset/cardsetup.h"
#include "tools/profiset/dp/tests/dpkit.h"

namespace {

const char* const CardKey = "SOFTWARE\\BREVANE\\PBK210";

class CardSetup : public DpFixture {
 protected:
  void TearDown() override {
    platform::regDeleteValue(CardKey, "Adresse");
    platform::regDeleteValue(CardKey, "Speed");
    DpFixture::TearDown();
  }
};

TEST_F(CardSetup, SettingsRoundTripAndBadValuesKeepThePreviousOnes) {
  CardSettings s;
  std::vector<CardMessage> problems;
  LoadCardSettings(s, problems);  // no key yet: the defaults
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.speed, 1500000u);

  ASSERT_TRUE(SaveCardSettings({0x2A8, 187500}));
  std::string text;
  ASSERT_TRUE(platform::regReadString(CardKey, "Adresse", text));
  EXPECT_EQ(text, "680");
  LoadCardSettings(s, problems);
  EXPECT_EQ(s.port, 0x2A8);
  EXPECT_EQ(s.speed, 187500u);
  EXPECT_TRUE(problems.empty());

  struct Case {
    const char* adresse;
    const char* speed;
  };
  // Digits only: no sign, no blank, within the port space and 32 bits.
  for (const Case& c : {Case{"2a8", "fast"}, Case{"", "-5"}, Case{"65535", "1.5"}, Case{"680x", "99999999999"},
                        Case{"+680", " 187500"}}) {
    SCOPED_TRACE(c.adresse);
    platform::regWriteString(CardKey, "Adresse", c.adresse);
    platform::regWriteString(CardKey, "Speed", c.speed);
    problems.clear();
    LoadCardSettings(s, problems);
    EXPECT_EQ(s.port, 0x2A8);
    EXPECT_EQ(s.speed, 187500u);
    EXPECT_EQ(problems.size(), 2u);
  }
}

TEST(CardAddress, TypedTexts) {
  struct Case {
    const char* text;
    std::optional<uint16_t> port;
  };
  const Case cases[] = {{"2a8", 0x2A8},    {"$300", 0x300}, {" 2A8 ", 0x2A8},      {"$ 300", std::nullopt},
                        {"", std::nullopt}, {"$", std::nullopt}, {"0", std::nullopt}, {"FFFF", std::nullopt},
                        {"12345", std::nullopt}, {"2g8", std::nullopt}, {"-2a8", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParsePortText(c.text), c.port) << c.text;
}

TEST_F(CardSetup, DetectionForcedIsaAndPci) {
  CardResources none(folder + "/no-pci");
  // Forced: the typed port even where no UART answers.
  EXPECT_EQ(DetectCardPort({0x300, 1500000}, true, true, none), 0x300);
  // ISA mode on the simulated space: the first switch position with a 16C950.
  EXPECT_TRUE(IsaDetectionAllowed());
  EXPECT_EQ(DetectCardPort({0x300, 1500000}, true, false, none), 0x2A8);
  AttachSimulatedUart(0, nullptr);
  EXPECT_EQ(DetectCardPort({0x300, 1500000}, true, false, none), 0);
  // PCI mode: the card's first I/O port, 0 without the card.
  EXPECT_EQ(DetectCardPort({0x300, 1500000}, false, false, none), 0);
  const std::filesystem::path device = std::filesystem::path(folder) / "pci" / "0000:03:00.0";
  std::filesystem::create_directories(device);
  std::ofstream(device / "vendor") << "0x10b5\n";
  std::ofstream(device / "device") << "0x9050\n";
  std::ofstream(device / "class") << "0x078000\n";
  std::ofstream(device / "irq") << "11\n";
  std::ofstream(device / "resource") << "0x000000000000e000 0x000000000000e007 0x0000000000040101\n";
  ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\DEVICES", "VEN_10B5&DEV_9050",
                                       "Profibus Card PBK210 PCI Brevane"));
  CardResources pci(folder + "/pci");
  EXPECT_EQ(FindPciCardPort(pci), 0xE000);
  EXPECT_EQ(DetectCardPort({0x300, 1500000}, false, false, pci), 0xE000);
}

TEST_F(CardSetup, SwitchPositionsAreTriedOnARealPortSpaceOnlyWhenAllowed) {
  const std::string device = folder + "/ports";
  std::ofstream(device).close();
  setenv("KPLC_PORTIO", device.c_str(), 1);
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error)) << error;
  CardResources none(folder + "/no-pci");
  EXPECT_FALSE(IsaDetectionAllowed());
  EXPECT_EQ(DetectCardPort({0, 1500000}, true, false, none), 0);
  EXPECT_EQ(std::filesystem::file_size(device), 0u);  // not one port written
  platform::regWriteString(CardKey, "DetectionISA", "1");
  EXPECT_TRUE(IsaDetectionAllowed());
  platform::regDeleteValue(CardKey, "DetectionISA");
  unsetenv("KPLC_PORTIO");
  ASSERT_TRUE(OpenPortDevice(error)) << error;
  EXPECT_TRUE(IsaDetectionAllowed());
}

TEST_F(CardSetup, UartRateTable) {
  UartPort port(Base);
  InitUartRate(port, 1500000);
  EXPECT_EQ(uart.Divisor(), 4);
  EXPECT_EQ(uart.Indexed(2), 4);
  EXPECT_EQ(uart.Indexed(1), 8);
  EXPECT_EQ(uart.Indexed(0), 0x18);
  EXPECT_EQ(uart.LineControl(), 0x1B);
  EXPECT_TRUE(uart.EnhancedMode());
  InitUartRate(port, 45450);
  EXPECT_EQ(uart.Divisor(), 66);
  EXPECT_EQ(uart.Indexed(2), 8);
  InitUartRate(port, 19200);  // not a bit rate of the card: the rate registers stay
  EXPECT_EQ(uart.Divisor(), 66);
  EXPECT_EQ(uart.Indexed(0), 0x18);
}

TEST_F(CardSetup, LoopbackPassesOnTheCardAndFailsWithoutOne) {
  UartPort card(Base);
  bus.slaves[3] = {};
  EXPECT_TRUE(CardLoopbackTest(card, 1500000, clock));
  EXPECT_FALSE(uart.Loopback());
  EXPECT_EQ(bus.telegrams, 0u);  // nothing reached the line

  // Plain ports: the transmitter never reports empty, the test ends within its bound.
  UartPort nothing(0x300);
  const uint32_t start = clock.ms;
  EXPECT_FALSE(CardLoopbackTest(nothing, 1500000, clock));
  EXPECT_LT(clock.ms - start, 5000u);
}

TEST_F(CardSetup, ScanListsTheAnsweringStations) {
  bus.slaves[3] = {};
  bus.slaves[7] = {};
  bus.slaves[126] = {};
  bus.slaves[9].silent = true;
  std::vector<unsigned> seen;
  const ScanResult scan = ScanBus(master, Base, 1500000, [&](unsigned a, bool) { seen.push_back(a); });
  EXPECT_TRUE(scan.uartFound);
  EXPECT_EQ(scan.stations, (std::vector<unsigned>{3, 7, 126}));
  ASSERT_EQ(seen.size(), 127u);
  EXPECT_EQ(seen.back(), 126u);
  EXPECT_EQ(bus.slaves[9].requests, 20u);  // a silent station is asked 20 times
  EXPECT_EQ(bus.slaves[3].requests, 1u);

  // No UART at the port: nothing identifies and nothing answers.
  const ScanResult empty = ScanBus(master, 0x300, 1500000, [](unsigned, bool) {});
  EXPECT_FALSE(empty.uartFound);
  EXPECT_TRUE(empty.stations.empty());
}

}  // namespace
