/*
 * Checks how CardResources finds a card by its descriptive name and gathers its ports, memory and
 * interrupts. The fixture writes a small PCI device tree into a temporary folder and registers the
 * name under the card's vendor and device numbers; each test then points a CardResources at that
 * folder, or at one that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/registry.h"
#include "platform/tests/isolated.h"
#include "tools/profiset/dp/cardresources.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A sysfs PCI tree: the card with 20 I/O ranges and a memory range, a network device, and a second
// card of the same kind.
class PciTree : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("pci-" + std::to_string(getpid()));
    std::string resources = "0x00000000fe000000 0x00000000fe0000ff 0x0000000000040200\n"
                            "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
    // Range i covers 0xE000 + 8 * i to 0xE007 + 8 * i. With sixteen kept, the last one is i = 15,
    // at 0xE078; the four after it must be dropped.
    for (int i = 0; i < 20; ++i) {
      char line[80];
      std::snprintf(line, sizeof line, "0x%016x 0x%016x 0x0000000000040101\n", 0xE000 + 8 * i, 0xE007 + 8 * i);
      resources += line;
    }
    Device("0000:03:00.0", "0x10b5", "0x9050", "0x078000", resources, "11");
    Device("0000:00:19.0", "0x8086", "0x1502", "0x020000", "", "20");
    // The upper-case vendor number must still match the registered name. This card's range at
    // 0xD000 must not displace any of the first card's sixteen.
    Device("0000:04:00.0", "0x10B5", "0x9050", "0x078000",
           "0x000000000000d000 0x000000000000d007 0x0000000000040101\n", "0");
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\DEVICES", "VEN_10B5&DEV_9050",
                                         "Profibus Card PBK210 PCI Brevane"));
  }
  void TearDown() override { fs::remove_all(root); }

  void Device(const std::string& name, const std::string& vendor, const std::string& device, const std::string& cls,
              const std::string& resource, const std::string& irq) {
    fs::path d = root / name;
    fs::create_directories(d);
    WriteFile(d / "vendor", vendor + "\n");
    WriteFile(d / "device", device + "\n");
    WriteFile(d / "class", cls + "\n");
    WriteFile(d / "resource", resource);
    WriteFile(d / "irq", irq + "\n");
  }

  fs::path root;
};

TEST_F(PciTree, FindsTheCardWhateverTheCaseAndKeepsSixteenRanges) {
  CardResources r(root);
  ASSERT_TRUE(r.FindDevice("PROFIBUS card pbk210 pci brevane"));
  ASSERT_EQ(r.devices.size(), 2u);  // both cards, in folder order
  EXPECT_EQ(r.devices[0].hardwareId, "PCI\\VEN_10B5&DEV_9050");
  ASSERT_EQ(r.ports.size(), 16u);
  EXPECT_EQ(r.ports[0], std::make_pair(uint16_t(0xE000), uint16_t(0xE007)));
  // GetPortBase counts from 1, and 0xFFFF is its answer for a number outside the list, as for 0
  // and 17 below.
  EXPECT_EQ(r.GetPortBase(1), 0xE000);
  EXPECT_EQ(r.GetPortBase(16), 0xE078);
  EXPECT_EQ(r.GetPortBase(0), 0xFFFF);
  EXPECT_EQ(r.GetPortBase(17), 0xFFFF);
  ASSERT_EQ(r.memory.size(), 1u);
  EXPECT_EQ(r.memory[0].first, 0xFE000000u);
  EXPECT_EQ(r.irqs, std::vector<uint8_t>{11});  // irq 0 is none
  // Three devices give two classes, because both cards share one.
  EXPECT_EQ(r.ListClasses(), (std::vector<std::string>{"Net", "Ports"}));
}

TEST_F(PciTree, NothingMatchesOrNoTreeAtAll) {
  CardResources r(root);
  ASSERT_TRUE(r.FindDevice("Profibus Card PBK210 PCI Brevane"));
  // The beginning of a name is not a match. The search before it succeeded, so the empty lists
  // also show that a failed search drops earlier results.
  EXPECT_FALSE(r.FindDevice("Profibus Card PBK210"));
  EXPECT_TRUE(r.devices.empty());
  EXPECT_TRUE(r.ports.empty());
  EXPECT_EQ(r.GetPortBase(1), 0xFFFF);
  CardResources missing(root / "nowhere");
  EXPECT_FALSE(missing.FindDevice("Profibus Card PBK210 PCI Brevane"));
  EXPECT_TRUE(missing.ListClasses().empty());
}

}  // namespace
