// UCI "go": the limits of the command mapped onto the engine's own time
// budget (the clock in centiseconds, the moves it has to last for, the
// increment in whole seconds, as "time", "level" and "st" give them in xboard
// mode), then the same book choice and iterative deepening, "info" lines per
// iteration and "bestmove". While the search runs, the poll hands every
// waiting line to uciSearchInput: "isready" is answered at once, "stop" and
// "quit" end the search, "ponderhit" turns a ponder search into the timed one
// without restarting it; commands for the loop end the search and wait.
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/book.h"
#include "driver/number_text.h"
#include "driver/settings.h"
#include "driver/uci.h"
#include "movegen/movegen.h"
#include "platform/input.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/search_tables.h"
#include "search/think.h"

namespace {
char searchLine[UCI_LINE_SIZE];
int ponderSearch = 0;   // "go ponder" and no "ponderhit" yet
int infiniteSearch = 0; // "go infinite": bestmove only after "stop"
int searchEnded = 0;    // stop, quit, end of input or a command for the loop arrived
uint64_t nodeLimit = 0; // 0 = none

constexpr int NODE_LIMIT_POLL_MASK = 0x3FF;  // a node limit is checked every 1,024 nodes
constexpr int DEFAULT_POLL_MASK = 0xFFFF;

// A line that arrived during a search, or while a ponder or infinite search
// waits for its release. Returns 1 when the search is to end.
int handleSearchLine(const char* text) {
  char word[32];
  const char* p = text;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr) {
    if (std::strcmp(word, "isready") == 0) {
      std::printf("readyok\n");
      return 0;
    }
    if (std::strcmp(word, "ponderhit") == 0) {
      // The expected move was played: from now on the time limits, set at
      // the start of the ponder search and counted from it, apply.
      if (ponderSearch) {
        ponderSearch = 0;
        pondering = 0;
      }
      return 0;
    }
    if (std::strcmp(word, "stop") == 0) return 1;
    if (std::strcmp(word, "quit") == 0) {
      uciQuitRequested = 1;
      return 1;
    }
    if (std::strcmp(word, "uci") == 0 || std::strcmp(word, "ucinewgame") == 0 || std::strcmp(word, "position") == 0 ||
        std::strcmp(word, "go") == 0 || std::strcmp(word, "setoption") == 0) {
      // Not meant to come during a search: end it, then carry the line out.
      std::memcpy(uciPendingLine, text, sizeof(uciPendingLine));
      return 1;
    }
    if (std::strcmp(word, "debug") == 0 || std::strcmp(word, "register") == 0) return 0;
  }
  return 0;
}

// Reads one line and acts on it; 1 when the search is to end.
int readSearchLine() {
  if (!uciReadLine(searchLine)) {
    uciQuitRequested = 1;  // end of input: finish as on "quit"
    return 1;
  }
  return handleSearchLine(searchLine);
}

// The reply after best that the principal variation expects, when it is legal.
Move ponderReply(Move best, int side) {
  const Move reply = pvTable[0][1];
  if (reply == 0 || pvTable[0][0] != best) return 0;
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

struct GoLimits {
  int time[2] = {0, 0};
  int increment[2] = {0, 0};
  bool clockGiven[2] = {false, false};
  int movesToGo = 0;
  int moveTime = 0;
  int depth = 0;
  int nodes = 0;
  bool infinite = false;
  bool ponder = false;
};

GoLimits parseGo(const char* args) {
  GoLimits g;
  char word[32];
  const char* p = args;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr) {
    int* number = nullptr;
    if (std::strcmp(word, "wtime") == 0) {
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
    } else if (std::strcmp(word, "depth") == 0) {
      number = &g.depth;
    } else if (std::strcmp(word, "nodes") == 0) {
      number = &g.nodes;
    } else if (std::strcmp(word, "infinite") == 0) {
      g.infinite = true;
    } else if (std::strcmp(word, "ponder") == 0) {
      g.ponder = true;
    }
    // Other words ("searchmoves", "mate" and their arguments) are skipped.
    if (number) {
      const char* after = readDecimal(p, number);
      if (after) p = after;
    }
  }
  return g;
}

// The time budget of xboard mode: the clock in centiseconds, 32 moves to go
// without a control and the moves to the control plus one with one, the
// increment in whole seconds; "movetime" fixes both limits as "st" does, in
// milliseconds. Only a depth, a node count or "infinite" searches without a
// clock; a bare "go" thinks on xboard mode's default clock.
void setLimits(const GoLimits& g, int side) {
  if (g.moveTime > 0) {
    softTimeLimit = hardTimeLimit = static_cast<uint64_t>(g.moveTime);
  } else if (g.clockGiven[side]) {
    setTimeLimits(g.time[side] / 10, g.movesToGo > 0 ? int64_t{g.movesToGo} + 1 : 32, g.increment[side] / 1000);
  } else if (g.depth > 0 || g.nodes > 0 || g.infinite || g.ponder) {
    softTimeLimit = hardTimeLimit = ~0ull;
  } else {
    setTimeLimits(engineClock, 32, 0);
  }
}
}  // namespace

