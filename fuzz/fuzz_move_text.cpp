// Fuzz entry of the move-text parser, in positions chosen for what the text
// can name: castling both ways, promotions with and without capture, en
// passant, pieces told apart by file or rank, check, mate and stalemate.
#include "driver/move_text.h"
#include "board/fen.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "movegen/movegen.h"

namespace {
const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "1k6/8/8/1N3N2/8/1N3N2/8/1K1R3R w - - 0 1",
    "4k3/8/8/8/8/8/1p4p1/2N1K2R b K - 0 1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
};
constexpr int POSITION_COUNT = sizeof(positions) / sizeof(positions[0]);
constexpr int LIST_SLOT = 1;  // the parser itself generates into slot 0

// Longer than any input line the engine reads.
char moveText[512];
}  // namespace

int fuzzMoveTextInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzzCheck(setBoardFromFen(positions[data[0] % POSITION_COUNT]) != 0, "a fixed position is refused");
  const int colour = board.sideToMove;
  Move candidate = 0;
  if (data[1] & 1) {
    generateMoves(checkersOf(board.kingSquare[colour], colour), colour, LIST_SLOT, true, true);
    if (moveListCount[LIST_SLOT] > 0) candidate = moveLists[LIST_SLOT][(data[1] >> 1) % moveListCount[LIST_SLOT]];
  }
  const BoardState before = board;

  char* text = copyToBufferEnd(moveText, sizeof(moveText), data + 2, size - 2);
  const int move = moveFromText(text, colour, 0);
  fuzzCheck(sameBoard(board, before), "parsing a move text changed the board");
  if (move != NOT_A_MOVE && move != 0) fuzzCheck(isLegalMove(move, colour, LIST_SLOT), "parsed move is not legal");

  // Asking with a candidate applies the same test to one move: it must agree
  // with the search over all legal moves. A castling text was rewritten by
  // the first call; the rewritten text names the same king move.
  if (candidate) {
    const int answer = moveFromText(text, colour, candidate);
    fuzzCheck(sameBoard(board, before), "a candidate test changed the board");
    fuzzCheck((answer == NOT_A_MOVE) == (move == NOT_A_MOVE), "the candidate test reads the text differently");
    fuzzCheck(answer == NOT_A_MOVE || answer == 0 || answer == candidate, "the candidate test returned another move");
    fuzzCheck(answer != candidate || move > 0, "a fitting legal move was not found");
  }
  if (move > 0) {
    fuzzCheck(moveFromText(text, colour, move) == move, "the found move fails its own text as a candidate");
    printMove(move);
  }
  return 0;
}
