// UCI "go": the limits of the command mapped onto the engine's own time
// budget (the clock in centiseconds, the moves it has to last for, the
// increment in whole seconds, as "time", "level" and "st" give them in xboard
// mode), then the same book choice and iterative deepening, "info" lines per
// iteration and "bestmove". While the search runs, the poll hands every
// waiting line to uciSearchInput: "isready" is answered at once, "stop" and
// "quit" end the search, "ponderhit" turns a ponder search into the timed one
// without restarting it; commands for the loop end the search and wait.
// "searchmoves" restricts the root, the MultiPV option sets the lines per
// iteration, and a search past a second reports the root move it is on and
// how full the hash tables are.
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/book.h"
#include "driver/number_text.h"
#include "driver/settings.h"
#include "driver/uci.h"
#include "driver/move_text.h"
#include "movegen/movegen.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "search/hash_tables.h"
#include "search/poll.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/strength.h"
#include "search/think.h"

namespace {
char searchLine[UCI_LINE_SIZE];
int ponderSearch = 0;   // "go ponder" and no "ponderhit" yet
int infiniteSearch = 0; // "go infinite": bestmove only after "stop"
int searchEnded = 0;    // stop, quit, end of input or a command for the loop arrived
uint64_t nodeLimit = 0; // 0 = none

constexpr int NODE_LIMIT_POLL_MASK = 0x3FF;  // a node limit is checked every 1,024 nodes
constexpr int DEFAULT_POLL_MASK = 0xFFFF;

// Short searches stay quiet; longer ones say which root move they are on, a
// few times a second at most.
constexpr int64_t REPORT_AFTER_MS = 1000;
constexpr int64_t CURRENT_MOVE_GAP_MS = 250;
Move currentRootMove = 0;
int currentRootNumber = 0;
int currentRootSerial = 0;   // counts the root moves started in this search
int reportedRootSerial = 0;  // the last one reported
int64_t lastCurrentMoveMs = 0;

void reportCurrentMove() {
  if (currentRootSerial == reportedRootSerial) return;
  const int64_t now = wallClockMs();
  if (now - searchStartMs < REPORT_AFTER_MS || now - lastCurrentMoveMs < CURRENT_MOVE_GAP_MS) return;
  char text[6];
  uciMoveText(currentRootMove, text);
  std::printf("info currmove %s currmovenumber %d\n", text, currentRootNumber);
  reportedRootSerial = currentRootSerial;
  lastCurrentMoveMs = now;
}

// A root move just started: reported now if the rate allows, else by a later
// poll while it is still being searched.
void rootMoveBegins(Move move, int number) {
  currentRootMove = move;
  currentRootNumber = number;
  currentRootSerial++;
  reportCurrentMove();
}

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
  // The words after "searchmoves", up to the next keyword.
  int searchMoveCount = 0;
  char searchMoves[MAX_MOVES][32];
  bool searchMovesCut = false;  // more words than the list holds
};

bool isGoKeyword(const char* w) {
  static const char* const keywords[] = {"wtime",    "btime",    "winc",   "binc",        "movestogo", "movetime",
                                         "depth",    "nodes",    "mate",   "infinite",    "ponder",    "searchmoves"};
  for (const char* k : keywords)
    if (std::strcmp(w, k) == 0) return true;
  return false;
}

GoLimits parseGo(const char* args) {
  GoLimits g;
  char word[32];
  const char* p = args;
  bool inSearchMoves = false;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr) {
    int* number = nullptr;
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
    } else if (std::strcmp(word, "depth") == 0) {
      number = &g.depth;
    } else if (std::strcmp(word, "nodes") == 0) {
      number = &g.nodes;
    } else if (std::strcmp(word, "infinite") == 0) {
      g.infinite = true;
    } else if (std::strcmp(word, "ponder") == 0) {
      g.ponder = true;
    }
    // Other words ("mate" and its argument) are skipped.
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
bool looksLikeMove(const char* w) {
  const size_t n = std::strlen(w);
  return (n == 4 || (n == 5 && std::strchr("qrbn", w[4]))) && w[0] >= 'a' && w[0] <= 'h' && w[1] >= '1' &&
         w[1] <= '8' && w[2] >= 'a' && w[2] <= 'h' && w[3] >= '1' && w[3] <= '8';
}

