// Files opened by name are regular files or are refused in words, without
// blocking: a FIFO, a device, a socket, a folder, a dangling link in the
// place of a file never hang the program nor get written through.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/files/file_beside.h"
#include "core/files/file_lock.h"
#include "core/files/open_file.h"
#include "core/files/read_fully.h"
#include "core/results/match_lines.h"
#include "core/results/viewer_file.h"
#include "deep_tree.h"
#include "fixture.h"
#include "common/deadline.h"

namespace gleaner {
namespace {

using fixture::Deadline;
using fixture::TempFolder;

// A file that cannot be opened gives the same empty string as an empty file, so a test that
// expects "" has to establish in another way that the file exists.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What sits where a file should be, made for one case.
enum class Thing { Fifo, Folder, CharDevice, Socket, DanglingLink };

// The name is fixed, so each folder can hold one thing only and callers make a new TempFolder for
// each. A thing that cannot be made throws, which fails the test instead of letting it go on with
// nothing at the path.
std::string Make(const TempFolder& dir, Thing thing) {
  const std::string path = dir.Path("thing");
  switch (thing) {
    case Thing::Fifo:
      if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
      break;
    case Thing::Folder:
      dir.MakeFolder("thing");
      break;
    case Thing::CharDevice:
      // The null device's own numbers; where the system refuses a node, a
      // link to the real one is the same thing to the opening rule.
      if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) dir.Link("/dev/null", "thing");
      break;
    case Thing::Socket: {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The address was zeroed above and at most all but one of its bytes are filled, so the path
      // always ends in a NUL.
      path.copy(address.sun_path, sizeof address.sun_path - 1);
      if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot make a socket (path too long?)");
      }
      // Closing the descriptor does not remove the name that bind made: the socket stays in the
      // folder for the test to open.
      close(fd);
      break;
    }
    // The target sits in the same folder and is never made, so a test can look for "nowhere" to
    // see whether something was created through the link.
    case Thing::DanglingLink:
      dir.Link(dir.Path("nowhere"), "thing");
      break;
  }
  return path;
}

struct Refusal {
  Thing thing;
  OpenFor purpose;
  const char* reason;
};

TEST(OpeningRule, RefusesWhatIsNoRegularFileWithoutBlockingAndSaysWhat) {
  const Deadline bound;  // a FIFO opened the ordinary way would block for good
  // A dangling link is the one thing whose reason depends on the purpose. Reading gets the
  // system's own words for a missing file, while writing and locking, which could otherwise create
  // the target, name the link.
  const Refusal cases[] = {
      {Thing::Fifo, OpenFor::Reading, "it is a FIFO, not a regular file"},
      {Thing::Fifo, OpenFor::Writing, "it is a FIFO, not a regular file"},
      {Thing::Fifo, OpenFor::Locking, "it is a FIFO, not a regular file"},
      {Thing::Folder, OpenFor::Reading, "it is a folder, not a regular file"},
      {Thing::Folder, OpenFor::Writing, "it is a folder, not a regular file"},
      {Thing::Folder, OpenFor::Locking, "it is a folder, not a regular file"},
      {Thing::CharDevice, OpenFor::Reading, "it is a character device, not a regular file"},
      {Thing::CharDevice, OpenFor::Writing, "it is a character device, not a regular file"},
      {Thing::Socket, OpenFor::Reading, "it is a socket, not a regular file"},
      {Thing::Socket, OpenFor::Writing, "it is a socket, not a regular file"},
      {Thing::DanglingLink, OpenFor::Reading, "No such file or directory"},
      {Thing::DanglingLink, OpenFor::Writing, "it is a link to a file that does not exist"},
      {Thing::DanglingLink, OpenFor::Locking, "it is a link to a file that does not exist"},
  };
  for (const Refusal& refusal : cases) {
    const TempFolder dir;
    const std::string path = Make(dir, refusal.thing);
    const OpenedFile opened = OpenNamedFile(path, refusal.purpose);
    SCOPED_TRACE(path + " for purpose " + std::to_string(static_cast<int>(refusal.purpose)));
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.Reason(), refusal.reason);
    // Reason() is compared whole and holds no path; Message() must also quote the path as it was
    // given, so that the user can tell which file was refused.
    EXPECT_NE(opened.Message().find("\"" + path + "\""), std::string::npos) << opened.Message();
    // Nothing was made through the link.
    EXPECT_NE(access(dir.Path("nowhere").c_str(), F_OK), 0);
  }
}

