// Storage of the two hash tables, 32 MB and 16 MB unless "Hash" says
// otherwise, allocated and zeroed at start-up and again only when their size
// changes, on the platform's memory for randomly probed tables (large pages
// where the system offers them).
#include "search/hash_tables.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"

uint64_t* moveTable = nullptr;
uint64_t* boundTable = nullptr;
uint64_t moveIndexMask = 0;
uint64_t boundIndexMask = 0;
int hashMegabytes = DEFAULT_HASH_MB;

namespace {
constexpr uint64_t MEGABYTE = uint64_t{1} << 20;

uint64_t largestPowerOfTwoAtMost(uint64_t n) {
  uint64_t p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

// Table sizes as they were checked to fit and allocated.
size_t moveTableBytes = 0;
size_t boundTableBytes = 0;

uint64_t* allocateTable(size_t bytes) { return static_cast<uint64_t*>(allocateTableMemory(bytes)); }

void zeroTables() {
  std::memset(boundTable, 0, boundTableBytes);
  std::memset(moveTable, 0, moveTableBytes);
}

// Whether a budget's tables can be had at all: together they must fit the
// address space (a 32-bit size_t) and the memory the engine may use (the
// machine's, or a container's limit). Linux hands memory out lazily, so
// tables that cannot be backed would be allocated and the process killed
// while zeroing them.
bool tablesFit(int megabytes) {
  uint64_t moveBytes, boundBytes;
  hashTableBytes(megabytes, &moveBytes, &boundBytes);
  const uint64_t total = moveBytes + boundBytes;
  if constexpr (sizeof(size_t) < sizeof(uint64_t))
    if (total > SIZE_MAX) return false;
  const uint64_t usable = usableMemoryBytes();
  return usable == 0 || total <= usable;
}

void freeTables() {
  freeTableMemory(moveTable);
  freeTableMemory(boundTable);
  moveTable = boundTable = nullptr;
  moveTableBytes = boundTableBytes = 0;
}

// Both tables for a budget that fits, zeroed; false leaves no tables.
bool allocateTables(int megabytes) {
  uint64_t moveBytes, boundBytes;
  hashTableBytes(megabytes, &moveBytes, &boundBytes);
  moveTable = allocateTable(static_cast<size_t>(moveBytes));
  boundTable = moveTable ? allocateTable(static_cast<size_t>(boundBytes)) : nullptr;
  if (!boundTable) {
    freeTables();
    return false;
  }
  moveTableBytes = static_cast<size_t>(moveBytes);
  boundTableBytes = static_cast<size_t>(boundBytes);
  moveIndexMask = moveBytes / sizeof(uint64_t) - 1;
  boundIndexMask = boundBytes / sizeof(uint64_t) - 1;
  hashMegabytes = megabytes;
  zeroTables();
  return true;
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
  megabytes = clampHashMegabytes(megabytes);
  uint64_t moveBytes, boundBytes;
  hashTableBytes(megabytes, &moveBytes, &boundBytes);
  if (moveTable && moveBytes == moveTableBytes && boundBytes == boundTableBytes) {
    hashMegabytes = megabytes;
    return 1;
  }
  const bool fits = tablesFit(megabytes);
  if (!fits && moveTable) return 0;
  // The old tables go first: holding both old and new at once could refuse
  // a size that fits on its own.
  const int fallback = moveTable ? hashMegabytes : DEFAULT_HASH_MB;
  freeTables();
  if (fits && allocateTables(megabytes)) return 1;
  for (int mb = fallback; mb >= MIN_HASH_MB; mb /= 2)
    if (tablesFit(mb) && allocateTables(mb)) return 0;
  std::fprintf(stderr, "Not enough memory for the hash tables (%d MB)\n", MIN_HASH_MB);
  std::exit(1);
}

void clearHashTables() {
  if (moveTable) {
    zeroTables();
    return;
  }
  const int wanted = hashMegabytes;
  if (!resizeHashTables(wanted))
    std::fprintf(stderr, "Not enough memory for a hash of %d MB, using %d MB\n", wanted, hashMegabytes);
}

int hashFullPermille() {
  // The smallest tables (1 MB) hold far more than the sample.
  constexpr uint64_t SAMPLE = 1000;
  int used = 0;
  for (uint64_t i = 0; i < SAMPLE; i++) used += (loadEntry(moveTable, i) != 0) + (loadEntry(boundTable, i) != 0);
  return used / 2;
}
