// Legal move generation into fixed per-ply move lists: the entry function, the
// three stages (captures, quiet moves, evasions) and the appenders they share.
#pragma once

#include "board/board_state.h"

// Slot p belongs to search ply p; slot 0 also to the game-level users; perft
// with d plies left uses slot 63 - d.
extern SEARCH_THREAD_LOCAL Move moveLists[MAX_PLY][MAX_MOVES];
extern SEARCH_THREAD_LOCAL int moveListCount[MAX_PLY];

// Fills the slot with the legal moves of colour. Returns moveListCount[slot]
// when checkers is empty, else the (non-zero) result of generateEvasions.
int generateMoves(Bitboard checkers, int colour, int slot, bool wantCaptures, bool wantQuiets);

// Captures, en passant and queen promotions of a colour not in check.
void generateCaptures(int colour, int kingSquare, Bitboard pinned, Move* list, int& count);
// Quiet moves, castling (only with no checkers) and under-promotions.
void generateQuiets(Bitboard checkers, int colour, int kingSquare, Bitboard pinned, Move* list, int& count);
// Every legal move of a colour in check; returns the number of checkers (at least 1).
int generateEvasions(Bitboard checkers, Bitboard notPinned, int colour, int kingSquare, Move* list, int& count);

// Counts the leaves of the legal move tree (depth 1..63); with divide set it
// prints each root move and its count.
unsigned long long perftCount(int colour, int depth, bool divide);
