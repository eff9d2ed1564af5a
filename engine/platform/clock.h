// Wall clock in milliseconds.
#pragma once

#include <cstdint>

// Seconds * 1000 + milliseconds of the real-time clock.
int64_t wallClockMs();
