// A thread sleeps on a 32-bit word for as long as the word holds the value
// it names, and another wakes it after changing the word: the kernel looks
// at the word and queues the sleeper in one step, so a wake-up that comes
// between the sleeper's look and its sleep is never lost. A wake costs a
// system call only; there is no lock beside the word, as a condition
// variable has.
//
// Contract:
//   - FutexWait sleeps while WORD holds EXPECTED, until a FutexWake on the
//     same word, a signal, or (FutexWaitFor) TIMEOUT from now; it returns
//     at once when WORD holds anything else, or when TIMEOUT is not above
//     zero.
//   - FutexWake wakes up to COUNT threads sleeping on WORD, none when none
//     sleeps; the word itself is not changed.
//   - The words are private to the process: a word in memory shared with
//     another process wakes nothing there.
//
// Failure: the wait returns without saying why (woken, timed out,
// interrupted, another value, or for no reason at all), so a caller looks
// at its word again after every wait. Nothing is thrown.
//
// Thread safety: any thread may wait or wake on any word at any time; the
// word's own reads and writes are the caller's, with the memory orders the
// caller's protocol needs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace gleaner {

void FutexWait(std::atomic<uint32_t>& word, uint32_t expected);
void FutexWaitFor(std::atomic<uint32_t>& word, uint32_t expected, std::chrono::nanoseconds timeout);
void FutexWake(std::atomic<uint32_t>& word, int count);

}  // namespace gleaner
