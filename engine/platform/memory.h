// How much memory the engine may use, for refusing hash tables it cannot
// back, and memory for a table that is probed at random.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of memory the engine may use: the machine's physical memory, or the
// memory limit set for the process (a container's) where that is lower; 0
// when the system says neither.
uint64_t usableMemoryBytes();

// Memory for a table of bytes (a power of two, 64 or more) aligned to a cache
// line and, where the system offers large pages, backed by them (every probe
// of a table lands on a random entry, and on small pages nearly each one
// also misses the address-translation cache); nullptr when there is none.
// Given back with freeTableMemory.
void* allocateTableMemory(size_t bytes);
void freeTableMemory(void* p);
