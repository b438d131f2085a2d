// Time sources: the high-resolution counter, the millisecond tick, sleeping
// and the local time of day. Tests replace them with a controlled clock.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

struct LocalTime {
  int year, month, day;          // month 1-12, day 1-31
  int hour, minute, second, ms;  // 24-hour clock
  int dayOfWeek;                 // 0 = Sunday
};

int64_t ReadCounter();       // high-resolution counter ticks
int64_t CounterFrequency();  // ticks per second
uint32_t TickMs();           // milliseconds since an arbitrary start, wraps
void SleepMs(uint32_t ms);
LocalTime GetLocalTime();
// The processor time the calling thread has used, in seconds: the work a
// budget of work counts, whatever else the machine runs. Never replaced
// by the override.
double ThreadCpuSeconds();

// A replacement clock; any member left empty keeps the real source.
struct ClockOverride {
  std::function<int64_t()> counter;
  int64_t frequency = 0;  // 0 keeps the real frequency
  std::function<uint32_t()> tickMs;
  std::function<void(uint32_t)> sleep;
  std::function<LocalTime()> localTime;
};

// Installs a replacement clock (copied); nullptr restores the real one.
void SetClockOverride(const ClockOverride* clock);

}  // namespace plat
