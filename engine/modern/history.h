// Move-ordering memory of the modern search, one set per search thread:
// the history of quiet moves by side, origin and target, two killer moves a
// ply and the counter move that answered the opponent's last move. Updates
// are bounded ("gravity"): a bonus counts less the nearer the value already
// is to the bound, so values stay within +-HISTORY_MAX.
#pragma once

#include "board/types.h"
#include "platform/search_thread_local.h"

constexpr int HISTORY_MAX = 16384;
constexpr int KILLERS_PER_PLY = 2;

extern SEARCH_THREAD_LOCAL int quietHistory[2][64][64];
extern SEARCH_THREAD_LOCAL Move killerMoves[MAX_PLY][KILLERS_PER_PLY];
// Indexed by the previous move's mover, piece type and target.
extern SEARCH_THREAD_LOCAL Move counterMoves[2][8][64];

inline int historyOf(Move m) { return quietHistory[moveColor(m)][moveFrom(m)][moveTo(m)]; }

inline Move counterMoveTo(Move previous) {
  return previous ? counterMoves[moveColor(previous)][movePiece(previous)][moveTo(previous)] : 0;
}

// The bonus a move gets for a cut-off at depth (and the malus of the quiet
// moves tried before it).
int historyBonus(int depth);

// A cut-off by the quiet move best at ply, after the moves of tried (quiet
// moves searched before it, best not among them), following previous (0:
// none, or a null move): best's history rises, the others' falls, best
// becomes the ply's first killer and previous's counter move.
void updateQuietHistory(Move best, const Move* tried, int triedCount, int depth, int ply, Move previous);

// Clears everything (a new bench position).
void clearModernHistory();

// Halves the history values and forgets the killers (a new search: the
// counts of the last position still point the way, less strongly).
void ageModernHistory();
