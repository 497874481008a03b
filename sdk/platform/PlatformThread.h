#pragma once
#include <cstdint>

namespace platform {

// Starts a detached thread running fn(arg). False when the system refuses.
bool StartThread(void (*fn)(void*), void* arg);

// An id for the calling thread, never 0.
uint64_t CurrentThreadId();

// Test seam: makes the next `count` thread starts fail.
void FailNextThreadStarts(int count);

}  // namespace platform
