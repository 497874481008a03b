#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since 1970-01-01 00:00:00 UTC, from the system clock.
uint64_t SystemTimeMs();
// Milliseconds from a monotonic clock, for measuring elapsed time.
uint64_t TickMs();
// Calendar time in whole seconds (the clock whole-second time-outs count in).
int64_t CalendarSeconds();
void SleepMs(unsigned ms);

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};
LocalTime NowLocal();

}  // namespace platform
