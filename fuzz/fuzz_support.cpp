// Helpers shared by the fuzzers' per-input entry code (see fuzz_support.h).
#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/book.h"
#include "movegen/movegen.h"
#include "search/hash_tables.h"
#include "search/search_tables.h"
#include "search/search_threads.h"
#include "search/strength.h"

namespace {
// The move-tree walk keeps to its own list slots, clear of the search's
// low slots and of perft's high ones.
constexpr int TREE_SLOT = 40;
// walkTree uses list slot TREE_SLOT + depth, so with this cap it touches slots 41 to 43 and no
// others.
constexpr int TREE_DEPTH_MAX = 3;

// -1 marks a slot whose memory file is not created yet. A further slot needs its own -1 here,
// since a default 0 would pass for an open descriptor.
int scratchFd[SCRATCH_FILES] = {-1, -1};
char scratchPath[SCRATCH_FILES][40];

// The key is the XOR of one number per piece, so the order of the loops does not matter. The kings
// count in the key but not in material, which is white's sum minus black's.
uint64_t recomputedPieceKey(int& material) {
  uint64_t key = 0;
  material = 0;
  for (int colour = WHITE; colour <= BLACK; colour++) {
    for (int type = PAWN; type <= QUEEN; type++) {
      Bitboard pieces = board.byType[type] & board.byColor[colour];
      while (pieces) {
        const int sq = popLowBit(&pieces);
        key ^= zobristKeys[pieceKeyIndex(colour, type, sq)];
        if (type != KING) material += colour == WHITE ? pieceValue[type] : -pieceValue[type];
      }
    }
  }
  return key;
}

// True when no piece stands strictly between from and to, which lie on one
// rank, file or diagonal.
bool pathClear(int from, int to) {
  // The low three bits of a square are its file and the rest its rank. From 0 to 27 both
  // differences are 3, the step is 9, and squares 9 and 18 are tested. Off a common line the loop
  // could step past to without meeting it.
  const int df = (to & 7) - (from & 7), dr = (to >> 3) - (from >> 3);
  const int step = (dr > 0 ? 8 : dr < 0 ? -8 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0);
  for (int sq = from + step; sq != to; sq += step) {
    if ((board.byColor[WHITE] | board.byColor[BLACK]) & bitOf[sq]) return false;
  }
  return true;
}

// The piece's own way of moving, worked out from file and rank steps (not
// from the engine's attack tables). Castling is checked on its own.
bool movesLikeItsPiece(int piece, int from, int to, int colour) {
  const int df = (to & 7) - (from & 7), dr = (to >> 3) - (from >> 3);
  const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
  // Straight means that exactly one of the two differences is zero, so a move that stays on its
  // square is neither straight nor diagonal.
  const bool straight = (df == 0) != (dr == 0), diagonal = adf == adr && adf != 0;
  switch (piece) {
    case PAWN: {
      const int forward = colour == WHITE ? 1 : -1;
      const Bitboard occupiedSquares = board.byColor[WHITE] | board.byColor[BLACK];
      if (adf == 1) return dr == forward;  // captures, checked against the target elsewhere
      // A pawn that keeps its file must land on an empty square, so it can never capture straight
      // ahead.
      if (df != 0 || (occupiedSquares & bitOf[to])) return false;
      if (dr == forward) return true;
      // For a white pawn from 12 to 28, dr is 2, the origin is on rank index 1, and pathClear
      // tests square 20.
      return dr == 2 * forward && (from >> 3) == (colour == WHITE ? 1 : 6) && pathClear(from, to);
    }
    case KNIGHT: return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
    case KING: return adf <= 1 && adr <= 1;
    case BISHOP: return diagonal && pathClear(from, to);
    case ROOK: return straight && pathClear(from, to);
    case QUEEN: return (straight || diagonal) && pathClear(from, to);
    default: return false;
  }
}

// What a generated move claims must match the board it was generated on.
void checkMoveFitsBoard(Move m, int colour) {
  fuzzCheck((m & ~MOVE_MASK) == 0 && m != 0, "move word out of range");
  const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m), captured = moveCaptured(m);
  fuzzCheck(moveColor(m) == colour, "move of the wrong colour");
  fuzzCheck(from != to, "move to its own square");
  fuzzCheck((board.byColor[colour] & board.byType[piece] & bitOf[from]) != 0, "moving piece not on its origin");
  fuzzCheck((board.byColor[colour] & bitOf[to]) == 0, "move onto an own piece");
  // This case comes before the general capture because EP_MARKER is not zero either, and the
  // target test there would fail: byType[EP_MARKER] holds no pieces.
  if (captured == EP_MARKER) {
    fuzzCheck(piece == PAWN && (board.boardFlags & EP_MASK) == to, "en passant off the en-passant square");
  } else if (captured) {
    fuzzCheck(captured != KING, "move captures a king");
    fuzzCheck((board.byColor[colour ^ 1] & board.byType[captured] & bitOf[to]) != 0, "captured type not on target");
  } else {
    fuzzCheck((board.byColor[colour ^ 1] & bitOf[to]) == 0, "capture without captured type");
  }
  // An ordinary king step changes the square number by 1, 7, 8 or 9, so a difference of 2 is
  // castling. movesLikeItsPiece would refuse it, as it allows a king one file at most.
  if (piece == KING && (to - from == 2 || from - to == 2)) {
    // Castling: the right is held, the king is not in check and does not
    // pass an attacked square, the path to the rook is empty.
    const int home = colour == WHITE ? 4 : 60;
    const bool kingSide = to > from;
    // The shift by colour turns a white right into the matching black one.
    const int right = (kingSide ? CASTLE_WK : CASTLE_WQ) << colour;
    // This gives rook squares 7 and 0 for white, 63 and 56 for black.
    const int rook = kingSide ? home + 3 : home - 4;
    fuzzCheck(from == home && (board.boardFlags & right) != 0, "castling without the right");
    fuzzCheck((board.byColor[colour] & board.byType[ROOK] & bitOf[rook]) != 0, "castling without the rook");
    const Bitboard occupiedSquares = board.byColor[WHITE] | board.byColor[BLACK];
    // Runs over the squares strictly between king and rook: 5 and 6 for white's king side, 1 to 3
    // for its queen side.
    for (int sq = (kingSide ? from : rook) + 1; sq < (kingSide ? rook : from); sq++)
      fuzzCheck((occupiedSquares & bitOf[sq]) == 0, "castling through a piece");
    // The king's target square is not tested here; walkTree does that for every move once it is
    // made.
    fuzzCheck(!squareAttacked(from, colour) && !squareAttacked((from + to) / 2, colour), "castling out of or through check");
  } else {
    fuzzCheck(movesLikeItsPiece(piece, from, to, colour), "a move its piece cannot make");
  }
  const int promotion = movePromotion(m);
  const bool lastRank = (to >> 3) == (colour == WHITE ? 7 : 0);
  if (piece == PAWN && lastRank) {
    fuzzCheck(promotion == KNIGHT || promotion == BISHOP || promotion == ROOK || promotion == QUEEN,
              "pawn reaches the last rank without promotion");
  } else {
    fuzzCheck(promotion == 0, "promotion of a move that is none");
  }
}

