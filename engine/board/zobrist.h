// Zobrist keys: the 4096-entry key table, the fixed-seed generator that fills
// it at start-up, and the position key built from the table.
#pragma once

#include <cstdint>

#include "board/bits.h"

extern uint64_t zobristKeys[KEY_COUNT];

uint32_t random32();
uint64_t random64();
void initZobristKeys();  // draws all 4096 keys from the fixed seeds, in index order

// Key index of a piece of a colour and type on a square.
constexpr int pieceKeyIndex(int color, int type, int sq) { return (color * 8 + type) * 64 + sq; }

// Pieces, castling rights, en-passant square and the side to move.
inline uint64_t positionKey(int side) {
  return board.pieceKey ^ zobristKeys[0x400 | board.boardFlags | side << 11];
}
