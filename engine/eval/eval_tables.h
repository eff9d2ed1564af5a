// Per-square tables of the static evaluation: pawn advance values and pawn
// structure masks per colour, and the knight and king square values. Built
// once at start-up, read-only afterwards.
#pragma once

#include "board/bits.h"

// Value of a pawn by its rank counted from its own side (0 = own back rank).
inline constexpr int pawnRankValue[8] = {0, 0, 1, 8, 16, 32, 64, 128};

extern int pawnAdvanceValue[2][64];
// Squares strictly ahead on the own and neighbouring files: no enemy pawn there
// means a passed pawn. Also read by the search's reduction exemption.
extern Bitboard passedMask[2][64];
// Squares strictly ahead on the own file.
extern Bitboard frontSpan[2][64];
// Neighbouring-file squares on the same rank or one rank behind: the own pawns
// that could stand beside or guard a pawn.
extern Bitboard supportMask[2][64];
// 6 * N - 6, N = knight moves from the square on an empty board.
extern int knightSquareValue[64];
// N rounded down to even: the king's endgame centralisation value.
extern int kingCentreValue[64];

// Fills one colour's pawn tables; runs in the same per-colour start-up pass as
// the pawn attack tables.
void initPawnMasks(int color);

// Fills knightSquareValue and kingCentreValue; needs knightAttacks.
void initSquareValueTables();