// The board unmaking a move must give back. The history entry keeps a
// reversible-ply counter of at most 127 (any count from 100 on is a
// fifty-move draw anyway), so a larger one comes back as 127.
BoardState restoredBoard(const BoardState& before) {
  // A count of 130 is expected back as 127, while the bits under HISTORY_MASK stay as they were.
  BoardState expected = before;
  if ((expected.moveClock >> 10) > 127) expected.moveClock = (expected.moveClock & HISTORY_MASK) | 127 << 10;
  return expected;
}

// Each depth has a list slot of its own, because the loop goes on reading its list after the
// deeper call has filled another.
void walkTree(int colour, int depth) {
  const int slot = TREE_SLOT + depth;
  generateMoves(checkersOf(board.kingSquare[colour], colour), colour, slot, true, true);
  const BoardState before = board;
  const int count = moveListCount[slot];
  fuzzCheck(count >= 0 && count <= MAX_MOVES, "move count out of range");
  for (int i = 0; i < count; i++) {
    const Move m = moveLists[slot][i];
    // Must run before makeMove, as it compares the move with the board it was generated on.
    checkMoveFitsBoard(m, colour);
    makeMove(m, colour);
    fuzzCheck(!squareAttacked(board.kingSquare[colour], colour), "move leaves its king in check");
    // checkBoardConsistent takes the idle side from sideToMove, so the turn has to pass to the
    // opponent before it is called.
    board.sideToMove = colour ^ 1;
    checkBoardConsistent();
    // The deeper walk goes by its colour argument, not by this field. The old value must be back
    // for the comparison after unmakeMove, which includes sideToMove.
    board.sideToMove = before.sideToMove;
    if (depth > 1) walkTree(colour ^ 1, depth - 1);
    unmakeMove(m, colour);
    fuzzCheck(sameBoard(board, restoredBoard(before)), "unmaking a move does not restore the board");
  }
}
}  // namespace

