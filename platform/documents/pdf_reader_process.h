// One PDF reader process (module/pdf_reader.cpp) as the program holds it,
// and the one each thread that reads PDFs keeps for its next document.
//
// Contract: Start runs the reader program found beside the program's
// modules, with a stream socket as its standard input and output and the
// program's environment. Send and Receive speak pdf_wire.h's requests;
// Receive waits no later than DEADLINE. After a false from either the
// process is of no further use: Failure() says in words what became of it (it
// ended, on which signal; it was still busy at the deadline and was killed).
// The destructor ends the process and reaps it. TakeThreadReader gives the
// calling thread's kept process, or starts a new one; KeepThreadReader keeps
// a process that is still sound for the thread's next document (one that
// failed is dropped instead, and the next document gets a fresh one). A
// thread's kept process ends with the thread.
// Failure: Start gives null with WHY set (the program not installed, no
// process to be had).
// Thread safety: a process belongs to the thread that started it: a
// searching thread may hold a descriptor table of its own
// (core/files/own_descriptors.h), where the socket's number means nothing to
// any other thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace gleaner {

class PdfReaderProcess {
 public:
  using Deadline = std::chrono::steady_clock::time_point;

  static std::unique_ptr<PdfReaderProcess> Start(std::string* why);
  ~PdfReaderProcess();
  PdfReaderProcess(const PdfReaderProcess&) = delete;
  PdfReaderProcess& operator=(const PdfReaderProcess&) = delete;

  bool Send(const void* data, size_t size);
  bool Receive(void* data, size_t size, Deadline deadline);
  // Whether the last false came from the deadline rather than an ending.
  bool Late() const { return late_; }
  std::string Failure();
  // Whether it has read no document yet: a fresh process that fails did so
  // on the document it was given, an older one may have ended before it.
  bool fresh() const { return fresh_; }
  void Used() { fresh_ = false; }

 private:
  PdfReaderProcess(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
  void End();

  pid_t pid_;
  int socket_;
  bool late_ = false;
  bool fresh_ = true;
  int status_ = 0;
  bool reaped_ = false;
};

std::unique_ptr<PdfReaderProcess> TakeThreadReader(bool fresh, std::string* why);
void KeepThreadReader(std::unique_ptr<PdfReaderProcess> process);

}  // namespace gleaner
