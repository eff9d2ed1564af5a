// A seed for the random choices of one run of the program.
#pragma once

#include <cstdint>

// Differs from run to run, also between two runs started in the same
// millisecond: the process id mixed with a high-resolution clock.
uint64_t processSeed();
