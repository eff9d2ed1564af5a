// UCI "go": the limits of the command mapped onto the engine's own time
// budget (the clock, the moves it has to last for and the increment, in
// milliseconds, less the move overhead; "movetime" fixes both limits as "st"
// does, but is spent to the end), then the search both protocols share over
// the root moves of "searchmoves" with the MultiPV option's lines, "info"
// lines per iteration and "bestmove".
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/move_text.h"
#include "driver/number_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "modern/search.h"
#include "modern/transposition.h"
#include "movegen/movegen.h"
#include "search/hash_tables.h"
#include "search/poll.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "search/think.h"
#include "uci/uci.h"

int uciPollMaskCap = 0xFFFF;

namespace {
uint64_t nodeLimit = 0;  // 0 = none

// A node limit is checked every 1,024 nodes, and so are the clock and the
// input when the budget is short: at 65,536 nodes a poll can come tens of
// milliseconds apart (hundreds in a sanitizer build). Under half a second
// they are checked every 256 nodes.
constexpr int DEFAULT_POLL_MASK = 0xFFFF;
constexpr int FINE_POLL_MASK = 0x3FF;
constexpr int FINEST_POLL_MASK = 0xFF;
constexpr uint64_t SHORT_BUDGET_MS = 3000;
constexpr uint64_t SHORTEST_BUDGET_MS = 500;

int pollMask() {
  const int wanted = hardTimeLimit < SHORTEST_BUDGET_MS                ? FINEST_POLL_MASK
                     : nodeLimit || hardTimeLimit < SHORT_BUDGET_MS ? FINE_POLL_MASK
                                                                     : DEFAULT_POLL_MASK;
  return wanted & uciPollMaskCap;
}

// The reply after best that the principal variation expects, when the line
// has one and it is legal.
Move ponderReply(Move best, int side) {
  if (pvLength[0] < 2 || pvTable[0][0] != best) return 0;
  const Move reply = pvTable[0][1];
  makeMove(best, side);
  const int other = side ^ 1;
  generateMoves(checkersOf(board.kingSquare[other], other), other, 0, true, true);
  Move found = 0;
  for (int i = 0; i < moveListCount[0]; i++) {
    if (moveLists[0][i] == reply) found = reply;
  }
  unmakeMove(best, side);
  return found;
}

void printBestMove(Move best, Move reply) {
  char bestText[MOVE_TEXT_SIZE], replyText[MOVE_TEXT_SIZE];
  moveToText(best, bestText);
  if (reply) {
    moveToText(reply, replyText);
    std::printf("bestmove %s ponder %s\n", bestText, replyText);
  } else {
    std::printf("bestmove %s\n", bestText);
  }
}

int64_t lessOverhead(int ms) { return ms > uciMoveOverhead ? int64_t{ms} - uciMoveOverhead : 0; }

bool isGoKeyword(const char* w) {
  static const char* const keywords[] = {"wtime", "btime", "winc",     "binc",   "movestogo", "movetime",
                                         "depth", "nodes", "mate",     "infinite", "ponder",  "searchmoves"};
  for (const char* k : keywords)
    if (std::strcmp(w, k) == 0) return true;
  return false;
}

void printLine(const RootLine& line, int number, int ms) {
  char text[1024];
  const int value = line.value;
  const uint64_t nodes = totalNodeCount() + totalQnodeCount();
  int n = std::snprintf(text, sizeof(text), "info depth %d ", iterationDepth);
  if (thinksModern()) n += std::snprintf(text + n, sizeof(text) - n, "seldepth %d ", modernSelectiveDepth());
  if (uciMultiPv > 1) n += std::snprintf(text + n, sizeof(text) - n, "multipv %d ", number);
  // Mate scores are 32000 minus the plies to the mate; UCI counts moves.
  if (value >= MATE_SCORE - MAX_PLY)
    n += std::snprintf(text + n, sizeof(text) - n, "score mate %d", (MATE_SCORE - value + 1) / 2);
  else if (value <= MAX_PLY - MATE_SCORE)
    n += std::snprintf(text + n, sizeof(text) - n, "score mate -%d", (MATE_SCORE + value + 1) / 2);
  else
    n += std::snprintf(text + n, sizeof(text) - n, "score cp %d", value);
  n += std::snprintf(text + n, sizeof(text) - n, " nodes %llu nps %llu", static_cast<unsigned long long>(nodes),
                     static_cast<unsigned long long>(nodes * 1000 / static_cast<uint64_t>(ms > 0 ? ms : 1)));
  if (ms >= REPORT_AFTER_MS) {
    const int full = thinksModern() ? transpositionFullPermille() : hashFullPermille();
    n += std::snprintf(text + n, sizeof(text) - n, " hashfull %d", full);
  }
  n += std::snprintf(text + n, sizeof(text) - n, " time %d pv", ms);
  for (int i = 0; i < line.length && i < MAX_PLY; i++) {
    char move[MOVE_TEXT_SIZE];
    moveToText(line.pv[i], move);
    n += std::snprintf(text + n, sizeof(text) - n, " %s", move);
  }
  std::printf("%s\n", text);
}
}  // namespace

