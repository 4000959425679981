// Reads a file in large blocks and hands it out as runs of whole lines.
//
// Contract: after Start(fd), each NextRegion() makes region() the next run
// of whole lines: it ends just after an LF, or at the end of the file for a
// last line without one. A line cut by the end of a block is carried over
// to the next region; the buffer grows until the line fits, up to the
// longest line (4 MiB unless the constructor says otherwise). A line longer
// than that is handed out in parts: region() then holds its first part and
// partial() is true, and the caller either takes the following parts with
// NextLinePart, each beginning with the last bytes of the part before, or
// passes over the rest of the line with SkipLine. Memory stays under the
// longest line plus one block whatever the file holds; Start gives back
// what the buffer grew by. The file is read with pread from offset 0, so
// the descriptor's own offset is left alone and the descriptor is not
// owned. NextRegion() returns false at the end of the file or when a read
// fails; failed() tells the two apart.
//
// Two shortcuts spare a small file system calls: Start may be told the
// file's size, so the read that would only report the end is not made; and
// Prime reads the first block ahead, so a caller that must look at the first
// bytes anyway (to tell text from binary) needs no read of its own.
//
// A reader may read from a ByteSource instead of a descriptor (a file seen
// through a decoder): the same regions, from the source's bytes in order.
//
// Thread safety: one reader per thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace gleaner::rx {

// Bytes handed out in order from their start. Read fills at most CAPACITY
// bytes of BUF and returns how many (fewer than asked is no end), 0 at the
// end, -1 when reading failed.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual ssize_t Read(char* buf, size_t capacity) = 0;
};

class BlockReader {
 public:
  static constexpr size_t kDefaultLongestLine = size_t{4} << 20;

  explicit BlockReader(size_t blockSize, size_t longestLine = kDefaultLongestLine);

  // KNOWNSIZE, when not negative, is where the file ends (from fstat); a
  // file that has grown since is read up to that size.
  void Start(int fd, int64_t knownSize = -1);
  // Reads SOURCE (not owned; it must outlive the reading) from its start.
  void Start(ByteSource& source);
  // Reads the first block and returns it (empty at once on an empty file or
  // a read error); the following NextRegion calls start from it.
  std::string_view Prime();
  void Stop() {
    fd_ = -1;
    source_ = nullptr;
  }
  // Passes over the rest of a long line first, when one is being handed out.
  bool NextRegion();
  std::string_view region() const { return {buf_.get(), regionEnd_}; }
  bool failed() const { return failed_; }

  // region() is a part of a line that goes on past it.
  bool partial() const { return partial_; }
  // While partial(): the next part of the same line, region() beginning
  // with the last KEEP bytes of the part before (at most the longest line
  // less one block). When the line ends in it, region() ends just after its
  // LF (or at the end of the file) and partial() turns false. False when a
  // read fails.
  bool NextLinePart(size_t keep);
  // While partial(): reads past the rest of the line without holding it;
  // the next NextRegion starts after its LF. False when a read fails.
  bool SkipLine();

 private:
  bool ReadMore();
  void Grow();
  void DropBefore(size_t from);
  bool EndLineAtFirstBreak(size_t from);

  size_t blockSize_;
  size_t longestLine_;
  size_t capacity_ = 0;
  std::unique_ptr<char[]> buf_;
  int fd_ = -1;
  ByteSource* source_ = nullptr;
  uint64_t offset_ = 0;
  int64_t knownSize_ = -1;
  bool primed_ = false;  // the buffer holds data not yet searched for LF
  size_t dataLen_ = 0;
  size_t regionEnd_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool partial_ = false;
  bool tailUnscanned_ = false;  // the data after regionEnd_ may hold LFs
};

}  // namespace gleaner::rx
