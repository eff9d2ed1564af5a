// Exact legality test of a single move word, for moves that come from a hash
// table instead of the generator (a key collision can hand over any word).
#pragma once

#include "board/board_state.h"

// 1 when m is a legal move of side in the current position, whose checkers
// are given; the board is unchanged afterwards.
int moveIsLegal(Move m, int side, Bitboard checkers);
