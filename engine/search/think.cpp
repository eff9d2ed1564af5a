// Iterative deepening: the time budget, the book move, one alpha-beta
// iteration per depth with its thinking line, the "move" line and the
// summary line, and the end of a ponder search that missed.
#include "search/think.h"

#include <cstdio>
#include <cstdlib>

#include "board/board_state.h"
#include "driver/book.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "eval/evaluate.h"
#include "modern/deepen.h"
#include "modern/search_mode.h"
#include "movegen/movegen.h"
#include "platform/clock.h"
#include "search/alpha_beta.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/search_tables.h"
#include "search/strength.h"

namespace {
// The moves the clock has to last for: 32 without "level", else to the end
// of the current control plus one.
int64_t levelMovesToGo() {
  if (levelMoves <= 0) return 32;
  const int fullMoves = (board.moveClock >> 1) & 511;
  return int64_t{levelMoves} - fullMoves % levelMoves + 1;  // "level" may carry INT_MAX
}
}  // namespace

void setTimeBudget(int clock) {
  setTimeLimits(clock, levelMovesToGo(), levelIncrement);
  if (fixedMoveTime > 0) softTimeLimit = hardTimeLimit = static_cast<uint64_t>(fixedMoveTime) * 1000;
}

namespace {
uint32_t low32(uint64_t v) { return static_cast<uint32_t>(v); }

void printXboardThinkingLine(int elapsedMs) {
  std::printf("%2d %5d %6d %9lu  ", iterationDepth, iterationValue[iterationDepth], elapsedMs / 10,
              static_cast<unsigned long>(low32(totalNodeCount()) + low32(totalQnodeCount())));
  printPrincipalVariation();
  std::printf("\n");
}

void printSummaryLine(int value, int elapsedMs) {
  const uint32_t nodes = low32(totalNodeCount()) + low32(totalQnodeCount());
  // The clock does not step back, but no reading may make the speed a
  // division by zero.
  const uint32_t divisor = elapsedMs < 0 ? 1u : static_cast<uint32_t>(elapsedMs) + 1u;
  std::printf("\nkibitz W: %d Nodes: %lu QNodes: %lu Evals: %d cs: %d knps: %lu\n", value,
              static_cast<unsigned long>(low32(totalNodeCount())), static_cast<unsigned long>(low32(totalQnodeCount())),
              static_cast<int>(low32(totalEvalCount())), elapsedMs / 10, static_cast<unsigned long>(nodes / divisor));
}
}  // namespace

void (*printThinkingLine)(int elapsedMs) = printXboardThinkingLine;
int deepenPastHalfTime = 0;
int deepenPastMate = 0;

// A negative clock or increment counts as none (the hard limit too is that of
// a game without increment), so that the limits never wrap to huge unsigned
// values.
void setTimeLimitsMs(int64_t clockMs, int64_t movesToGo, int64_t incrementMs) {
  const int64_t remaining = clockMs > 0 ? clockMs : 0;
  const int64_t increment = incrementMs > 0 ? incrementMs : 0;
  softTimeLimit = static_cast<uint64_t>(remaining / movesToGo + increment);
  hardTimeLimit = static_cast<uint64_t>((increment != 0 ? remaining * 3 : remaining * 2) / 10);
}

void setTimeLimits(int clock, int64_t movesToGo, int increment) {
  setTimeLimitsMs(int64_t{clock} * 10, movesToGo, int64_t{increment} * 1000);
}

int clampDepthLimit(int depthLimit) {
  return depthLimit < 1 ? 1 : depthLimit > MAX_PLY - 1 ? MAX_PLY - 1 : depthLimit;
}

void startThinkClock() {
  iterationValue[0] = 0;
  iterationDepth = 0;
  searchAborted = 0;
  evalCount = 0;
  nodeCount = 0;
  qnodeCount = 0;
  // The helpers' counts of the last search too: a book move searches nothing.
  clearHelperCounts();
  searchStartMs = wallClockMs();
  std::srand(static_cast<unsigned>(low32(static_cast<uint64_t>(searchStartMs))));
}

Move settledMove(Bitboard checkers, int side, const RootMoveSet& moves) {
  // A think stopped before it finished any root move has no line of its own
  // (pvLength[0] is 0): the row still holds an earlier search's move, which
  // may be illegal here or outside the moves allowed. The first legal move
  // of the set is played instead.
  const Move line = pvLength[0] > 0 ? findLegalPvMove(side, 0) : 0;
  if (line == 0 || !rootSetHolds(moves, line)) {
    generateMoves(checkers, side, 0, true, true);
    int i = 0;
    while (i + 1 < moveListCount[0] && !rootSetHolds(moves, moveLists[0][i])) i++;
    pvTable[0][0] = moveLists[0][i];
    pvTable[0][1] = 0;
    pvLength[0] = 1;
  }
  return pvTable[0][0];
}

