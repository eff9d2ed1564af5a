// The modern evaluation's scores: a middle-game and an end-game value packed
// into one integer, so that a term adds both with one addition and the pair
// is split and blended by the game phase once, at the end.
#pragma once

#include <cstdint>

using Score = int32_t;

// The end-game half sits in the upper 16 bits; the lower half is the middle
// game's, borrowed from the upper one when negative.
constexpr Score S(int mg, int eg) {
  return static_cast<Score>(static_cast<uint32_t>(eg) * 0x10000u + static_cast<uint32_t>(mg));
}
constexpr int mgOf(Score s) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(s))); }
constexpr int egOf(Score s) {
  return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint32_t>(s) + 0x8000u) >> 16));
}

static_assert(mgOf(S(-12, 34)) == -12 && egOf(S(-12, 34)) == 34);
static_assert(mgOf(S(5, -7) + S(-9, 3)) == -4 && egOf(S(5, -7) + S(-9, 3)) == -4);
static_assert(mgOf(S(7, 2) * 3) == 21 && egOf(S(7, 2) * 3) == 6);

// Phase weights of the pieces: 24 with all of them on the board (the middle
// game), 0 with pawns and kings only (the end game).
constexpr int PHASE_KNIGHT = 1;
constexpr int PHASE_BISHOP = 1;
constexpr int PHASE_ROOK = 2;
constexpr int PHASE_QUEEN = 4;
constexpr int PHASE_FULL = 24;

// End-game scale factors: 64 keeps the end-game score whole, 0 calls the
// position a draw.
constexpr int SCALE_NORMAL = 64;
