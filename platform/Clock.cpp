/*
 * Each time source first asks an optional installed override, one member at a time, and otherwise
 * falls back to CLOCK_MONOTONIC, nanosleep or CLOCK_REALTIME; the thread's CPU time never looks at
 * the override.
 */
#include "platform/Clock.h"

#include <time.h>

#include <memory>

namespace plat {
namespace {

// Holds its own copy of the installed override, so the caller's struct need not outlive
// SetClockOverride.
std::unique_ptr<ClockOverride> g_override;

int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int64_t ReadCounter() {
  if (g_override && g_override->counter) return g_override->counter();
  return MonotonicNs();
}

int64_t CounterFrequency() {
  if (g_override && g_override->frequency) return g_override->frequency;
  return 1000000000;
}

uint32_t TickMs() {
  if (g_override && g_override->tickMs) return g_override->tickMs();
  // Cutting the millisecond count to 32 bits makes the tick wrap about every 49.7 days.
  return uint32_t(MonotonicNs() / 1000000);
}

void SleepMs(uint32_t ms) {
  if (g_override && g_override->sleep) return g_override->sleep(ms);
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  // nanosleep writes the unslept remainder back into ts, so after a signal interrupts it the loop
  // sleeps only for the time left.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

LocalTime GetLocalTime() {
  if (g_override && g_override->localTime) return g_override->localTime();
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm t;
  localtime_r(&now.tv_sec, &t);
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,     t.tm_hour,
                   t.tm_min,         t.tm_sec,     int(now.tv_nsec / 1000000), t.tm_wday};
}

double ThreadCpuSeconds() {
  timespec ts;
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) return 0.0;
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void SetClockOverride(const ClockOverride* clock) {
  g_override = clock ? std::make_unique<ClockOverride>(*clock) : nullptr;
}

}  // namespace plat
