// Root move execution and game result lines; pondering set-up.
#include "driver/root_moves.h"

#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/command_loop.h"
#include "driver/book.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/search_tables.h"

namespace {
// Whether the result of the game at its last ply has been printed: by the move
// that reached it, or once when the engine was asked to move there.
bool lastPlyAnnounced = false;
}  // namespace

int announceNoLegalMove(bool inCheck) {
  if (inCheck) {
    std::printf(board.sideToMove == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    return WHITE_MATED + board.sideToMove;
  }
  std::printf("1/2-1/2 {Stalemate}\n");
  return STALEMATE;
}

int playMoveAtRoot(Move move, bool quiet) {
  // Callers never play past the last ply; if one did, refuse rather than
  // let the ply index run into the reversible-ply counter.
  if (!gameHasRoom(board.moveClock)) return pondering || quiet ? 1 : GAME_TOO_LONG;

  const int ply = board.moveClock & HISTORY_MASK;
  makeMove(move, board.sideToMove);
  board.sideToMove ^= 1;
  if (bookActive) narrowBook(ply, move);

  const int side = board.sideToMove;
  const uint64_t key = positionKey(side);
  keyHistory[board.moveClock & HISTORY_MASK] = key;
  std::memmove(killerMove, killerMove + 1, sizeof(killerMove[0]) * (KILLER_SLOTS - 1));
  std::memset(historyTable, 0, sizeof(historyTable));

  const Bitboard checkers = checkersOf(board.kingSquare[side], side);
  generateMoves(checkers, side, 0, true, true);
  const bool noReply = moveListCount[0] == 0;

  if (pondering || quiet) return noReply || !gameHasRoom(board.moveClock) ? 1 : 0;

  if (!gameHasRoom(board.moveClock)) lastPlyAnnounced = true;
  if (noReply) return announceNoLegalMove(checkers != 0);
  switch (drawByRule(key, 2)) {
    case 1:
      std::printf("1/2-1/2 {Draw by Repetition}\n");
      return DRAW_BY_REPETITION;
    case 2:
      std::printf("1/2-1/2 {Draw by Fifty Move Rule}\n");
      return DRAW_BY_FIFTY_MOVES;
    case 3:
      // The search scores every such ending as a draw, but only a dead
      // position ends the game: a front end scores any other claim as lost.
      if (!deadPosition()) break;
      std::printf("1/2-1/2 {Insufficient material}\n");
      return DRAW_BY_MATERIAL;
    default:
      break;
  }
  if (!gameHasRoom(board.moveClock)) {
    std::printf("1/2-1/2 {Game too long}\n");
    return GAME_TOO_LONG;
  }
  return GAME_GOES_ON;
}

Move findLegalPvMove(int colour, int index) {
  generateMoves(checkersOf(board.kingSquare[colour], colour), colour, 0, true, true);
  const Move wanted = pvTable[0][index & (MAX_PLY - 1)];
  for (int i = 0; i < moveListCount[0]; i++) {
    if (moveLists[0][i] == wanted) return wanted;
  }
  return 0;
}

int ponderHint() {
  if (!gameHasRoom(board.moveClock)) return -1;
  ponderMove = findLegalPvMove(board.sideToMove, 1);
  if (ponderMove) {
    pondering = 1;
    if (playMoveAtRoot(ponderMove) != 0) {
      pondering = 0;
      takeBackLastMove();
      ponderMove = 0;
    }
  }
  return pondering ? 0 : -1;
}

void recordSetupPosition() {
  keyHistory[board.moveClock & HISTORY_MASK] = positionKey(board.sideToMove);
  lastPlyAnnounced = false;
}

int announceLastPly() {
  if (lastPlyAnnounced) return RESULT_NONE;
  lastPlyAnnounced = true;
  const int side = board.sideToMove;
  const Bitboard checkers = checkersOf(board.kingSquare[side], side);
  generateMoves(checkers, side, 0, true, true);
  if (moveListCount[0] == 0) return announceNoLegalMove(checkers != 0);
  std::printf("1/2-1/2 {Game too long}\n");
  return GAME_TOO_LONG;
}

int setUpGamePosition(const char* fen) {
  if (!setBoardFromFen(fen)) return 0;
  bookActive = 0;
  recordSetupPosition();
  return 1;
}