// The legal moves among the "searchmoves" words, each once; the others are
// named in an info string and ignored. No legal move at all leaves the root
// unrestricted. Overwrites the ply-0 move list.
void readSearchMoves(GoLimits& g, int side, RootMoveSet& set) {
  set.allowedCount = 0;
  set.excludedCount = 0;
  for (int i = 0; i < g.searchMoveCount; i++) {
    char* w = g.searchMoves[i];
    const Move m = looksLikeMove(w) ? moveFromText(w, side, 0) : 0;
    if (m <= 0) {
      std::printf("info string searchmoves: %s is no legal move, ignored\n", g.searchMoves[i]);
      continue;
    }
    bool known = false;
    for (int j = 0; j < set.allowedCount; j++) known = known || set.allowed[j] == m;
    if (!known) set.allowed[set.allowedCount++] = m;
  }
  if (g.searchMovesCut) std::printf("info string searchmoves: more moves than a position has, the rest ignored\n");
  if (g.searchMoveCount > 0 && set.allowedCount == 0)
    std::printf("info string searchmoves: no legal move given, every move searched\n");
}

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

namespace {
void printLine(const RootLine& line, int number, int ms) {
  char text[1024];
  const int value = line.value;
  const uint64_t nodes = nodeCount + qnodeCount;
  int n = std::snprintf(text, sizeof(text), "info depth %d ", iterationDepth);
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
  if (ms >= REPORT_AFTER_MS) n += std::snprintf(text + n, sizeof(text) - n, " hashfull %d", hashFullPermille());
  n += std::snprintf(text + n, sizeof(text) - n, " time %d pv", ms);
  for (int i = 0; i < line.length && i < MAX_PLY; i++) {
    char move[6];
    uciMoveText(line.pv[i], move);
    n += std::snprintf(text + n, sizeof(text) - n, " %s", move);
  }
  std::printf("%s\n", text);
}
}  // namespace

void printUciInfoLine(int elapsedMs) {
  const int ms = elapsedMs > 0 ? elapsedMs : 0;
  for (int i = 0; i < rootLineCount; i++) printLine(rootLines[i], i + 1, ms);
}

void uciSearchInput() {
  if (nodeLimit && nodeCount + qnodeCount >= nodeLimit) searchAborted = 1;
  reportCurrentMove();
  if (inputWaiting() == 0) return;
  if (readSearchLine()) {
    searchEnded = 1;
    searchAborted = 1;
    ponderSearch = 0;
    pondering = 0;
  }
}

void uciGo(const char* args) {
  GoLimits g = parseGo(args);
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
    static RootMoveSet rootSet;
    readSearchMoves(g, side, rootSet);
    pondering = g.ponder;
    startThinkClock();
    // Analysis shows the engine's own search, never a book move.
    if (uciOwnBook && bookActive && !uciAnalyseMode && !g.infinite && rootSet.allowedCount == 0)
      best = chooseBookMove(side);
    if (best) {
      std::printf("info string book move\n");
    } else {
      currentRootSerial = reportedRootSerial = 0;
      lastCurrentMoveMs = searchStartMs;
      rootMoveStarted = rootMoveBegins;
      if (strengthLimited) deepenAtLevel(checkers, side, depthLimit);
      else deepen(checkers, side, depthLimit, uciMultiPv, rootSet);
      rootMoveStarted = nullptr;
      // Stopped before any root move was done: still a move of the set.
      if (rootLineCount == 0 && rootSet.allowedCount > 0) {
        pvTable[0][0] = rootSet.allowed[0];
        pvTable[0][1] = 0;
      }
    }
  } else {
    std::printf(checkers ? "info string no legal move: checkmate\n" : "info string no legal move: stalemate\n");
  }

  // A ponder or infinite search that has run out of depth still waits:
  // "bestmove" comes only after "ponderhit" or "stop".
  while (!searchEnded && (ponderSearch || infiniteSearch)) searchEnded = readSearchLine();
  pondering = 0;
  if (strengthLimited && hasMove && !searchEnded) waitForHumanPace();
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
