// Opening files relative to their folder's kept descriptor: the file opened
// is the one its full path names, one folder's descriptor is held at a time,
// and where the folder cannot be opened the caller falls back to the path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/files/stat_open_file.h"
#include "core/search/folder_at.h"
#include "fixture.h"

namespace {

using gleaner::FileAt;
using gleaner::FolderAt;
using gleaner::fixture::TempFolder;

size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The first line of the file AT names, or why it did not open.
std::string Read(FileAt at) {
  const int fd = openat(at.dirFd, at.name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "errno " + std::to_string(errno);
  char buffer[64];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  return std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0);
}

TEST(FolderAt, OpensEachFileItsPathNamesHoldingOneFoldersDescriptorAtATime) {
  const TempFolder tree;
  tree.Write("a/one.txt", "a1");
  tree.Write("a/two.txt", "a2");
  tree.Write("b/deep/three.txt", "b3");
  tree.Link(tree.Path("b/deep"), "linked");
  const size_t before = OpenDescriptors();
  {
    FolderAt folders;
    const std::string one = tree.Path("a/one.txt");
    const FileAt first = folders.At(one);
    EXPECT_NE(first.dirFd, AT_FDCWD);
    EXPECT_STREQ(first.name, "one.txt");
    EXPECT_EQ(Read(first), "a1");
    const std::string second = tree.Path("a/two.txt");
    const FileAt same = folders.At(second);
    EXPECT_EQ(same.dirFd, first.dirFd);  // the folder is not opened again
    EXPECT_EQ(same.name, second.c_str() + second.size() - 7);
    EXPECT_EQ(Read(same), "a2");
    struct {
      const char* relative;
      const char* content;
    } const cases[] = {
        {"b/deep/three.txt", "b3"},
        {"linked/three.txt", "b3"},  // through the link, as by the path
        {"a/one.txt", "a1"},         // back to a folder seen before
    };
    for (const auto& c : cases) {
      EXPECT_EQ(Read(folders.At(tree.Path(c.relative))), c.content) << c.relative;
      EXPECT_EQ(OpenDescriptors(), before + 1) << c.relative;
    }
    folders.Close();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(Read(folders.At(tree.Path("a/two.txt"))), "a2");  // opened again after Close
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(FolderAt, FallsBackToThePathWhereTheFolderDoesNotOpen) {
  const TempFolder tree;
  const std::string file = tree.Write("plain.txt", "p");
  const std::string missing = tree.Path("gone/x.txt");
  const std::string throughFile = file + "/x.txt";  // a file where a folder should be
  FolderAt folders;
  for (const std::string& path : {missing, throughFile, std::string("bare-name.txt")}) {
    const FileAt at = folders.At(path);
    EXPECT_EQ(at.dirFd, AT_FDCWD) << path;
    EXPECT_EQ(at.name, path.c_str()) << path;
  }
  // The open by path then says why, as it would have without the folder.
  EXPECT_EQ(Read(folders.At(missing)), "errno " + std::to_string(ENOENT));
  EXPECT_EQ(Read(folders.At(file)), "p");
}

// The direct call answers what fstat answers, and fails as it does.
TEST(StatOpenFile, AgreesWithFstat) {
  const TempFolder tree;
  const std::string file = tree.Write("f.txt", "12345");
  const std::string fifo = tree.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {file, tree.Root(), fifo}) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    struct stat direct {};
    struct stat expected {};
    ASSERT_EQ(gleaner::StatOpenFile(fd, direct), 0) << path;
    ASSERT_EQ(fstat(fd, &expected), 0);
    EXPECT_EQ(direct.st_mode, expected.st_mode) << path;
    EXPECT_EQ(direct.st_size, expected.st_size) << path;
    EXPECT_EQ(direct.st_ino, expected.st_ino) << path;
    EXPECT_EQ(direct.st_mtim.tv_sec, expected.st_mtim.tv_sec) << path;
    EXPECT_EQ(direct.st_mtim.tv_nsec, expected.st_mtim.tv_nsec) << path;
    close(fd);
  }
  struct stat none {};
  errno = 0;
  EXPECT_EQ(gleaner::StatOpenFile(-1, none), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
