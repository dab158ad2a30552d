#pragma once
// A mount table and a block-device folder of a test's own: a fixed disk sda, a disk sdb that says it is
// removable, a disk sdc on a USB bus that does not, each with one partition; the table starts with the
// fixed disk's root volume, and volumes are mounted and unmounted by rewriting it.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class FakeVolumes {
 public:
  FakeVolumes() {
    root_ = std::filesystem::temp_directory_path() / ("kplc-volumes-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    Disk("pci0/ata1/block/sda", "0");
    Disk("pci0/host2/block/sdb", "1");
    Disk("pci0/usb1/1-1/block/sdc", "0");
    std::filesystem::create_directories(root_ / "block" / "loop0");
    Mount("");
  }
  ~FakeVolumes() { std::filesystem::remove_all(root_); }

  std::string MountTable() const { return (root_ / "mounts").string(); }
  std::string SysBlock() const { return (root_ / "block").string(); }
  // The table: the root volume, a tmpfs, a loop device, then the lines given.
  void Mount(const std::string& lines) {
    std::ofstream(root_ / "mounts.new") << "/dev/sda1 / ext4 rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n"
                                           "/dev/loop0 /snap ext4 ro 0 0\n" << lines;
    std::filesystem::rename(root_ / "mounts.new", root_ / "mounts");
  }

 private:
  // devices/<path>/removable, its partition <path>/<disk>1, and block/<disk>1 linking to it.
  void Disk(const std::string& path, const char* removable) {
    const std::filesystem::path disk = root_ / "devices" / path;
    const std::string name = disk.filename().string() + "1";
    std::filesystem::create_directories(disk / name);
    std::ofstream(disk / "removable") << removable << "\n";
    std::filesystem::create_directories(root_ / "block");
    std::filesystem::create_directory_symlink(disk / name, root_ / "block" / name);
  }
  std::filesystem::path root_;
};
