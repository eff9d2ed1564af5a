// A per-thread cache of what the modern evaluation reads from the pawns
// alone (their material, squares and structure, which of them are passed)
// and of each king's shelter for the square it stands on: few pawn
// structures occur in a search, and these terms need nothing else.
#pragma once

#include <cstdint>

#include "board/bits.h"
#include "modern/eval_score.h"
#include "platform/search_thread_local.h"

constexpr int PAWN_CACHE_ENTRIES = 1 << 10;

struct PawnCacheEntry {
  Bitboard pawns[2];   // the key: each colour's pawns
  Bitboard passed[2];  // passed pawns, the doubled ones left out
  Score score;         // white's pawn terms minus black's
  int shelterKing[2];  // 1 + the king square the shelter was found for; 0 for none
  Score shelter[2];
};

extern SEARCH_THREAD_LOCAL PawnCacheEntry pawnCache[PAWN_CACHE_ENTRIES];

inline PawnCacheEntry& pawnCacheSlot(Bitboard white, Bitboard black) {
  const uint64_t h = white * 0x9E3779B97F4A7C15ull ^ black * 0xC2B2AE3D27D4EB4Full;
  return pawnCache[h >> (64 - 10)];
}
static_assert(PAWN_CACHE_ENTRIES == 1 << 10, "the slot takes the hash's top ten bits");
