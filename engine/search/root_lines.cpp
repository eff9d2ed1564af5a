// Several lines at the root: the root is searched once per line with the
// full window, each time without the first moves of the lines already found,
// so every line's score is exact. One line over every legal move is the
// plain root search, node for node.
#include "search/root_lines.h"

#include <cstring>

#include "board/board_state.h"
#include "movegen/movegen.h"
#include "search/alpha_beta.h"
#include "search/search_state.h"
#include "search/search_tables.h"

const RootMoveSet everyRootMove{};
SEARCH_THREAD_LOCAL const RootMoveSet* rootMoveSet = nullptr;
SEARCH_THREAD_LOCAL RootMoveWatcher rootMoveStarted = nullptr;
SEARCH_THREAD_LOCAL RootLine rootLines[MAX_ROOT_LINES]{};
SEARCH_THREAD_LOCAL int rootLineCount = 0;
SEARCH_THREAD_LOCAL int finishedRootLines = 0;

namespace {
SEARCH_THREAD_LOCAL RootMoveSet passSet{};
SEARCH_THREAD_LOCAL RootLine found[MAX_ROOT_LINES]{};

void takeLine(RootLine& line, int value) {
  line.value = value;
  line.length = pvLength[0];
  std::memcpy(line.pv, pvTable[0], sizeof(Move) * static_cast<size_t>(line.length));
}

// The rest of the row is cleared: what another line left there is no reply
// to this one.
void putLineInPv(const RootLine& line) {
  std::memcpy(pvTable[0], line.pv, sizeof(Move) * static_cast<size_t>(line.length));
  std::memset(pvTable[0] + line.length, 0, sizeof(Move) * static_cast<size_t>(MAX_PLY - line.length));
  pvLength[0] = line.length;
}

// A later pass starts from the best line of the previous iteration that it
// may still play, so that its first move is tried first, as in the first pass.
void seedPass() {
  for (int i = 0; i < rootLineCount; i++) {
    if (rootLines[i].length > 0 && rootSetHolds(passSet, rootLines[i].pv[0])) {
      putLineInPv(rootLines[i]);
      return;
    }
  }
}

// Higher scores first; equal scores keep the order they were found in.
void sortLines(RootLine* lines, int count) {
  for (int i = 1; i < count; i++) {
    if (lines[i].value <= lines[i - 1].value) continue;
    const RootLine moved = lines[i];
    int j = i;
    for (; j > 0 && lines[j - 1].value < moved.value; j--) lines[j] = lines[j - 1];
    lines[j] = moved;
  }
}
}  // namespace

int classicRootSearch(Bitboard checkers, int side, int depth) {
  return alphaBeta(checkers, side, depth, 0, -MATE_SCORE, MATE_SCORE, 1, 0);
}

RootPassSearch rootPassSearch = classicRootSearch;

int rootMovesInSet(Bitboard checkers, int side, const RootMoveSet& moves) {
  generateMoves(checkers, side, 0, true, true);
  int n = 0;
  for (int i = 0; i < moveListCount[0]; i++) n += rootSetHolds(moves, moveLists[0][i]);
  return n;
}

int searchRootLines(Bitboard checkers, int side, int depth, int lines, const RootMoveSet& moves) {
  const bool restricted = moves.allowedCount > 0;
  if (lines > 1) {
    const int available = rootMovesInSet(checkers, side, moves);
    if (lines > available) lines = available;
  }
  if (lines < 1) lines = 1;
  passSet.allowedCount = moves.allowedCount;
  std::memcpy(passSet.allowed, moves.allowed, sizeof(Move) * static_cast<size_t>(moves.allowedCount));
  passSet.excludedCount = 0;

  int n = 0, finished = 0, value = 0;
  for (int pass = 0; pass < lines; pass++) {
    if (pass > 0) seedPass();
    rootMoveSet = restricted || pass > 0 ? &passSet : nullptr;
    value = rootPassSearch(checkers, side, depth);
    rootMoveSet = nullptr;
    if (pvLength[0] == 0) break;  // aborted before this pass found a move
    takeLine(found[n++], value);
    if (searchAborted) break;
    finished = n;
    passSet.excluded[passSet.excludedCount++] = pvTable[0][0];
  }
  if (n == 0) {
    pvLength[0] = 0;
    return value;
  }
  // An unfinished last line is not comparable with the finished ones.
  sortLines(found, finished);
  std::memcpy(rootLines, found, sizeof(RootLine) * static_cast<size_t>(n));
  rootLineCount = n;
  finishedRootLines = finished;
  // A single pass leaves its line in the row as the plain search does, the
  // moves past it included.
  if (lines > 1) putLineInPv(rootLines[0]);
  return rootLines[0].value;
}
