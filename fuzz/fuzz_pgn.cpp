// Fuzz entry of the PGN reader of quorvane annotate: the input as a PGN
// file. Every game read must hold only legal moves from its start position
// and a text within the input; a refused game must name a line of it; and a
// short game, reviewed at depth 1 and written annotated, must read back as
// one game with the same moves.
#include <cstring>

#include "annotate/game_review.h"
#include "annotate/pgn_reader.h"
#include "annotate/pgn_writer.h"
#include "board/fen.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "search/hash_tables.h"

namespace {
constexpr int LIST_SLOT = 1;
constexpr int REVIEWED_PLIES = 24;  // a review at depth 1 per position stays quick

Move readMoves[GAME_PLIES_MAX];
char annotatedCopy[ANNOTATED_TEXT_MAX];

void checkMovesReplay() {
  fuzzCheck(setBoardFromFen(pgnGame.startFen) != 0, "a game's start position is refused");
  for (int i = 0; i < pgnGame.moveCount; i++) {
    const int side = board.sideToMove;
    fuzzCheck(isLegalMove(pgnGame.moves[i].move, side, LIST_SLOT), "a move read is not legal");
    makeMove(pgnGame.moves[i].move, side);
    board.sideToMove = side ^ 1;
  }
}

void checkRoundTrip() {
  const int count = pgnGame.moveCount;
  for (int i = 0; i < count; i++) readMoves[i] = pgnGame.moves[i].move;
  ReviewLimits limits;
  limits.depth = 1;
  reviewGame(limits, nullptr);
  if (!writeAnnotatedGame("Fuzz")) return;
  const int length = annotatedLength;
  std::memcpy(annotatedCopy, annotatedText, static_cast<size_t>(length));
  PgnInput again;
  again.text = annotatedCopy;
  again.length = static_cast<size_t>(length);
  fuzzCheck(readPgnGame(again), "an annotated game reads as no game");
  fuzzCheck(!pgnGame.failed, "an annotated game cannot be read again");
  fuzzCheck(pgnGame.moveCount == count, "an annotated game reads back with other moves");
  for (int i = 0; i < count; i++) fuzzCheck(pgnGame.moves[i].move == readMoves[i], "an annotated move reads back as another");
  fuzzCheck(!readPgnGame(again), "an annotated game reads as more than one");
}
}  // namespace

int fuzzPgnInput(const uint8_t* data, size_t size) {
  // Each reviewed position clears the tables: small ones keep that quick.
  const int megabytes = hashMegabytes;
  resizeHashTables(MIN_HASH_MB);
  PgnInput in;
  in.text = reinterpret_cast<const char*>(data);
  in.length = size;
  int lines = 1;
  for (size_t i = 0; i < size; i++) lines += data[i] == '\n';
  int games = 0;
  while (readPgnGame(in)) {
    fuzzCheck(++games <= static_cast<int>(size), "more games than bytes");
    fuzzCheck(pgnGame.textLength <= static_cast<int>(size), "a game's text longer than the input");
    if (pgnGame.failed) {
      fuzzCheck(pgnGame.error[0] != 0, "a refused game without a reason");
      fuzzCheck(pgnGame.errorLine >= 1 && pgnGame.errorLine <= lines, "a refused game names a line outside the input");
      continue;
    }
    checkMovesReplay();
    if (pgnGame.moveCount <= REVIEWED_PLIES) checkRoundTrip();
  }
  resizeHashTables(megabytes);
  return 0;
}
