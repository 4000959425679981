// The drive selector's places: which mounted file systems are offered.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/widgets/MountPoints.h"

namespace gleaner {
namespace {

// Checks the mount list twice, first by parsing a fixed table whose answer is known, then by
// reading the running system, where only general properties can be asserted.
TEST(MountPoints, KeepsRealFileSystemsRootFirstAndEachOnce) {
  const char* table =
      "overlay / overlay rw,relatime 0 0\n"
      "proc /proc proc rw,nosuid 0 0\n"
      "tmpfs /dev tmpfs rw 0 0\n"
      "devpts /dev/pts devpts rw 0 0\n"
      "sysfs /sys sysfs ro 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 ro 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sdb1 /mnt/my\\040disk vfat rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0\n"
      "autofs /net autofs rw 0 0\n"
      "garbage\n"
      "\n";
  // The octal escape \040 is decoded to a space, and the repeated /home appears once. File system
  // type alone does not decide: /tmp stays while /dev and /run, also tmpfs, are dropped.
  const std::vector<std::string> expected{"/", "/home", "/mnt/my disk", "/tmp"};
  EXPECT_EQ(FileSystemMountPoints(table), expected);
}

TEST(MountPoints, TheLiveListStartsAtTheRootAndHoldsOnlyFolders) {
  const std::vector<std::string> points = SystemMountPoints();
  // Must stop the test when empty, since front() on an empty vector is undefined.
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.front(), "/");
  for (const std::string& point : points) EXPECT_TRUE(std::filesystem::is_directory(point)) << point;
}

}  // namespace
}  // namespace gleaner
