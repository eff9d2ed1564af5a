// Position setup from FEN: reads the six fields, builds a complete position in
// a scratch record and only then replaces the global board.
//
// Invalid text is rejected as a whole and the old position stays: a placement
// that runs past the board, more than eight ranks, a character that is no
// piece letter, digit or slash, fields longer than their limits, anything but
// exactly one king per colour, more than sixteen pieces of a colour, or the
// side not to move standing in check. Out-of-range numbers are clamped: the
// half-move clock to 0..127 (what the history entry can carry) and the
// full-move number to 1..512 (what the 10-bit ply index can carry). Castling
// rights whose king or rook is not on its home square are dropped, and an
// en-passant square that no double push can have produced is ignored, so
// that a move made from the position never toggles a piece that is not there.
#include "board/fen.h"

#include <cstring>

#include "board/board_state.h"

namespace {
// sscanf-like field reader: skips blanks, copies a word of at most max
// characters; returns the word length, 0 at the end of the text, -1 if longer.
int readWord(const char*& p, char* out, int max) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  int n = 0;
  while (*p && !(*p == ' ' || (*p >= '\t' && *p <= '\r'))) {
    if (n == max) return -1;
    out[n++] = *p++;
  }
  out[n] = 0;
  return n;
}

// Reads an optionally signed decimal number like "%d", saturating instead of
// overflowing. Leaves value alone and returns 0 when no number is there.
int readNumber(const char*& p, long& value) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  const char* q = p;
  bool negative = false;
  if (*q == '+' || *q == '-') negative = *q++ == '-';
  if (*q < '0' || *q > '9') return 0;
  long v = 0;
  while (*q >= '0' && *q <= '9') {
    if (v < 100000000) v = v * 10 + (*q - '0');
    q++;
  }
  value = negative ? -v : v;
  p = q;
  return 1;
}

long clampLong(long v, long low, long high) { return v < low ? low : v > high ? high : v; }

bool placePieces(const char* placement, BoardState& s) {
  int rank = 7, file = 0;
  for (const char* c = placement; *c; c++) {
    if (*c == '/') {
      if (--rank < 0) return false;
      file = 0;
    } else if (*c >= '1' && *c <= '8') {
      file += *c - '0';
      if (file > 8) return false;
    } else {
      int color = 0;
      const int type = letterToType(*c, &color);
      if (type == 0 || type == EP_MARKER || file > 7) return false;
      const int sq = rank * 8 + file;
      s.byType[type] |= bitOf[sq];
      s.byColor[color] |= bitOf[sq];
      s.pieceKey ^= zobristKeys[pieceKeyIndex(color, type, sq)];
      if (type == KING) s.kingSquare[color] = sq;
      else s.materialBalance += color == WHITE ? pieceValue[type] : -pieceValue[type];
      file++;
    }
  }
  return true;
}

bool sideInCheck(int c) {
  return squareAttacked(board.kingSquare[c], c) != 0;
}

// Keeps only the rights whose king and rook stand on their home squares.
int consistentRights(const BoardState& s, int rights) {
  const Bitboard kings = s.byType[KING], rooks = s.byType[ROOK];
  const Bitboard white = s.byColor[WHITE], black = s.byColor[BLACK];
  if (!(kings & white & bitOf[4])) rights &= ~(CASTLE_WK | CASTLE_WQ);
  if (!(kings & black & bitOf[60])) rights &= ~(CASTLE_BK | CASTLE_BQ);
  if (!(rooks & white & bitOf[7])) rights &= ~CASTLE_WK;
  if (!(rooks & white & bitOf[0])) rights &= ~CASTLE_WQ;
  if (!(rooks & black & bitOf[63])) rights &= ~CASTLE_BK;
  if (!(rooks & black & bitOf[56])) rights &= ~CASTLE_BQ;
  return rights;
}

// An en-passant target must be empty, on the third rank of the side that just
// moved, with that side's pawn in front of it and the square behind it empty.
bool plausibleEnPassant(const BoardState& s, int ep, int side) {
  const Bitboard occ = s.byColor[0] | s.byColor[1];
  const int mover = side ^ 1;
  const int targetRank = side == WHITE ? 5 : 2;
  const int pawnSquare = side == WHITE ? ep - 8 : ep + 8;
  const int originSquare = side == WHITE ? ep + 8 : ep - 8;
  return (ep >> 3) == targetRank && !(occ & bitOf[ep]) && !(occ & bitOf[originSquare]) &&
         (s.byType[PAWN] & s.byColor[mover] & bitOf[pawnSquare]);
}
}  // namespace

int setBoardFromFen(const char* text) {
  char placement[FEN_PLACEMENT_MAX + 1] = "";
  char castling[FEN_CASTLING_MAX + 1] = "";
  char enPassant[FEN_EP_MAX + 1] = "";
  char side = 'w';
  long halfmove = 0, fullmove = 1;

  const char* p = text;
  if (readWord(p, placement, FEN_PLACEMENT_MAX) < 0) return 0;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
  if (*p) {
    side = *p++;
    if (readWord(p, castling, FEN_CASTLING_MAX) < 0) return 0;
    if (readWord(p, enPassant, FEN_EP_MAX) < 0) return 0;
    if (readNumber(p, halfmove)) readNumber(p, fullmove);
  }

  BoardState s = {};
  if (!placePieces(placement, s)) return 0;
  for (int c = 0; c < 2; c++) {
    if (bitCount(s.byType[KING] & s.byColor[c]) != 1) return 0;
    if (bitCount(s.byColor[c]) > 16) return 0;
  }
  s.sideToMove = side == 'b' ? BLACK : WHITE;

  int rights = 0;
  for (const char* c = castling; *c; c++) {
    if (*c == 'K') rights |= CASTLE_WK;
    else if (*c == 'k') rights |= CASTLE_BK;
    else if (*c == 'Q') rights |= CASTLE_WQ;
    else if (*c == 'q') rights |= CASTLE_BQ;
  }
  s.boardFlags = consistentRights(s, rights);
  if (enPassant[0] >= 'a' && enPassant[0] <= 'h' && enPassant[1] >= '1' && enPassant[1] <= '8') {
    const int ep = (enPassant[1] - '1') * 8 + (enPassant[0] - 'a');
    if (plausibleEnPassant(s, ep, s.sideToMove)) s.boardFlags |= ep;
  }

  halfmove = clampLong(halfmove, 0, 127);
  fullmove = clampLong(fullmove, 1, 512);
  s.moveClock = static_cast<int>(halfmove * 1024 + 2 * (fullmove - 1) + s.sideToMove);

  // The side that has just moved may not be in check; test on the new board
  // and put the old one back if the position is refused.
  const BoardState old = board;
  board = s;
  if (sideInCheck(s.sideToMove ^ 1)) {
    board = old;
    return 0;
  }

  const int ply = board.moveClock & HISTORY_MASK;
  std::memset(keyHistory, 0, sizeof(keyHistory[0]) * ply);
  setupPlyIndex = ply;
  return 1;
}