bool deepeningDone(int settled, int elapsedMs) {
  // A forced mate within the depth searched cannot get shorter; past half
  // the soft limit another iteration would rarely finish.
  const bool mateSettled = !deepenPastMate && iterationDepth >= MATE_SCORE - settled;
  const bool pastHalfTime =
      !deepenPastHalfTime && static_cast<uint64_t>(static_cast<uint32_t>(elapsedMs)) > softTimeLimit / 2;
  return !pondering && (mateSettled || pastHalfTime);
}

int deepen(Bitboard checkers, int side, int depthLimit) { return deepen(checkers, side, depthLimit, 1, everyRootMove); }

int deepen(Bitboard checkers, int side, int depthLimit, int lines, const RootMoveSet& moves) {
  int elapsedMs = 0;
  rootLineCount = 0;
  startHelpers(checkers, side, lines, moves);
  for (iterationDepth = 1;;) {
    scoreDropped = 0;
    iterationValue[iterationDepth] = searchRootLines(checkers, side, iterationDepth, lines, moves);
    elapsedMs = static_cast<int>(wallClockMs() - searchStartMs);
    const bool shown = lines == 1 && takeHelperIterations(elapsedMs, depthLimit);
    if (searchAborted && pvLength[0] == 0) {  // interrupted before any root move: not counted
      iterationDepth--;
      // The row still holds the last counted line; its length is that line's.
      pvLength[0] = rootLineCount > 0 ? rootLines[0].length : 0;
      break;
    }
    if (postThinking && pvLength[0] > 0 && !shown) printThinkingLine(elapsedMs);
    // With several lines a mate settles the deepening once the last line
    // shown is such a mate.
    const int settled = lines > 1 && rootLineCount > 0 ? rootLines[rootLineCount - 1].value : iterationValue[iterationDepth];
    if (deepeningDone(settled, elapsedMs)) break;
    if (searchAborted) break;
    if (++iterationDepth > depthLimit) break;
  }
  stopHelpers();
  return elapsedMs;
}

RootSearch searchRootMove(Bitboard checkers, int side, int depthLimit, bool useBook, int lines,
                          const RootMoveSet& moves) {
  startThinkClock();
  RootSearch result;
  if (useBook) {
    const Move m = chooseBookMove(side);
    if (m) {
      pvTable[0][0] = m;
      result.bookMove = true;
      return result;
    }
  }
  // A level weighs its own candidates among the root moves, on one thread,
  // with the search of its level (the classic one up to 2000, the modern one
  // above) whatever the mode; full strength thinks with the search chosen.
  if (strengthLimited) result.elapsedMs = deepenAtLevel(checkers, side, depthLimit, moves);
  else if (searchMode == SEARCH_MODERN) result.elapsedMs = modernDeepen(checkers, side, depthLimit, lines, moves);
  else result.elapsedMs = deepen(checkers, side, depthLimit, lines, moves);
  return result;
}

int thinkAndPlay(int depthLimit, int clock) {
  // Depth settings outside 1..63 are clamped: at least one iteration always
  // runs, and no iteration goes past the last search ply.
  depthLimit = clampDepthLimit(depthLimit);

  const int side = board.sideToMove;
  const Bitboard checkers = checkersOf(board.kingSquare[side], side);

  // A position without a legal move (reached by "setboard", "undo" or "go")
  // has no move to announce: report its result once and stop playing,
  // instead of playing whatever an earlier search left in the line.
  generateMoves(checkers, side, 0, true, true);
  if (moveListCount[0] == 0) {
    engineSide = -1;
    return announceNoLegalMove(checkers != 0);
  }

  setTimeBudget(clock);
  const RootSearch search = searchRootMove(checkers, side, depthLimit, bookActive != 0);
  if (strengthLimited && !ponderMove) waitForHumanPace();

  pondering = 0;
  if (ponderMove) {
    // The opponent did not play the move pondered on: take it back silently.
    takeBackLastMove();
    ponderMove = 0;
    return engineSide != board.sideToMove ? 1 : 0;
  }

  const Move best = search.bookMove ? pvTable[0][0] : settledMove(checkers, side);
  std::printf("move ");
  printMove(best);
  std::printf("\n");
  if (postThinking)
    printSummaryLine(iterationValue[iterationDepth < depthLimit ? iterationDepth : depthLimit], search.elapsedMs);
  return playMoveAtRoot(best);
}
