// How much memory the engine may use, for refusing hash tables it cannot back.
#pragma once

#include <cstdint>

// Bytes of memory the engine may use: the machine's physical memory, or the
// memory limit set for the process (a container's) where that is lower; 0
// when the system says neither.
uint64_t usableMemoryBytes();
