// Storage of the two hash tables (32 MB and 16 MB), allocated and zeroed once
// at start-up. Every probe lands on a random entry, so on 4 KB pages nearly
// each one also misses the address-translation cache; where the system offers
// 2 MB pages the tables ask for them, and run on ordinary pages otherwise.
#include "search/hash_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

uint64_t* moveTable = nullptr;
uint64_t* boundTable = nullptr;

namespace {
constexpr size_t LARGE_PAGE = size_t{1} << 21;

uint64_t* allocateTable(uint64_t entries) {
  const size_t bytes = static_cast<size_t>(entries) * sizeof(uint64_t);
  void* p = nullptr;
#if defined(__linux__)
  // Aligned to a large page (both sizes are multiples of one) so that the
  // kernel can back the whole table with large pages.
  p = std::aligned_alloc(LARGE_PAGE, bytes);
#ifdef MADV_HUGEPAGE
  if (p) madvise(p, bytes, MADV_HUGEPAGE);  // a refusal leaves ordinary pages
#endif
#endif
  if (!p) p = std::malloc(bytes);
  if (!p) {
    std::fprintf(stderr, "Not enough memory for the hash tables (%zu bytes)\n", bytes);
    std::exit(1);
  }
  return static_cast<uint64_t*>(p);
}
}  // namespace

void clearHashTables() {
  if (!moveTable) {
    moveTable = allocateTable(MOVE_TABLE_SIZE);
    boundTable = allocateTable(BOUND_TABLE_SIZE);
  }
  std::memset(boundTable, 0, BOUND_TABLE_SIZE * sizeof(uint64_t));
  std::memset(moveTable, 0, MOVE_TABLE_SIZE * sizeof(uint64_t));
}

int hashFullPermille() {
  constexpr int SAMPLE = 1000;
  int used = 0;
  for (int i = 0; i < SAMPLE; i++) used += (moveTable[i] != 0) + (boundTable[i] != 0);
  return used / 2;
}
