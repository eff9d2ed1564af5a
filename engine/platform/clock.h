// Wall clock in milliseconds.
#pragma once

#include <cstdint>

// Seconds * 1000 + milliseconds of a clock that never steps back; only
// differences of its readings mean anything.
int64_t wallClockMs();
