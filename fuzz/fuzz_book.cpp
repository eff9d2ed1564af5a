// Fuzz entry of the opening-book reader: the input is the book file, handed
// to the reader as an in-memory file. After loading, the book is checked,
// then played out as the engine would, choosing and narrowing for both sides.
#include <cstdlib>

#include "board/fen.h"
#include "driver/book.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "movegen/movegen.h"

namespace {
constexpr int BOOK_FILE = 1;
constexpr int LIST_SLOT = 1;

// Every stored row of a game in the book replays as legal moves from the
// start position and ends with a 0 within the row.
void checkStoredLines() {
  for (int g = 0; g < BOOK_GAMES; g++) {
    if (bookGameSide[g] == BOOK_NO_GAME) continue;
    fuzzCheck(setBoardFromFen(startFen) != 0, "the start position is refused");
    fuzzCheck(bookMoves[g][0] != 0, "a book game without a first move");
    int ply = 0;
    for (; ply < BOOK_PLIES && bookMoves[g][ply] != 0; ply++) {
      const int side = board.sideToMove;
      fuzzCheck(isLegalMove(bookMoves[g][ply], side, LIST_SLOT), "a stored book move is not legal");
      makeMove(bookMoves[g][ply], side);
      board.sideToMove = side ^ 1;
    }
    fuzzCheck(ply < BOOK_PLIES, "a book row without its end mark");
  }
}
}  // namespace

int fuzzBookInput(const uint8_t* data, size_t size) {
  const char* path = writeScratchFile(BOOK_FILE, data, size);
  pondering = 0;
  engineSide = -1;
  maxDepth = 5;
  loadOpeningBook(path);

  fuzzCheck(engineSide == BLACK && maxDepth == DEFAULT_MAX_DEPTH, "loading leaves the wrong settings");
  const int active = bookActive;
  const BoardState loaded = board;
  fuzzCheck(setBoardFromFen(startFen) != 0 && sameBoard(board, loaded), "loading does not leave the start position");
  int counted[2] = {0, 0};
  for (int g = 0; g < BOOK_GAMES; g++) {
    const int side = bookGameSide[g];
    fuzzCheck(side == WHITE || side == BLACK || side == BOOK_NO_GAME, "a book marker out of range");
    if (side != BOOK_NO_GAME) counted[side]++;
  }
  fuzzCheck(counted[WHITE] == bookGameCount[WHITE] && counted[BLACK] == bookGameCount[BLACK],
            "book counts differ from the markers");
  fuzzCheck(active == (counted[WHITE] + counted[BLACK] > 0), "book switched on without games, or off with some");
  checkStoredLines();

  // Back to the state the load left, then the engine's use of the book: a
  // fixed seed keeps the choice reproducible.
  setBoardFromFen(startFen);
  recordSetupPosition();
  bookActive = active;
  std::srand(1);
  for (int ply = 0; ply < BOOK_PLIES && bookActive; ply++) {
    const int side = board.sideToMove;
    const Move move = chooseBookMove(side);
    if (!move) break;
    fuzzCheck(isLegalMove(move, side, LIST_SLOT), "the book chose an illegal move");
    if (playMoveAtRoot(move) > 0) break;
    checkBoardConsistent();
    for (int g = 0; g < BOOK_GAMES; g++) {
      const int marker = bookGameSide[g];
      if (marker == BOOK_NO_GAME) continue;
      fuzzCheck(ply + 1 < BOOK_PLIES && bookMoves[g][ply + 1] != 0, "narrowing kept a game that has ended");
      fuzzCheck(bookMoves[g][ply] == move, "narrowing kept a game that left the line");
    }
  }
  return 0;
}