void uciMoveText(Move move, char* text) {
  text[0] = static_cast<char>('a' + (moveFrom(move) & 7));
  text[1] = static_cast<char>('1' + (moveFrom(move) >> 3));
  text[2] = static_cast<char>('a' + (moveTo(move) & 7));
  text[3] = static_cast<char>('1' + (moveTo(move) >> 3));
  text[4] = movePromotion(move) ? static_cast<char>(pieceLetters[movePromotion(move)] + 32) : 0;
  text[5] = 0;
}

void printUciInfoLine(int elapsedMs) {
  char text[1024];
  const int value = iterationValue[iterationDepth];
  const uint64_t nodes = totalNodeCount() + totalQnodeCount();
  const int ms = elapsedMs > 0 ? elapsedMs : 0;
  int n = std::snprintf(text, sizeof(text), "info depth %d ", iterationDepth);
  // Mate scores are 32000 minus the plies to the mate; UCI counts moves.
  if (value >= MATE_SCORE - MAX_PLY)
    n += std::snprintf(text + n, sizeof(text) - n, "score mate %d", (MATE_SCORE - value + 1) / 2);
  else if (value <= MAX_PLY - MATE_SCORE)
    n += std::snprintf(text + n, sizeof(text) - n, "score mate -%d", (MATE_SCORE + value + 1) / 2);
  else
    n += std::snprintf(text + n, sizeof(text) - n, "score cp %d", value);
  n += std::snprintf(text + n, sizeof(text) - n, " nodes %llu nps %llu time %d pv",
                     static_cast<unsigned long long>(nodes),
                     static_cast<unsigned long long>(nodes * 1000 / static_cast<uint64_t>(ms > 0 ? ms : 1)), ms);
  for (int i = 0; i < pvLength[0] && i < MAX_PLY; i++) {
    char move[6];
    uciMoveText(pvTable[0][i], move);
    n += std::snprintf(text + n, sizeof(text) - n, " %s", move);
  }
  std::printf("%s\n", text);
}

void uciSearchInput() {
  if (nodeLimit && totalNodeCount() + totalQnodeCount() >= nodeLimit) searchAborted = 1;
  if (inputWaiting() == 0) return;
  if (readSearchLine()) {
    searchEnded = 1;
    searchAborted = 1;
    ponderSearch = 0;
    pondering = 0;
  }
}

void uciGo(const char* args) {
  const GoLimits g = parseGo(args);
  const int side = board.sideToMove;
  const Bitboard checkers = checkersOf(board.kingSquare[side], side);
  ponderSearch = g.ponder;
  infiniteSearch = g.infinite;
  searchEnded = 0;

  generateMoves(checkers, side, 0, true, true);
  const bool hasMove = moveListCount[0] > 0;
  Move best = 0, reply = 0;
  if (hasMove) {
    const int depthLimit = clampDepthLimit(g.depth > 0 ? g.depth
                                           : g.infinite || g.nodes > 0 ? MAX_PLY - 1
                                                                       : DEFAULT_MAX_DEPTH);
    setLimits(g, side);
    nodeLimit = g.nodes > 0 ? static_cast<uint64_t>(g.nodes) : 0;
    pollIntervalMask = nodeLimit ? NODE_LIMIT_POLL_MASK : DEFAULT_POLL_MASK;
    pondering = g.ponder;
    startThinkClock();
    if (uciOwnBook && bookActive) best = chooseBookMove(side);
    if (best) std::printf("info string book move\n");
    else deepen(checkers, side, depthLimit);
  } else {
    std::printf(checkers ? "info string no legal move: checkmate\n" : "info string no legal move: stalemate\n");
  }

  // A ponder or infinite search that has run out of depth still waits:
  // "bestmove" comes only after "ponderhit" or "stop".
  while (!searchEnded && (ponderSearch || infiniteSearch)) searchEnded = readSearchLine();
  pondering = 0;
  ponderSearch = infiniteSearch = 0;
  nodeLimit = 0;
  pollIntervalMask = DEFAULT_POLL_MASK;

  if (!hasMove) {
    std::printf("bestmove 0000\n");
    return;
  }
  if (!best) {
    best = settledMove(checkers, side);
    reply = ponderReply(best, side);
  }
  char bestText[6], replyText[6];
  uciMoveText(best, bestText);
  if (reply) {
    uciMoveText(reply, replyText);
    std::printf("bestmove %s ponder %s\n", bestText, replyText);
  } else {
    std::printf("bestmove %s\n", bestText);
  }
}