int fuzzReportFd = 2;

void fuzzFailure(const char* what) {
  // dprintf writes straight to the descriptor, so the message is out before abort, which need not
  // flush stdio buffers.
  dprintf(fuzzReportFd, "fuzz check failed: %s\n", what);
  std::abort();
}

char* copyToBufferEnd(char* buffer, size_t capacity, const uint8_t* data, size_t size) {
  // One byte is kept for the closing NUL. The capacity must be at least 1, or the unsigned
  // capacity - 1 wraps round.
  size_t length = 0;
  while (length < size && length < capacity - 1 && data[length] != 0) length++;
  // With a capacity of 8 and the input "abc", the text starts at buffer + 4 and its NUL falls on
  // buffer[7], the last byte.
  char* text = buffer + capacity - 1 - length;
  std::memcpy(text, data, length);
  text[length] = 0;
  return text;
}

bool sameBoard(const BoardState& a, const BoardState& b) {
  for (int c = 0; c < 2; c++) {
    if (a.byColor[c] != b.byColor[c] || a.kingSquare[c] != b.kingSquare[c]) return false;
  }
  for (int t = 0; t < 8; t++) {
    if (a.byType[t] != b.byType[t]) return false;
  }
  return a.sideToMove == b.sideToMove && a.materialBalance == b.materialBalance && a.boardFlags == b.boardFlags &&
         a.moveClock == b.moveClock && a.pieceKey == b.pieceKey;
}

void checkBoardConsistent() {
  const Bitboard white = board.byColor[WHITE], black = board.byColor[BLACK];
  fuzzCheck((white & black) == 0, "a square of both colours");
  fuzzCheck(board.byType[NO_PIECE] == 0 && board.byType[EP_MARKER] == 0, "pieces of type none or en passant");
  Bitboard all = 0;
  for (int t = PAWN; t <= QUEEN; t++) {
    fuzzCheck((all & board.byType[t]) == 0, "a square of two piece types");
    all |= board.byType[t];
  }
  // Catches a square that has a colour but no type, as well as one that has a type but no colour.
  fuzzCheck(all == (white | black), "piece types and colours disagree");
  for (int c = WHITE; c <= BLACK; c++) {
    const Bitboard kings = board.byType[KING] & board.byColor[c];
    // Counting first ensures that lowBitIndex below is given a set with exactly one bit.
    fuzzCheck(bitCount(kings) == 1, "not exactly one king per colour");
    fuzzCheck(board.kingSquare[c] == lowBitIndex(kings), "kingSquare off its king");
    fuzzCheck(bitCount(board.byColor[c]) <= 16, "more than sixteen pieces of a colour");
  }
  int material = 0;
  // This call also fills material, so it has to come before the balance is compared.
  fuzzCheck(recomputedPieceKey(material) == board.pieceKey, "piece key differs from the pieces");
  fuzzCheck(material == board.materialBalance, "material balance differs from the pieces");
  fuzzCheck((board.boardFlags & ~(CASTLE_ALL | EP_MASK)) == 0, "board flags out of range");
  fuzzCheck(board.moveClock >= 0, "negative move clock");
  fuzzCheck(board.sideToMove == WHITE || board.sideToMove == BLACK, "side to move out of range");
  // idle serves as an index into kingSquare, hence the range check on sideToMove just before.
  const int idle = board.sideToMove ^ 1;
  fuzzCheck(!squareAttacked(board.kingSquare[idle], idle), "the side not to move is in check");
}

