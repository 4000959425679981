// Jobs 0 to N-1 run on a few threads while the calling thread stays free
// to tell progress: a Replace's flushes, which wait on the disk, not the
// CPU, overlap this way. The threads are new ones, not the searches' kept
// threads: those may hold descriptor tables of their own
// (core/files/own_descriptors.h), and a job here is handed descriptors the
// calling thread opened.
//
// Contract: RunJobs starts up to THREADS workers (at least one, never more
// than N); each takes the lowest index not yet taken, while GO() (asked
// before each take, under a lock) says so, and runs JOB on it. Jobs start
// in index order, so the jobs run are exactly 0 to the count returned
// minus one. The calling thread calls TICK, when given, with the count of
// jobs ended each time one ends, and returns once every job started has
// returned. With THREADS 1 every job runs on the calling thread.
//
// Failure: none is raised. When no thread can be started the jobs run on
// the threads that could be, or on the calling thread. JOB must not throw. GO, JOB and TICK must be safe to
// run on other threads than their caller's, GO and JOB at the same time.
#pragma once

#include <cstddef>
#include <functional>

namespace gleaner {

size_t RunJobs(size_t n, int threads, const std::function<bool()>& go, const std::function<void(size_t)>& job,
               const std::function<void(size_t)>& tick = {});

}  // namespace gleaner
