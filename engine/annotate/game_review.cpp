// Searching the positions of a game one by one, and the verdict on its moves.
#include "annotate/game_review.h"

#include <cstring>

#include "annotate/move_classes.h"
#include "board/board_state.h"
#include "board/fen.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "modern/deepen.h"
#include "search/hash_tables.h"
#include "search/poll.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/search_threads.h"
#include "search/think.h"

ReviewedPosition reviewedPositions[GAME_PLIES_MAX + 1];
ReviewedMove reviewedMoves[GAME_PLIES_MAX];
SideSummary reviewSummary[2];

namespace {
// The set-up of "position fen F" in a fresh engine.
void setUpCleanPosition(const char* fen) {
  setBoardFromFen(fen);
  recordSetupPosition();
  clearHashTables();
  clearModernTables();
  std::memset(killerMove, 0, sizeof(killerMove));
  std::memset(historyTable, 0, sizeof(historyTable));
  std::memset(pvTable, 0, sizeof(pvTable));
  std::memset(pvLength, 0, sizeof(pvLength));
}

// "go depth N" or "go movetime MS" with one line over every root move,
// nothing printed and no input read (standard input may be the games).
// Returns the depth limit.
int searchPosition(const ReviewLimits& limits, Bitboard checkers, int side) {
  postThinking = 0;
  inputPollEnabled = 0;
  searchInputHandler = nullptr;
  rootMoveStarted = nullptr;
  pondering = 0;
  int depthLimit;
  if (limits.moveTimeMs > 0) {
    softTimeLimit = hardTimeLimit = static_cast<uint64_t>(limits.moveTimeMs);
    // A short budget looks at the clock more often, as UCI's movetime does.
    pollIntervalMask = limits.moveTimeMs < 500 ? 0xFF : limits.moveTimeMs < 3000 ? 0x3FF : 0xFFFF;
    deepenPastHalfTime = 1;
    depthLimit = clampDepthLimit(MAX_PLY - 1);
  } else {
    softTimeLimit = hardTimeLimit = ~0ull;
    pollIntervalMask = 0xFFFF;
    deepenPastHalfTime = 0;
    depthLimit = clampDepthLimit(limits.depth);
  }
  deepenPastMate = 0;
  searchRootMove(checkers, side, depthLimit, false);
  deepenPastHalfTime = 0;
  pollIntervalMask = 0xFFFF;
  return depthLimit;
}

// The principal variation's moves while they are legal, with their SAN;
// the board is left as it was.
void takeLine(ReviewedPosition& p, const Move* line, int length) {
  p.lineLength = 0;
  if (length > REVIEW_LINE_MAX) length = REVIEW_LINE_MAX;
  for (int i = 0; i < length; i++) {
    const int side = board.sideToMove;
    generateMoves(checkersOf(board.kingSquare[side], side), side, 0, true, true);
    bool legal = false;
    for (int k = 0; k < moveListCount[0]; k++) legal |= moveLists[0][k] == line[i];
    if (!legal) break;
    moveToSan(line[i], p.lineSan[i]);
    p.line[p.lineLength++] = line[i];
    makeMove(line[i], side);
    board.sideToMove = side ^ 1;
  }
  for (int i = p.lineLength - 1; i >= 0; i--) {
    board.sideToMove ^= 1;
    unmakeMove(p.line[i], board.sideToMove);
  }
}

void reviewPosition(ReviewedPosition& p, const ReviewLimits& limits) {
  setUpCleanPosition(p.fen);
  const int side = board.sideToMove;
  const Bitboard checkers = checkersOf(board.kingSquare[side], side);
  generateMoves(checkers, side, 0, true, true);
  p.legalMoves = moveListCount[0];
  p.mated = p.legalMoves == 0 && checkers;
  p.value = p.mated ? -MATE_SCORE : 0;
  p.depth = 0;
  p.nodes = 0;
  p.lineLength = 0;
  if (p.legalMoves == 0) return;
  const int depthLimit = searchPosition(limits, checkers, side);
  p.nodes = totalNodeCount() + totalQnodeCount();
  // A deepening that ran to its limit stops with the depth one past it.
  p.depth = iterationDepth > depthLimit ? depthLimit : iterationDepth;
  if (rootLineCount > 0) {
    p.value = rootLines[0].value;
    takeLine(p, rootLines[0].pv, rootLines[0].length);
  }
  if (p.lineLength == 0) {
    // Stopped before a first line: the move the engine would play.
    const Move m = settledMove(checkers, side);
    takeLine(p, &m, 1);
  }
}
}  // namespace

int whiteView(int position, int value) {
  return std::strstr(reviewedPositions[position].fen, " b ") ? -value : value;
}

void reviewGame(const ReviewLimits& limits, void (*progress)(int position, int positions)) {
  const int count = pgnGame.moveCount;
  // The positions' FENs and the moves' SAN first, from the start position.
  setBoardFromFen(pgnGame.startFen);
  for (int i = 0; i <= count; i++) {
    positionToFen(reviewedPositions[i].fen);
    if (i == count) break;
    moveToSan(pgnGame.moves[i].move, reviewedMoves[i].san);
    makeMove(pgnGame.moves[i].move, board.sideToMove);
    board.sideToMove ^= 1;
  }
  const int savedPost = postThinking, savedPoll = inputPollEnabled;
  void (*const savedHandler)() = searchInputHandler;
  for (int i = 0; i <= count; i++) {
    if (progress) progress(i, count + 1);
    reviewPosition(reviewedPositions[i], limits);
  }
  postThinking = savedPost;
  inputPollEnabled = savedPoll;
  searchInputHandler = savedHandler;

  std::memset(reviewSummary, 0, sizeof(reviewSummary));
  for (int i = 0; i < count; i++) {
    const ReviewedPosition& before = reviewedPositions[i];
    const ReviewedPosition& after = reviewedPositions[i + 1];
    const bool best = before.legalMoves == 1 || (before.lineLength > 0 && before.line[0] == pgnGame.moves[i].move);
    const MoveJudgement j = judgeMove(before.value, -after.value, best, after.mated);
    reviewedMoves[i].loss = j.loss;
    reviewedMoves[i].moveClass = j.moveClass;
    SideSummary& s = reviewSummary[std::strstr(before.fen, " b ") ? BLACK : WHITE];
    s.moves++;
    s.marks[j.moveClass]++;
    s.lossSum += j.loss;
  }
}
