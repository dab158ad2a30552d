// Removable volumes found in the mount table, and the watch that reports them as they come and go.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/tests/fakevolumes.h"
#include "platform/tests/waitfor.h"
#include "platform/volumewatch.h"

namespace {

using Volumes = std::set<std::string>;

TEST(RemovableVolumes, OnlyVolumesOfRemovableOrUsbDisks) {
  FakeVolumes fake;
  const std::string table =
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sdb1 /media/u/MY\\040STICK vfat rw 0 0\n"  // a blank in the mount point
      "/dev/sdc1 /mnt/usbdisk ext4 rw 0 0\n"
      "/dev/loop0 /snap ext4 ro 0 0\n"
      "/dev/nothere1 /mnt/gone ext4 rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n";
  // Of the six lines only sdb1 and sdc1 are expected. The mount table writes a blank as the octal
  // escape \040, which must come back as a real blank in "MY STICK".
  EXPECT_EQ(platform::RemovableVolumes(table, fake.SysBlock()), (Volumes{"/media/u/MY STICK", "/mnt/usbdisk"}));
}

TEST(VolumeWatch, ReportsVolumesMountedAndUnmountedAfterItStarts) {
  FakeVolumes fake;
  fake.Mount("/dev/sdc1 /mnt/before ext4 rw 0 0\n");  // there before the watch: not reported
  std::mutex lock;
  std::vector<std::string> events;
  // Declared after lock and events, so it is destroyed before them and its callback cannot outlive
  // what it captures.
  platform::VolumeWatch watch(
      [&](bool arrived, const std::string& volume) {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back((arrived ? "+" : "-") + volume);
      },
      fake.MountTable(), fake.SysBlock(), 20);
  // Returns a copy made under the lock, so the checks never read the vector while the callback
  // appends to it.
  auto seen = [&] {
    std::lock_guard<std::mutex> hold(lock);
    return events;
  };
  // The new table repeats /mnt/before, so only the stick counts as arrived.
  fake.Mount("/dev/sdc1 /mnt/before ext4 rw 0 0\n/dev/sdb1 /media/stick vfat rw 0 0\n");
  ASSERT_TRUE(WaitFor([&] { return seen().size() == 1; }));
  fake.Mount("");
  // One arrival plus two departures; the volume that was there from the start is reported when it
  // goes.
  ASSERT_TRUE(WaitFor([&] { return seen().size() == 3; }));
  std::vector<std::string> all = seen();
  EXPECT_EQ(all[0], "+/media/stick");
  // Both volumes vanish at once, so their order is left open by comparing them as a set.
  EXPECT_EQ(Volumes(all.begin() + 1, all.end()), (Volumes{"-/media/stick", "-/mnt/before"}));
}

}  // namespace
