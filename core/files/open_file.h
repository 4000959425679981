// Opening a file by its name, the one way the program does it for the files
// it reads or writes by name (the settings file and its lock, a viewed file,
// the match list's file, a printed document, an export).
//
// Contract: the open never blocks and never makes the file the process's
// terminal; the file must be a regular file, reached through links only when
// they end at one. A FIFO, a device, a socket or a folder is refused without
// being read or written (opening a FIFO for reading only, and closed again
// at once, is the most that happens to one). Once opened the descriptor is
// blocking again, so reads and writes behave as on any file. A name longer
// than the system takes in one call is opened folder by folder, relative to
// each folder's descriptor, so a file the walk reached deep in a tree opens
// here too. Writing creates a missing file (mode 0666 less the umask) and
// empties an existing one, but never creates a file through a dangling link.
// Locking opens for reading and writing, creating, without emptying.
//
// Failure: a value with no descriptor and a sentence naming the file and
// why ("The file "x" is a FIFO, not a regular file.", or the system's
// reason). Nothing is thrown. Safe from any thread.
#pragma once

#include <string>

class QFile;
class QString;

namespace gleaner {

enum class OpenFor { Reading, Writing, Locking };

class OpenedFile {
 public:
  OpenedFile() = default;
  ~OpenedFile();
  OpenedFile(OpenedFile&& other) noexcept;
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  explicit operator bool() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // The descriptor, now the caller's to close.
  int Release();
  // errno of the failure; EINVAL for a file that is no regular file.
  int Error() const { return error_; }
  // Why, for a sentence of the caller's own: "it is a FIFO, not a regular
  // file", or the system's reason. Empty when opened.
  const std::string& Reason() const { return reason_; }
  // The whole sentence, naming the file, for a message box.
  std::string Message() const;

 private:
  friend OpenedFile OpenNamedFile(const std::string& path, OpenFor purpose);
  int fd_ = -1;
  int error_ = 0;
  bool notRegular_ = false;
  std::string path_;
  std::string reason_;
};

OpenedFile OpenNamedFile(const std::string& path, OpenFor purpose);

// The same for Qt code: FILE is opened on the descriptor (and closes it) in
// the mode PURPOSE means. False with the sentence in *MESSAGE when refused.
bool OpenNamedFile(QFile& file, const QString& path, OpenFor purpose, QString* message = nullptr);

// What kind of thing is at a path that is no regular file, for sentences:
// "a FIFO", "a folder", "a character device"... Empty for a regular file
// or when nothing is there.
std::string KindOfNonRegular(unsigned mode);

}  // namespace gleaner