GoLimits parseGo(const char* args) {
  GoLimits g;
  char word[32];
  const char* p = args;
  bool smallest = false;
  bool inSearchMoves = false;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr) {
    int* number = nullptr;
    bool positive = false;  // a value below 1 asks for the smallest search
    if (inSearchMoves && !isGoKeyword(word)) {
      if (g.searchMoveCount == MAX_MOVES) {
        g.searchMovesCut = true;
        continue;
      }
      std::snprintf(g.searchMoves[g.searchMoveCount++], sizeof(g.searchMoves[0]), "%s", word);
      continue;
    }
    inSearchMoves = false;
    if (std::strcmp(word, "searchmoves") == 0) {
      inSearchMoves = true;
    } else if (std::strcmp(word, "wtime") == 0) {
      number = &g.time[WHITE];
      g.clockGiven[WHITE] = true;
    } else if (std::strcmp(word, "btime") == 0) {
      number = &g.time[BLACK];
      g.clockGiven[BLACK] = true;
    } else if (std::strcmp(word, "winc") == 0) {
      number = &g.increment[WHITE];
    } else if (std::strcmp(word, "binc") == 0) {
      number = &g.increment[BLACK];
    } else if (std::strcmp(word, "movestogo") == 0) {
      number = &g.movesToGo;
    } else if (std::strcmp(word, "movetime") == 0) {
      number = &g.moveTime;
      positive = true;
    } else if (std::strcmp(word, "depth") == 0) {
      number = &g.depth;
      positive = true;
    } else if (std::strcmp(word, "nodes") == 0) {
      number = &g.nodes;
      positive = true;
    } else if (std::strcmp(word, "infinite") == 0) {
      g.infinite = true;
    } else if (std::strcmp(word, "ponder") == 0) {
      g.ponder = true;
    }
    // Other words ("mate" and its argument) are skipped.
    if (number) {
      const char* after = readDecimal(p, number);
      if (after) p = after;
      if (after && positive && *number < 1) {
        *number = 0;
        smallest = true;
      }
    }
  }
  if (smallest) {
    g.depth = 1;
    g.nodes = 0;
  }
  return g;
}

// The time budget of xboard mode, in milliseconds: 32 moves to go without a
// control and the moves to the control plus one with one. "infinite" runs
// without a clock whatever else is given, and so does a search given only a
// depth, a node count or "ponder"; a bare "go" thinks on xboard mode's
// default clock.
int setGoLimits(const GoLimits& g, int side) {
  if (g.infinite) {
    softTimeLimit = hardTimeLimit = ~0ull;
  } else if (g.moveTime > 0) {
    const int64_t ms = lessOverhead(g.moveTime);
    softTimeLimit = hardTimeLimit = static_cast<uint64_t>(ms > 0 ? ms : 1);
  } else if (g.clockGiven[side]) {
    setTimeLimitsMs(lessOverhead(g.time[side]), g.movesToGo > 0 ? int64_t{g.movesToGo} + 1 : 32, g.increment[side]);
  } else if (g.depth > 0 || g.nodes > 0 || g.ponder) {
    softTimeLimit = hardTimeLimit = ~0ull;
  } else {
    setTimeLimits(engineClock, 32, 0);
  }
  return clampDepthLimit(g.depth > 0 ? g.depth : g.infinite || g.nodes > 0 ? MAX_PLY - 1 : DEFAULT_MAX_DEPTH);
}

void printUciInfoLine(int elapsedMs) {
  const int ms = elapsedMs > 0 ? elapsedMs : 0;
  for (int i = 0; i < rootLineCount; i++) printLine(rootLines[i], i + 1, ms);
}

void uciSearchInput() {
  if (nodeLimit && totalNodeCount() + totalQnodeCount() >= nodeLimit) searchAborted = 1;
  reportCurrentMove();
  readSearchInput();
}

void uciGo(const char* args) {
  GoLimits g = parseGo(args);
  const int side = board.sideToMove;
  const Bitboard checkers = checkersOf(board.kingSquare[side], side);
  startSearchInput(g.ponder, g.infinite);

  generateMoves(checkers, side, 0, true, true);
  const bool hasMove = moveListCount[0] > 0;
  // At the history's last ply no move fits the game any more, and a search
  // would run its plies past the history (as xboard mode, no move then).
  const bool searched = hasMove && gameHasRoom(board.moveClock);
  Move best = 0, reply = 0;
  static RootMoveSet rootSet;
  if (searched) {
    const int depthLimit = setGoLimits(g, side);
    nodeLimit = g.nodes > 0 ? static_cast<uint64_t>(g.nodes) : 0;
    pollIntervalMask = pollMask();
    readSearchMoves(g, side, rootSet);
    pondering = g.ponder;
    // Analysis shows the engine's own search, never a book move.
    const bool useBook = uciOwnBook && bookActive && !uciAnalyseMode && !g.infinite && rootSet.allowedCount == 0;
    // "movetime" is spent to the end, and an analysis shows the lines past a
    // mate found.
    deepenPastHalfTime = g.moveTime > 0;
    deepenPastMate = g.infinite;
    startCurrentMoveReports();
    const RootSearch search = searchRootMove(checkers, side, depthLimit, useBook, uciMultiPv, rootSet);
    stopCurrentMoveReports();
    deepenPastHalfTime = deepenPastMate = 0;
    if (search.bookMove) {
      best = pvTable[0][0];
      std::printf("info string book move\n");
    }
  } else if (hasMove) {
    std::printf("info string game too long: the history holds no more moves\n");
  } else {
    std::printf(checkers ? "info string no legal move: checkmate\n" : "info string no legal move: stalemate\n");
  }

  // A ponder or infinite search that has run out of depth still waits.
  waitForSearchRelease();
  pondering = 0;
  if (strengthLimited && searched && !uciSearchEnded()) waitForHumanPace();
  endSearchInput();
  nodeLimit = 0;
  pollIntervalMask = DEFAULT_POLL_MASK;

  if (!searched) {
    std::printf("bestmove 0000\n");
    return;
  }
  if (!best) {
    // A search stopped before any root move was done still plays one of the set.
    best = settledMove(checkers, side, rootSet);
    reply = ponderReply(best, side);
  }
  printBestMove(best, reply);
}