TEST(OpeningRule, OpensRegularFilesAndLinksToThemAsBlockingDescriptors) {
  const TempFolder dir;
  const std::string file = dir.Write("real.txt", "old text");
  const std::string link = dir.Link(file, "link.txt");
  {
    const OpenedFile opened = OpenNamedFile(link, OpenFor::Reading);
    ASSERT_TRUE(opened) << opened.Message();
    // F_GETFL gives the flags of the open file, F_GETFD those of the descriptor. Reads must wait
    // for data as usual, and a program started with exec must not inherit the descriptor.
    EXPECT_EQ(fcntl(opened.Fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(opened.Fd(), F_GETFD) & FD_CLOEXEC, 0);
    std::string bytes;
    ASSERT_TRUE(ReadPrefix(opened.Fd(), 100, bytes));
    EXPECT_EQ(bytes, "old text");
  }
  {
    const OpenedFile opened = OpenNamedFile(link, OpenFor::Writing);  // empties the real file
    ASSERT_TRUE(opened) << opened.Message();
    ASSERT_EQ(write(opened.Fd(), "new", 3), 3);
  }
  // Three bytes went over eight: had the file not been emptied on opening, it would now read "new
  // text".
  EXPECT_EQ(FileText(dir.Path("real.txt")), "new");
  EXPECT_TRUE(OpenNamedFile(dir.Path("made.txt"), OpenFor::Writing));
  EXPECT_EQ(FileText(dir.Path("made.txt")), "");
  // Only opening for writing makes a missing file; for reading the caller gets the system's error
  // number.
  EXPECT_EQ(OpenNamedFile(dir.Path("missing.txt"), OpenFor::Reading).Error(), ENOENT);
}

TEST(OpeningRule, OpensAFileUnderAPathLongerThanTheSystemTakesAtOnce) {
  const TempFolder dir;
  const fixture::DeepTree tree(dir.Root(), 200, "a-folder-name-of-thirty-bytes-", {200}, {}, "deep line\n");
  const std::string& deep = tree.Files().back();
  // Linux takes a path of at most 4096 bytes in one call, the closing NUL included. With a shorter
  // path a plain open would do, and the test would prove nothing.
  ASSERT_GT(deep.size(), 4096u);
  const OpenedFile opened = OpenNamedFile(deep, OpenFor::Reading);
  ASSERT_TRUE(opened) << opened.Reason();
  std::string bytes;
  ASSERT_TRUE(ReadPrefix(opened.Fd(), 100, bytes));
  EXPECT_EQ(bytes, "deep line\n");
  EXPECT_FALSE(OpenNamedFile(tree.Deepest() + "missing.txt", OpenFor::Reading));
}

// The walk reaches such a file through folder descriptors; the match list
// and the viewer, which open it by name, must find the same lines.
TEST(OpeningRule, TheMatchListAndTheViewerReadAFileTheWalkReachedDeepInATree) {
  const TempFolder dir;
  const fixture::DeepTree tree(dir.Root(), 200, "a-folder-name-of-thirty-bytes-", {200}, {},
                               "first\na needle\nlast\n");
  const std::string& deep = tree.Files().back();
  ASSERT_GT(deep.size(), 4096u);
  MatchListRequest request;
  request.path = deep;
  request.pattern = "needle";
  MatchLister lister;
  const std::vector<MatchLine> lines = lister.List(request);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].LineNumber, "2");
  EXPECT_EQ(lines[0].Text, "a needle");
  ViewerRequest view;
  view.path = deep;
  // Far more than the file's 20 bytes, so the text must come back whole.
  view.maxShownBytes = 1 << 20;
  view.pattern = "needle";
  view.limit = 10;
  const ViewerFile shown = ReadViewerFile(view);
  EXPECT_EQ(shown.text, "first\na needle\nlast\n");
  EXPECT_EQ(shown.marks, (std::vector<ViewerMark>{{1, 6, 8}}));
}

