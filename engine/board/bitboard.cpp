// The global position and the bit tables behind the bit primitives.
#include "board/board_state.h"

SEARCH_THREAD_LOCAL BoardState board{};
Bitboard bitOf[64];
uint8_t lowBitTable[65536];
uint8_t popTable[65536];

void initBitTables() {
  for (int v = 0; v < 65536; v++) {
    int index = -1;
    for (int shifted = v; shifted != 0; shifted >>= 1) {
      index++;
      if (shifted & 1) break;
    }
    lowBitTable[v] = static_cast<uint8_t>(index);  // 0 leaves -1, stored as 255
    int count = 0;
    for (int bits = v; bits != 0; bits &= bits - 1) count++;
    popTable[v] = static_cast<uint8_t>(count);
  }
}

void initBitOf() {
  Bitboard b = 1;
  for (int i = 0; i < 64; i++) {
    bitOf[i] = b;
    b = b << 1 | b >> 63;
  }
}
