/*
 * Looks PCI devices up in the sysfs tree. FindDevice turns each folder's vendor and device numbers
 * into a registry value name, compares the description stored there with the wanted one and
 * gathers the ports, memory and interrupts of the matches; GetPortBase then reads from those
 * lists, so it needs a FindDevice first. ListClasses walks the same folders on its own and leaves
 * the lists alone.
 */
#include "tools/profiset/dp/cardresources.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/registry.h"

namespace {

// The first line of a sysfs attribute as a number (base 0: "0x.." is hex); false when missing.
bool ReadNumber(const std::string& path, unsigned long long& value) {
  std::ifstream f(path);
  std::string text;
  if (!(f >> text)) return false;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 0);
  // The whole word must be a number: "0x10" gives 16, while "12ab" is refused.
  return end != text.c_str() && *end == 0;
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values, hence the unsigned char parameter.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

// "VEN_vvvv&DEV_dddd", or "" when the folder has no vendor or device.
std::string DeviceKey(const std::string& folder) {
  unsigned long long vendor, device;
  if (!ReadNumber(folder + "/vendor", vendor) || !ReadNumber(folder + "/device", device)) return "";
  char text[32];
  // Vendor 0x1234 and device 0xAB give "VEN_1234&DEV_00AB"; the masks keep each number to four
  // digits, so the text fits the buffer.
  std::snprintf(text, sizeof text, "VEN_%04llX&DEV_%04llX", vendor & 0xFFFF, device & 0xFFFF);
  return text;
}

}  // namespace

std::string PciClassName(unsigned baseClass) {
  static const char* const names[] = {"Unknown", "HDC",      "Net",       "Display", "Media",    "Memory",
                                      "System",  "Ports",    "System",    "HIDClass", "Docking", "Processor",
                                      "USB",     "Wireless", "Intelligent", "Satellite", "Encryption",
                                      "DataAcquisition"};
  // The code is the index, so 7 gives "Ports"; 18 and above are past the table and give "Unknown".
  return baseClass < std::size(names) ? names[baseClass] : "Unknown";
}

std::vector<std::string> CardResources::DeviceFolders() const {
  std::vector<std::string> folders;
  std::error_code ec;
  // With the error code a missing root yields no entries instead of an exception. Directory order
  // is unspecified, so the sort below makes "first device" repeatable.
  for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) folders.push_back(entry.path().string());
  std::sort(folders.begin(), folders.end());
  return folders;
}

bool CardResources::FindDevice(const std::string& description) {
  devices.clear();
  ports.clear();
  memory.clear();
  irqs.clear();
  const std::string wanted = Upper(description);
  for (const std::string& folder : DeviceFolders()) {
    const std::string key = DeviceKey(folder);
    std::string text;
    if (key.empty() || !platform::regReadString("SOFTWARE\\BREVANE\\DEVICES", key, text) || Upper(text) != wanted)
      continue;
    if (devices.size() < MaxDevices) devices.push_back({"PCI\\" + key, description});
    std::ifstream resource(folder + "/resource");
    unsigned long long first, last, flags;
    std::string line;
    while (std::getline(resource, line)) {
      if (std::sscanf(line.c_str(), "%llx %llx %llx", &first, &last, &flags) != 3) continue;
      // Each line holds start, end and flags in hex. Linux marks I/O ranges with 0x100 and memory
      // with 0x200; an unused all-zero line has neither and is passed over.
      if ((flags & 0x100) && ports.size() < MaxPerList) ports.push_back({uint16_t(first), uint16_t(last)});
      if ((flags & 0x200) && memory.size() < MaxPerList) memory.push_back({first, last});
    }
    unsigned long long irq;
    // Interrupt 0 stands for none and is not listed.
    if (ReadNumber(folder + "/irq", irq) && irq != 0 && irqs.size() < MaxPerList) irqs.push_back(uint8_t(irq));
  }
  return !devices.empty();
}

uint16_t CardResources::GetPortBase(unsigned index) const {
  return index == 0 || index > ports.size() ? 0xFFFF : ports[index - 1].first;
}

std::vector<std::string> CardResources::ListClasses() const {
  std::vector<std::string> names;
  for (const std::string& folder : DeviceFolders()) {
    unsigned long long code;
    if (!ReadNumber(folder + "/class", code)) continue;
    // The base class is the top byte of the 24-bit code: 0x070002 gives 7, hence "Ports".
    std::string name = PciClassName(unsigned(code >> 16) & 0xFF);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}
