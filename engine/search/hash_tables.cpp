// Storage of the two hash tables, 32 MB and 16 MB unless "Hash" says
// otherwise, allocated and zeroed at start-up and again only when their size
// changes. Every probe lands on a random entry, so on 4 KB pages nearly each
// one also misses the address-translation cache; where the system offers 2 MB
// pages the tables ask for them, and run on ordinary pages otherwise.
#include "search/hash_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

uint64_t* moveTable = nullptr;
uint64_t* boundTable = nullptr;
uint64_t moveIndexMask = 0;
uint64_t boundIndexMask = 0;
int hashMegabytes = DEFAULT_HASH_MB;

namespace {
#if defined(__linux__)
constexpr uint64_t LARGE_PAGE = uint64_t{1} << 21;
#endif
constexpr uint64_t MEGABYTE = uint64_t{1} << 20;

uint64_t largestPowerOfTwoAtMost(uint64_t n) {
  uint64_t p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

uint64_t* allocateTable(uint64_t bytes) {
  void* p = nullptr;
#if defined(__linux__)
  // Aligned to a large page (or to the whole table when it is smaller) so
  // that the kernel can back the table with large pages.
  p = std::aligned_alloc(static_cast<size_t>(bytes < LARGE_PAGE ? bytes : LARGE_PAGE), static_cast<size_t>(bytes));
#ifdef MADV_HUGEPAGE
  if (p) madvise(p, static_cast<size_t>(bytes), MADV_HUGEPAGE);  // a refusal leaves ordinary pages
#endif
#endif
  if (!p) p = std::malloc(static_cast<size_t>(bytes));
  return static_cast<uint64_t*>(p);
}

void zeroTables() {
  std::memset(boundTable, 0, (boundIndexMask + 1) * sizeof(uint64_t));
  std::memset(moveTable, 0, (moveIndexMask + 1) * sizeof(uint64_t));
}
}  // namespace

int clampHashMegabytes(int megabytes) {
  return megabytes < MIN_HASH_MB ? MIN_HASH_MB : megabytes > MAX_HASH_MB ? MAX_HASH_MB : megabytes;
}

void hashTableBytes(int megabytes, uint64_t* moveBytes, uint64_t* boundBytes) {
  const uint64_t budget = static_cast<uint64_t>(clampHashMegabytes(megabytes)) * MEGABYTE;
  *moveBytes = largestPowerOfTwoAtMost(budget / 3 * 2);
  *boundBytes = largestPowerOfTwoAtMost(budget / 3);
}

int resizeHashTables(int megabytes) {
  uint64_t moveBytes, boundBytes;
  hashTableBytes(megabytes, &moveBytes, &boundBytes);
  const uint64_t moveEntries = moveBytes / sizeof(uint64_t);
  const uint64_t boundEntries = boundBytes / sizeof(uint64_t);
  if (moveTable && moveEntries == moveIndexMask + 1 && boundEntries == boundIndexMask + 1) {
    hashMegabytes = clampHashMegabytes(megabytes);
    return 1;
  }
  uint64_t* newMove = allocateTable(moveBytes);
  uint64_t* newBound = newMove ? allocateTable(boundBytes) : nullptr;
  if (!newBound) {
    std::free(newMove);
    return 0;
  }
  std::free(moveTable);
  std::free(boundTable);
  moveTable = newMove;
  boundTable = newBound;
  moveIndexMask = moveEntries - 1;
  boundIndexMask = boundEntries - 1;
  hashMegabytes = clampHashMegabytes(megabytes);
  zeroTables();
  return 1;
}

void clearHashTables() {
  if (moveTable) {
    zeroTables();
    return;
  }
  if (resizeHashTables(hashMegabytes)) return;
  std::fprintf(stderr, "Not enough memory for a hash of %d MB, using %d MB\n", hashMegabytes, DEFAULT_HASH_MB);
  if (resizeHashTables(DEFAULT_HASH_MB)) return;
  std::fprintf(stderr, "Not enough memory for the hash tables (%d MB)\n", DEFAULT_HASH_MB);
  std::exit(1);
}

int hashFullPermille() {
  // The smallest tables (1 MB) hold far more than the sample.
  constexpr uint64_t SAMPLE = 1000;
  int used = 0;
  for (uint64_t i = 0; i < SAMPLE; i++) used += (loadEntry(moveTable, i) != 0) + (loadEntry(boundTable, i) != 0);
  return used / 2;
}