// Overwrites the list in slot, so a caller must not be in the middle of reading it. Whole move
// words are compared: the right squares with another captured piece or promotion do not match.
bool isLegalMove(Move move, int colour, int slot) {
  generateMoves(checkersOf(board.kingSquare[colour], colour), colour, slot, true, true);
  for (int i = 0; i < moveListCount[slot]; i++) {
    if (moveLists[slot][i] == move) return true;
  }
  return false;
}

void checkMoveTree(int colour, int depth) {
  // The clamp keeps walkTree within its slots; a depth of zero or less walks nothing.
  if (depth > TREE_DEPTH_MAX) depth = TREE_DEPTH_MAX;
  if (depth >= 1) walkTree(colour, depth);
}

void useFuzzTables() {
  resizeHashTables(FUZZ_HASH_MB);
  // With a single search thread, the order of the nodes does not depend on how threads are
  // scheduled.
  setSearchThreadCount(1);
  clearHashTables();
  std::memset(killerMove, 0, sizeof(killerMove));
  std::memset(historyTable, 0, sizeof(historyTable));
  std::memset(pvTable, 0, sizeof(pvTable));
  // The same seed each time makes the level's choices repeat from input to input.
  seedLevelChoice(1);
}

// The slot must be below SCRATCH_FILES; it is not checked. The file stays open and its path stays
// the same for later calls, so a new write replaces what an earlier returned path leads to.
const char* writeScratchFile(int slot, const uint8_t* data, size_t size) {
  if (scratchFd[slot] < 0) {
    scratchFd[slot] = memfd_create("quorvane-fuzz", 0);
    fuzzCheck(scratchFd[slot] >= 0, "cannot create a memory file");
    std::snprintf(scratchPath[slot], sizeof(scratchPath[slot]), "/proc/self/fd/%d", scratchFd[slot]);
  }
  // Without this, a shorter input would keep the tail of a longer one written before it.
  fuzzCheck(ftruncate(scratchFd[slot], 0) == 0, "cannot empty the memory file");
  size_t done = 0;
  // pwrite may take fewer bytes than asked, so the loop goes on from done. Its explicit offset
  // makes the descriptor's own file position irrelevant.
  while (done < size) {
    const ssize_t n = pwrite(scratchFd[slot], data + done, size - done, static_cast<off_t>(done));
    fuzzCheck(n > 0, "cannot write the memory file");
    done += static_cast<size_t>(n);
  }
  return scratchPath[slot];
}

void loadFixedBook() {
  static const char fixedBook[] =
      "[White \"Quorvane\"]\n"
      "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 *\n"
      "[Black \"Quorvane 5.3.3\"]\n"
      "1.e4 c5 2.Nf3 d6 3.d4 cxd4 4.Nxd4 Nf6 *\n"
      "[Black \"Quorvane\"]\n"
      "1.d4 Nf6 2.c4 e6 3.Nc3 Bb4 *\n";
  // Read once; a later load puts back what the reading left (its games, and
  // the markers that narrowing changes) and resets the game as a load does.
  constexpr int ROWS = 4;  // the three games and the row after them
  static bool read = false;
  static Move rows[ROWS][BOOK_PLIES];
  static int sides[BOOK_GAMES];
  static int counts[2];
  if (!read) {
    // The size less one leaves the string's closing NUL out of the file.
    const char* path = writeScratchFile(FIXED_BOOK_FILE, reinterpret_cast<const uint8_t*>(fixedBook), sizeof(fixedBook) - 1);
    loadOpeningBook(path);
    // Only the first ROWS rows of moves are saved, so no game may lie beyond them, or a later load
    // would not put its moves back.
    for (int game = ROWS; game < BOOK_GAMES; game++) fuzzCheck(bookGameSide[game] == BOOK_NO_GAME, "fixed book too long");
    // The copies are taken straight after the load, before any game can narrow the book.
    std::memcpy(rows, bookMoves, sizeof(rows));
    std::memcpy(sides, bookGameSide, sizeof(sides));
    std::memcpy(counts, bookGameCount, sizeof(counts));
    read = true;
    return;
  }
  // Sized by rows, not by bookMoves: the rows of moves past the saved ones are left alone, while
  // the sides and counts come back whole.
  std::memcpy(bookMoves, rows, sizeof(rows));
  std::memcpy(bookGameSide, sides, sizeof(sides));
  std::memcpy(bookGameCount, counts, sizeof(counts));
  startBookGame();
}
