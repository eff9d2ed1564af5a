// Fuzz entry of the FEN reader.
#include <cstring>

#include "board/fen.h"
#include "driver/settings.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"

namespace {
// Far longer than any field limit, so that over-long fields are reached.
constexpr size_t FEN_INPUT_MAX = 1024;
char fenText[FEN_INPUT_MAX];

// Planted in the whole key history before the read, so that an entry written by a refused text, or
// left uncleared by an accepted one, shows up.
constexpr uint64_t KEY_SENTINEL = 0x5A5A5A5A5A5A5A5Aull;
}  // namespace

int fuzzFenInput(const uint8_t* data, size_t size) {
  fuzzCheck(setBoardFromFen(startFen) != 0, "the start position is refused");
  for (uint64_t& key : keyHistory) key = KEY_SENTINEL;
  // Set beforehand so that a reader which switches the book off is caught, whether the text is
  // refused or accepted.
  bookActive = 1;
  const BoardState before = board;
  const int setupBefore = setupPlyIndex;

  const char* text = copyToBufferEnd(fenText, sizeof(fenText), data, size);
  if (!setBoardFromFen(text)) {
    fuzzCheck(sameBoard(board, before), "a refused FEN changed the board");
    fuzzCheck(bookActive == 1 && setupPlyIndex == setupBefore, "a refused FEN changed the game state");
    for (const uint64_t key : keyHistory) fuzzCheck(key == KEY_SENTINEL, "a refused FEN changed the key history");
    return 0;
  }

  fuzzCheck(bookActive == 1, "the board's FEN reader changed the book flag");
  checkBoardConsistent();
  // moveClock packs two counts: the ply index in the bits of HISTORY_MASK and the reversible plies
  // from bit 10 up. A clock of 3 * 1024 + 8 is ply 8 with three reversible plies.
  const int ply = board.moveClock & HISTORY_MASK;
  fuzzCheck((board.moveClock >> 10) <= 127, "reversible-ply counter beyond the history entry");
  fuzzCheck(setupPlyIndex == ply, "set-up ply index not the position's ply");
  for (int i = 0; i < ply; i++) fuzzCheck(keyHistory[i] == 0, "key history below the ply index not cleared");
  checkMoveTree(board.sideToMove, 2);
  return 0;
}