TEST(ReadPrefix, ReadsToTheEndWhateverSizeTheFileClaims) {
  // A file of the process table says its size is 0 and has lines.
  const OpenedFile status = OpenNamedFile("/proc/self/status", OpenFor::Reading);
  ASSERT_TRUE(status) << status.Message();
  std::string bytes;
  // Starts as true so that the check below passes only if the call itself sets it to false.
  bool more = true;
  ASSERT_TRUE(ReadPrefix(status.Fd(), 1 << 20, bytes, &more));
  EXPECT_NE(bytes.find("Name:"), std::string::npos);
  EXPECT_FALSE(more);

  const TempFolder dir;
  const OpenedFile file = OpenNamedFile(dir.Write("ten.txt", "0123456789"), OpenFor::Reading);
  // At limit 10 all ten bytes are kept and nothing follows, while at 4 something does: reaching
  // the limit is not enough to report more. A limit of 0 keeps nothing but still reports that
  // there is more.
  const struct { int64_t limit; const char* kept; bool more; } cases[] = {
      {0, "", true}, {4, "0123", true}, {10, "0123456789", false}, {11, "0123456789", false}};
  for (const auto& c : cases) {
    // Every case uses the same descriptor and string, so each call must read from the file's start
    // and replace what the string held. Reading on from where the case of 4 stopped would give
    // "456789" for the next one.
    ASSERT_TRUE(ReadPrefix(file.Fd(), c.limit, bytes, &more));
    EXPECT_EQ(bytes, c.kept);
    EXPECT_EQ(more, c.more) << c.limit;
  }
}

TEST(FileBeside, ReplacesTheTargetOnlyWhenCommittedAndNeverRemovesIt) {
  const Deadline bound;
  const TempFolder dir;
  const std::string target = dir.Write("out.pdf", "old");
  {
    FileBeside file;
    ASSERT_EQ(file.Begin(target), "");
    ASSERT_EQ(write(file.Fd(), "half", 4), 4);
    // The bytes written so far are in another file, so a reader of the target sees the old text
    // until Commit.
    EXPECT_EQ(FileText(dir.Path("out.pdf")), "old");
  }  // dropped: a cancelled job
  EXPECT_EQ(FileText(dir.Path("out.pdf")), "old");
  // Only out.pdf is left: dropping the object also removed the unfinished file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Root()), {}), 1);

  const std::string link = dir.Link(target, "link.pdf");
  FileBeside file;
  // Begin is given the link, and Commit must replace the file it leads to. Putting the new file in
  // the link's own place would turn the link into a plain file and leave out.pdf with its old
  // text.
  ASSERT_EQ(file.Begin(link), "");
  ASSERT_EQ(write(file.Fd(), "new", 3), 3);
  ASSERT_EQ(file.Commit(), "");
  EXPECT_EQ(FileText(dir.Path("out.pdf")), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));  // the link still leads there

  // Nothing is made beside a target that is no regular file.
  for (Thing thing : {Thing::Fifo, Thing::CharDevice, Thing::Folder, Thing::DanglingLink}) {
    const TempFolder other;
    const std::string path = Make(other, thing);
    FileBeside refused;
    EXPECT_NE(refused.Begin(path).find("\"" + path + "\" cannot be written: it is a"), std::string::npos);
    // The one entry is the thing itself. The iterator lists a dangling link without following it,
    // so it counts too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other.Root()), {}), 1);
  }
}

TEST(FileLock, RefusesAtOnceWhatCannotBeALockAndShutsOutASecondHolder) {
  const Deadline bound;
  const TempFolder dir;
  for (Thing thing : {Thing::Fifo, Thing::Folder}) {
    const TempFolder other;
    FileLock lock;
    // The long wait is there to be refused: a lock that kept trying for that time, as it may for
    // one that is held, would run into the deadline.
    EXPECT_NE(lock.Lock(Make(other, thing), 60000).find("not a regular file"), std::string::npos);
  }
  const std::string path = dir.Path("store.lock");
  FileLock first;
  ASSERT_EQ(first.Lock(path, 0), "");
  FileLock second;
  // Both locks belong to this process, so the lock must hold between two FileLock objects as well
  // as between processes. Ordinary fcntl record locks would let the second one in.
  EXPECT_NE(second.Lock(path, 20).find("is held by another process"), std::string::npos);
  first.Unlock();
  EXPECT_NE(access(path.c_str(), F_OK), 0);  // no lock file is left behind
  // Unlock removed the file, so this lock has to make it again, and with no time to wait it must
  // succeed at once.
  EXPECT_EQ(second.Lock(path, 0), "");
}

}  // namespace
}  // namespace gleaner
