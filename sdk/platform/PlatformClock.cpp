/*
 * Thin millisecond and local-time wrappers over the POSIX clocks: realtime for calendar values,
 * monotonic for elapsed time.
 */
#include "platform/PlatformClock.h"

#include <ctime>
#include <sys/time.h>

namespace platform {

uint64_t SystemTimeMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

uint64_t TickMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

int64_t CalendarSeconds() { return int64_t(time(nullptr)); }

void SleepMs(unsigned ms) {
  // nanosleep writes back the time left when a signal interrupts it, so the loop sleeps the
  // remainder rather than starting over.
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

LocalTime NowLocal() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm t{};
  localtime_r(&ts.tv_sec, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
          int(ts.tv_nsec / 1000000)};
}

}  // namespace platform
