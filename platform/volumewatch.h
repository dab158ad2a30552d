#pragma once
// Removable volumes as they come and go: the watcher reads the mount table again whenever the kernel
// signals a change to it (and at each period besides), and reports each volume of a removable disk
// (the disk's removable flag set, or a disk on a USB or MMC bus) that has been mounted or unmounted
// since. Volumes mounted before the watch starts are not reported.
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace platform {

// The mount points of the volumes on removable disks in a mount table's text; sysBlock is the
// folder of the block devices (/sys/class/block).
std::set<std::string> RemovableVolumes(const std::string& mountTable, const std::string& sysBlock);

class VolumeWatch {
 public:
  // Called on the watch's thread: arrived, or removed, and the volume's mount point.
  using Event = std::function<void(bool arrived, const std::string& mountPoint)>;
  explicit VolumeWatch(Event event, std::string mountTable = "/proc/self/mounts",
                       std::string sysBlock = "/sys/class/block", int periodMs = 1000);
  ~VolumeWatch();  // stops the thread
  VolumeWatch(const VolumeWatch&) = delete;
  VolumeWatch& operator=(const VolumeWatch&) = delete;

 private:
  void Run();
  Event event_;
  std::string mountTable_, sysBlock_;
  int periodMs_;
  int wake_[2] = {-1, -1};  // a pipe whose write end stops the thread
  std::set<std::string> volumes_;
  std::thread thread_;
};

}  // namespace platform
