// Wall clock in milliseconds (and microseconds), and a short pause.
#pragma once

#include <cstdint>

// Seconds * 1000 + milliseconds of a clock that never steps back; only
// differences of its readings mean anything.
int64_t wallClockMs();

// The same clock in microseconds, for timing what takes less than a
// millisecond.
int64_t wallClockUs();

// Sleeps for about ms milliseconds (an engine that waits for input without
// spinning a core).
void sleepMs(int ms);
