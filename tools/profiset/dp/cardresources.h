#pragma once
// Finds PCI devices by their description and reads the resources the system gave them, from the
// sysfs PCI tree (<root>/<device>/{vendor,device,class,resource,irq}). Linux keeps no device
// descriptions: a device's description is the value "VEN_vvvv&DEV_dddd" (upper-case hex) of the
// registry-store key SOFTWARE\BREVANE\DEVICES.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CardResources {
 public:
  static constexpr size_t MaxPerList = 16, MaxDevices = 1023;

  struct Device {
    std::string hardwareId;  // "PCI\VEN_vvvv&DEV_dddd"
    std::string description;
  };

  explicit CardResources(std::string root = "/sys/bus/pci/devices") : root_(std::move(root)) {}

  // Clears every list, then appends the resources of each device whose description matches without
  // regard to case; true when one did. A missing root finds nothing.
  bool FindDevice(const std::string& description);
  // First port of the index-th I/O range (1-based); 0xFFFF when there is none.
  uint16_t GetPortBase(unsigned index) const;
  // The distinct class names of all devices, in the order first met.
  std::vector<std::string> ListClasses() const;

  std::vector<Device> devices;
  std::vector<std::pair<uint16_t, uint16_t>> ports;   // first, last
  std::vector<std::pair<uint64_t, uint64_t>> memory;  // first, last
  std::vector<uint8_t> irqs;

 private:
  std::vector<std::string> DeviceFolders() const;
  std::string root_;
};

// The class name of a PCI base-class code ("Ports" for communication controllers, ...).
std::string PciClassName(unsigned baseClass);
