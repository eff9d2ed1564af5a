// The root of the search as analysis front ends use it: several best lines
// per iteration (each with its exact score), a search restricted to chosen
// root moves, and a hook that sees each root move as it is started.
#pragma once

#include "board/types.h"
#include "platform/search_thread_local.h"

// Up to one line per legal move.
constexpr int MAX_ROOT_LINES = MAX_MOVES;

// The root moves a search may play: the listed ones (every legal move while
// allowedCount is 0) but none of the excluded ones. The moves are legal move
// words of the root position, as the move generator makes them.
struct RootMoveSet {
  int allowedCount = 0;
  Move allowed[MAX_MOVES];
  int excludedCount = 0;
  Move excluded[MAX_ROOT_LINES];
};

// Every legal move, no exclusions.
extern const RootMoveSet everyRootMove;

// The set the root node of alphaBeta searches; nullptr: every legal move,
// the engine's normal search. Each search thread has its own.
extern SEARCH_THREAD_LOCAL const RootMoveSet* rootMoveSet;

// Called when the root node starts a move, number counting the root moves
// from 1 (in a later pass of several lines, after those already reported);
// nullptr: nobody watches. Set in the main thread only.
using RootMoveWatcher = void (*)(Move move, int number);
extern SEARCH_THREAD_LOCAL RootMoveWatcher rootMoveStarted;

inline bool rootSetHolds(const RootMoveSet& set, Move m) {
  for (int i = 0; i < set.excludedCount; i++)
    if (set.excluded[i] == m) return false;
  if (set.allowedCount == 0) return true;
  for (int i = 0; i < set.allowedCount; i++)
    if (set.allowed[i] == m) return true;
  return false;
}

// The root node's gate before it makes a move: false skips a move outside
// the set; otherwise tells the watcher. searched is the number of moves the
// node has searched so far.
inline bool beginRootMove(Move m, int searched) {
  if (rootMoveSet && !rootSetHolds(*rootMoveSet, m)) return false;
  if (rootMoveStarted) rootMoveStarted(m, searched + 1 + (rootMoveSet ? rootMoveSet->excludedCount : 0));
  return true;
}

// Only the search of the best line compares its score with the previous
// iteration's value (the score-drop rule of the time control).
inline bool rootWatchesScoreDrop() { return !rootMoveSet || rootMoveSet->excludedCount == 0; }

// A line of the root: its score (side to move's view) and its moves.
struct RootLine {
  int value;
  int length;
  Move pv[MAX_PLY];
};

// The lines of the last iteration, best first; rootLineCount of them. Line 0
// is also pvTable row 0. Each search thread has its own.
extern SEARCH_THREAD_LOCAL RootLine rootLines[MAX_ROOT_LINES];
extern SEARCH_THREAD_LOCAL int rootLineCount;
// How many of them the last iteration finished: all of them, or all but the
// last when the search stopped in the middle of its pass.
extern SEARCH_THREAD_LOCAL int finishedRootLines;

// The search of the root for one pass of searchRootLines, with the full
// window: the classic alpha-beta search (classicRootSearch) unless the think
// has put another search here. Set between searches only; every search
// thread reads it.
using RootPassSearch = int (*)(Bitboard checkers, int side, int depth);
extern RootPassSearch rootPassSearch;
int classicRootSearch(Bitboard checkers, int side, int depth);

// How many moves of side the set lets the root search (all legal moves when
// allowedCount is 0). Overwrites the ply-0 move list.
int rootMovesInSet(Bitboard checkers, int side, const RootMoveSet& moves);

// One iteration at depth: `lines` full-window searches of the root (at most
// as many as the set has moves), each without the first moves of the lines
// found before it, over the moves of `moves` (its excluded list is ignored).
// Leaves the lines best first in rootLines and line 0 in pvTable row 0 (with
// several lines, the rest of the row cleared), and returns line 0's score.
// With one line and no restriction this is exactly the plain root search.
// When the search is aborted the lines found so far count (the last one
// possibly unfinished, see finishedRootLines); when it is aborted before the
// first line has a move, rootLines keeps the previous iteration's lines,
// pvLength[0] is 0 and the result is alphaBeta's.
int searchRootLines(Bitboard checkers, int side, int depth, int lines, const RootMoveSet& moves);
