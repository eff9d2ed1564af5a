// How much memory the machine has, for refusing hash tables it cannot back.
#pragma once

#include <cstdint>

// Bytes of physical memory, or 0 when the system does not say.
uint64_t physicalMemoryBytes();
