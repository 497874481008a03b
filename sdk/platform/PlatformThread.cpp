/*
 * Starts detached pthreads by handing each one a heap record of its function and argument, which
 * the new thread copies and frees. A test counter can make the next starts fail. Thread ids come
 * from a counter that is read once per thread.
 */
#include "platform/PlatformThread.h"

#include <atomic>
#include <new>
#include <pthread.h>

namespace platform {
namespace {

std::atomic<int> g_failNext{0};

struct Start {
  void (*fn)(void*);
  void* arg;
};

void* Trampoline(void* p) {
  Start s = *static_cast<Start*>(p);
  delete static_cast<Start*>(p);
  s.fn(s.arg);
  return nullptr;
}

}  // namespace

bool StartThread(void (*fn)(void*), void* arg) {
  int pending = g_failNext.load();
  // The compare-exchange takes one from the counter only while it is above zero, so concurrent
  // starts each use up a separate failure; a failed exchange reloads pending and tries again.
  while (pending > 0) {
    if (g_failNext.compare_exchange_weak(pending, pending - 1)) return false;
  }
  // After pthread_create succeeds the record belongs to the new thread, which frees it in
  // Trampoline; on each earlier failure it is freed here.
  auto* s = new (std::nothrow) Start{fn, arg};
  if (!s) return false;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    delete s;
    return false;
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t t;
  int rc = pthread_create(&t, &attr, Trampoline, s);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete s;
    return false;
  }
  return true;
}

uint64_t CurrentThreadId() {
  static std::atomic<uint64_t> next{1};
  // Initialized once per thread on its first call, and the counter starts at 1, so no thread ever
  // gets 0.
  thread_local uint64_t id = next.fetch_add(1);
  return id;
}

void FailNextThreadStarts(int count) { g_failNext.store(count); }

}  // namespace platform
