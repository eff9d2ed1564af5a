// Storage of the two hash tables (32 MB and 16 MB), zeroed once at start-up.
#include "search/hash_tables.h"

#include <cstring>

uint64_t moveTable[MOVE_TABLE_SIZE];
uint64_t boundTable[BOUND_TABLE_SIZE];

void clearHashTables() {
  std::memset(boundTable, 0, sizeof(boundTable));
  std::memset(moveTable, 0, sizeof(moveTable));
}
