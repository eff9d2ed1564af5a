// Static exchange evaluation: hand-worked exchanges (cheapest attacker first,
// pieces coming into line behind pawns, bishops, rooks and queens, kings left
// out, en passant), and every capture of the perft positions against a plain
// recursive exchange that finds attackers by walking the board square by square.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "search/see.h"
#include "test_support.h"

namespace {
std::string dataPath(const char* name) { return std::string(QUORVANE_DATA_DIR) + "/" + name; }

Move captureMove(const char* from, const char* to) {
  const int f = squareOf(from), t = squareOf(to);
  const int color = board.byColor[WHITE] >> f & 1 ? WHITE : BLACK;
  const int captured = board.byColor[color ^ 1] >> t & 1 ? pieceTypeAt(t) : EP_MARKER;
  return encodeMove(f, t, 0, pieceTypeAt(f), color, captured);
}

struct SeeCase {
  const char* what;
  const char* fen;
  const char* from;
  const char* to;
  int expected;
};

const SeeCase seeCases[] = {
    {"pawn takes knight defended by a pawn", "4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 190},
    {"knight takes pawn defended by a pawn", "4k3/8/3p4/4p3/8/5N2/8/4K3 w - - 0 1", "f3", "e5", -190},
    {"rook takes an undefended pawn", "4k3/p7/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a7", 100},
    {"queen behind the capturing rook", "3rk3/3p4/8/8/8/8/3R4/3Q3K w - - 0 1", "d2", "d7", 100},
    {"no queen behind the rook", "3rk3/3p4/8/8/8/8/3R4/7K w - - 0 1", "d2", "d7", -400},
    {"defended only by the king", "4k3/4p3/8/8/8/8/8/4R2K w - - 0 1", "e1", "e7", 100},
    {"en passant wins a pawn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", 100},
    {"bishop behind the capturing pawn", "4k3/8/2p5/3n4/4P3/5B2/8/7K w - - 0 1", "e4", "d5", 290},
    {"defender recaptures with the pawn before the queen", "3qk3/8/4p3/3n4/8/1B6/8/3R3K w - - 0 1", "d1", "d5",
     -210},
    {"queen behind the defending bishop", "4k3/5q2/4b3/3p4/8/2N5/8/3R3K w - - 0 1", "c3", "d5", -190},
    {"queen behind the capturing rook, knight defends", "4kn2/3p4/8/8/8/8/3R4/3Q3K w - - 0 1", "d2", "d7",
     -110},
    {"bishop recaptures before the rook", "3r3k/8/2b5/3n4/4PN2/8/8/7K w - - 0 1", "e4", "d5", 210},
    {"black captures, white rooks doubled", "3rk3/8/8/3P4/8/8/3R4/3R3K b - - 0 1", "d8", "d5", -400},
    {"king captures an undefended piece", "4k3/8/8/8/8/8/4n3/4K3 w - - 0 1", "e1", "e2", 290},
};

// Attack test by walking the board; kings never take part in an exchange.
bool reaches(int from, int type, int color, int to, Bitboard occ) {
  const int dr = (to >> 3) - (from >> 3), df = (to & 7) - (from & 7);
  const int ar = std::abs(dr), af = std::abs(df);
  if (type == PAWN) return dr == (color == WHITE ? 1 : -1) && af == 1;
  if (type == KNIGHT) return (ar == 1 && af == 2) || (ar == 2 && af == 1);
  const bool straight = (dr == 0) != (df == 0), diagonal = ar == af && ar != 0;
  if (!((straight && type != BISHOP) || (diagonal && type != ROOK))) return false;
  const int step = (dr > 0) - (dr < 0);
  const int stepSq = step * 8 + ((df > 0) - (df < 0));
  for (int s = from + stepSq; s != to; s += stepSq)
    if (occ >> s & 1) return false;
  return true;
}

// Best result for `side` of continuing the exchange on `to`, whose occupant is
// worth `onSquare`: recapture with the cheapest attacker or stop at 0.
int bestContinuation(int to, int side, int onSquare, Bitboard occ) {
  static constexpr int order[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  for (int type : order)
    for (int s = 0; s < 64; s++) {
      if (!(occ >> s & 1) || !(board.byColor[side] >> s & 1) || !(board.byType[type] >> s & 1)) continue;
      if (!reaches(s, type, side, to, occ)) continue;
      const int v = onSquare - bestContinuation(to, side ^ 1, pieceValue[type], occ & ~(1ull << s));
      return v > 0 ? v : 0;
    }
  return 0;
}

int referenceExchange(Move m) {
  const Bitboard occ = (board.byColor[0] | board.byColor[1]) & ~(1ull << moveFrom(m));
  return pieceValue[moveCaptured(m)] -
         bestContinuation(moveTo(m), moveColor(m) ^ 1, pieceValue[movePiece(m)], occ);
}
}  // namespace

TEST(StaticExchange, WorkedExchanges) {
  for (const SeeCase& t : seeCases) {
    SCOPED_TRACE(t.what);
    setFen(t.fen);
    const BoardState before = board;
    const Move m = captureMove(t.from, t.to);
    EXPECT_EQ(staticExchange(m), t.expected);
    EXPECT_TRUE(boardEquals(board, before));
    if (movePiece(m) != KING) {
      EXPECT_EQ(referenceExchange(m), t.expected);
    }
  }
}

// Every capture of either colour (en passant included) in the perft positions:
// the result matches the reference and the board is left exactly as it was.
// King captures are left out of the comparison: the king's departure brings
// nothing into line by design, which the reference does not model.
TEST(StaticExchange, MatchesReferenceOnPerftPositions) {
  int compared = 0;
  for (const char* file : {"perft.epd", "perft_suite_rest.epd"}) {
    const auto cases = loadPerftFile(dataPath(file));
    ASSERT_FALSE(cases.empty()) << file;
    for (const PerftCase& p : cases) {
      SCOPED_TRACE(p.fen);
      setFen(p.fen.c_str());
      const BoardState before = board;
      const Bitboard occ = occupied();
      for (int color = WHITE; color <= BLACK; color++) {
        const Bitboard targets = board.byColor[color ^ 1] & ~board.byType[KING];
        for (Bitboard own = board.byColor[color]; own;) {
          const int from = popLowBit(&own);
          const int type = pieceTypeAt(from);
          Bitboard hits = type == PAWN     ? pawnAttacks[color][from]
                          : type == KNIGHT ? knightAttacks[from]
                          : type == KING   ? kingAttacks[from]
                                           : 0;
          if (type != PAWN && type != KNIGHT && type != KING) {
            if (type != ROOK) hits |= bishopAttacks(from, occ);
            if (type != BISHOP) hits |= rookAttacks(from, occ);
          }
          Bitboard victims = hits & targets;
          const int ep = board.boardFlags & EP_MASK;
          if (type == PAWN && ep && color == board.sideToMove) victims |= hits & bitOf[ep];
          while (victims) {
            const int to = popLowBit(&victims);
            const int captured = bitOf[to] & occ ? pieceTypeAt(to) : EP_MARKER;
            const Move m = encodeMove(from, to, 0, type, color, captured);
            const int value = staticExchange(m);
            ASSERT_TRUE(boardEquals(board, before)) << from << "-" << to;
            EXPECT_LE(value, pieceValue[captured]);
            EXPECT_GE(value, pieceValue[captured] - pieceValue[type]);
            if (type == KING) continue;
            EXPECT_EQ(value, referenceExchange(m)) << "capture " << from << "-" << to << " by colour " << color;
            compared++;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 150);
}
