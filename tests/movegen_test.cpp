// Legal move generation: the order in which the stages emit moves, the move
// words they build, the result codes of the entry point, the bound of a slot,
// and a comparison of the whole move list with an independent brute-force
// generator over the perft positions and the positions a few plies below them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/board_state.h"
#include "board/fen.h"
#include "movegen/movegen.h"
#include "test_support.h"

namespace {
// Plies below each perft position that the brute-force comparison walks: in
// a sanitizer build three plies would take many times longer.
#ifdef QUORVANE_SANITIZED
constexpr int perftTreePlies = 2;
#else
constexpr int perftTreePlies = 3;
#endif

// A list as text: each move, with ":type" after a capture.
std::string listText(const Move* list, int count) {
  std::string s;
  for (int i = 0; i < count; i++) {
    if (i) s += ' ';
    s += coordinateText(list[i]);
    if (moveCaptured(list[i])) s += ':' + std::to_string(moveCaptured(list[i]));
  }
  return s;
}

enum Stage { ALL, CAPTURES, QUIETS, EVASIONS };

// Runs one stage (or the entry point) for the side to move into slot 7.
std::string generateText(Stage stage, int* result = nullptr) {
  const int colour = board.sideToMove;
  const int king = board.kingSquare[colour];
  const Bitboard checkers = checkersOf(king, colour);
  const Bitboard pinned = pinMask(king, colour ^ 1);
  Move* list = moveLists[7];
  int& count = moveListCount[7];
  count = 0;
  int r = 0;
  switch (stage) {
    case ALL: r = generateMoves(checkers, colour, 7, true, true); break;
    case CAPTURES: generateCaptures(colour, king, pinned, list, count); break;
    case QUIETS: generateQuiets(checkers, colour, king, pinned, list, count); break;
    case EVASIONS: r = generateEvasions(checkers, ~pinned, colour, king, list, count); break;
  }
  if (result) *result = r;
  return listText(list, count);
}

struct OrderCase {
  const char* what;
  const char* fen;
  Stage stage;
  const char* expected;
};

const OrderCase orderCases[] = {
    {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ALL,
     "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 b1a3 b1c3 g1f3 g1h3"},
    {"castling comes right after the moves of its rook", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", QUIETS,
     "e1d1 e1f1 e1d2 e1e2 e1f2 a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 e1c1 "
     "h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 e1g1"},
    {"black castling, queen side after the a8 rook", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", QUIETS,
     "e8d7 e8e7 e8f7 e8d8 e8f8 a8a1 a8a2 a8a3 a8a4 a8a5 a8a6 a8a7 a8b8 a8c8 a8d8 e8c8 "
     "h8h1 h8h2 h8h3 h8h4 h8h5 h8h6 h8h7 h8f8 h8g8 e8g8"},
    {"queen side castling with b1 attacked only", "1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", QUIETS,
     "e1d1 e1f1 e1d2 e1e2 e1f2 a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 e1c1"},
    {"no queen side castling with b1 occupied", "4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", QUIETS,
     "e1d1 e1f1 e1d2 e1e2 e1f2 b1d2 b1a3 b1c3 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8"},
    {"no king side castling onto an attacked g1", "4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", QUIETS,
     "e1d1 e1f1 e1d2 e1e2 e1f2 h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8"},
    {"no king side castling across an attacked f1", "4kr2/8/8/8/8/8/8/4K2R w K - 0 1", QUIETS,
     "e1d1 e1d2 e1e2 h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8"},
    {"evasions: king steps, then blocks, knight before rook", "4r2k/8/8/8/R7/2N5/3P4/4K3 w - - 0 1", EVASIONS,
     "e1d1 e1f1 e1f2 c3e2 c3e4 a4e4"},
    {"evasions: king capture, king steps, en passant", "8/8/8/3pP3/4K3/8/8/7k w - d6 0 1", EVASIONS,
     "e4d5:1 e4d3 e4e3 e4f3 e4d4 e4f4 e4f5 e5d6:4"},
    {"evasions: pawn takes a checking rook with four promotions", "6kr/6P1/8/8/8/8/8/7K w - - 0 1", EVASIONS,
     "h1g1 h1g2 g7h8q:6 g7h8n:6 g7h8r:6 g7h8b:6"},
    {"evasions: double step interposes over an empty square", "4k3/8/8/b7/8/8/1P6/4K3 w - - 0 1", EVASIONS,
     "e1d1 e1f1 e1e2 e1f2 b2b4"},
    {"evasions: no double step over an occupied square", "4k3/8/8/b7/8/1N6/1P6/4K3 w - - 0 1", EVASIONS,
     "e1d1 e1f1 e1e2 e1f2 b3a5:5 b3d2"},
    {"evasions: the king does not step back along the checking line", "8/8/8/q7/8/8/3K4/7k w - - 0 1", EVASIONS,
     "d2c1 d2d1 d2c2 d2e2 d2d3 d2e3"},
    {"evasions: a knight check has no interposition", "4k3/8/8/8/8/3n4/8/3RK3 w - - 0 1", EVASIONS,
     "e1f1 e1d2 e1e2 d1d3:2"},
    {"evasions: pinned pieces neither block nor capture", "4k3/8/8/8/1b6/8/3R4/r3K3 w - - 0 1", EVASIONS,
     "e1e2 e1f2"},
    {"en passant that opens the king's rank is refused", "7k/8/8/KPp4r/8/8/8/8 w - c6 0 1", CAPTURES, ""},
    {"en passant with only a bishop on the rank", "7k/8/8/KPp4b/8/8/8/8 w - c6 0 1", CAPTURES, "b5c6:4"},
    {"pinned pawn takes en passant along its pin line", "7k/6b1/8/4Pp2/8/8/1K6/8 w - f6 0 1", CAPTURES,
     "e5f6:4"},
    {"black en passant that opens the king's rank is refused", "8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1", CAPTURES, ""},
    {"pinned pawn on a diagonal takes its pinner only", "4k3/8/8/8/8/4n1b1/5P2/4K3 w - - 0 1", CAPTURES, "f2g3:5"},
    {"file-pinned pawn never captures", "4r2k/8/8/8/8/3b1b2/4P3/4K3 w - - 0 1", CAPTURES, ""},
    {"file-pinned pawn pushes", "4r2k/8/8/8/8/3b1b2/4P3/4K3 w - - 0 1", QUIETS, "e1d1 e1f1 e1d2 e1f2 e2e3 e2e4"},
    {"file-pinned black pawn pushes, double step first", "4k3/4p3/8/8/8/8/8/K3R3 b - - 0 1", QUIETS,
     "e8d7 e8f7 e8d8 e8f8 e7e5 e7e6"},
    {"diagonally pinned black pawn has no quiet move", "4k3/3p4/8/1B6/8/8/8/K7 b - - 0 1", QUIETS,
     "e8e7 e8f7 e8d8 e8f8"},
    {"rook pinned on a diagonal does nothing", "7k/8/8/8/8/2b5/1R6/K7 w - - 0 1", CAPTURES, ""},
    {"queen pinned on a diagonal takes the pinner", "7k/8/8/8/8/2b5/1Q6/K7 w - - 0 1", CAPTURES, "b2c3:5"},
    {"queen pinned on a diagonal next to its pinner cannot slide", "7k/8/8/8/8/2b5/1Q6/K7 w - - 0 1", QUIETS,
     "a1b1 a1a2"},
    {"rook pinned on a file slides along it", "4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", QUIETS,
     "e1d1 e1f1 e1d2 e1f2 e2e3 e2e4 e2e5 e2e6 e2e7"},
    {"king takes first, never a defended piece", "4k3/8/8/8/8/1b4p1/P2n1n2/4K3 w - - 0 1", CAPTURES,
     "e1d2:2 a2b3:5"},
    {"queen promotions: capture before push", "3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", CAPTURES, "e7d8q:6 e7e8q"},
    {"under-promotions: push before capture", "k6r/6P1/8/8/8/8/8/K7 w - - 0 1", QUIETS,
     "a1b1 a1a2 a1b2 g7g8n g7g8r g7g8b g7h8n:6 g7h8r:6 g7h8b:6"},
    {"queen promotions by capture and push", "k6r/6P1/8/8/8/8/8/K7 w - - 0 1", CAPTURES, "g7h8q:6 g7g8q"},
    {"black promotions come before the other pawns", "4k3/8/8/8/8/p7/1p6/R3K3 b - - 0 1", QUIETS,
     "e8d7 e8e7 e8f7 e8d8 e8f8 b2b1n b2b1r b2b1b b2a1n:6 b2a1r:6 b2a1b:6 a3a2"},
    {"pawn blocked in front does not jump", "4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", QUIETS, "e1d2 e1f2"},
};

TEST(MoveOrder, StagesEmitInTheirFixedOrder) {
  for (const OrderCase& c : orderCases) {
    setFen(c.fen);
    EXPECT_EQ(generateText(c.stage), c.expected) << c.what << ": " << c.fen;
  }
}

TEST(MoveOrder, PieceGroupsOfTheCaptureStage) {
  // King, pawns, knights, bishops, rooks, queens; each group from a1 upwards.
  setFen("4k3/8/8/2pppp2/1P1Q2B1/2R1N3/8/4K3 w - - 0 1");
  EXPECT_EQ(generateText(CAPTURES), "b4c5:1 e3d5:1 e3f5:1 g4f5:1 c3c5:1 d4c5:1 d4d5:1 d4e5:1");
  // ... and of the quiet stage: knights, rooks, bishops, queens.
  setFen("4k3/8/8/8/8/8/8/1Q2KBNR w - - 0 1");
  const std::string quiets = generateText(QUIETS);
  const size_t knight = quiets.find("g1"), rook = quiets.find("h1h2"), bishop = quiets.find("f1e2"),
               queen = quiets.find("b1a1");
  EXPECT_LT(knight, rook);
  EXPECT_LT(rook, bishop);
  EXPECT_LT(bishop, queen);
}

TEST(MoveWords, FieldsOfEmittedMoves) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  generateMoves(0, WHITE, 3, true, true);
  EXPECT_EQ(moveLists[3][9], encodeMove(12, 28, 0, PAWN, WHITE, 0));  // e2e4
  setFen("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
  generateMoves(0, BLACK, 3, true, true);
  EXPECT_EQ(moveLists[3][15], encodeMove(60, 58, 0, KING, BLACK, 0));  // e8c8
  setFen("4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1");
  generateMoves(0, WHITE, 3, true, false);
  EXPECT_EQ(moveLists[3][0], encodeMove(36, 43, 0, PAWN, WHITE, PAWN));
  setFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  generateMoves(0, WHITE, 3, true, false);
  EXPECT_EQ(moveLists[3][0], encodeMove(36, 43, 0, PAWN, WHITE, EP_MARKER));
}

TEST(GenerateMoves, ResultsForCheckMateAndStalemate) {
  struct Case {
    const char* fen;
    int result;
    int count;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20, 20},
      {"4r2k/8/8/8/8/3n4/8/4K3 w - - 0 1", 2, 3},                                  // double check
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 1, 0},    // mated
      {"4r2k/8/8/8/8/3n4/3P1P2/3QKB2 w - - 0 1", 2, 0},                              // mated by a double check
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0, 0},                                    // stalemate
      {"8/8/8/8/8/5k2/4p3/4K3 w - - 0 1", 1, 1},                                   // one legal move
  };
  for (const Case& c : cases) {
    setFen(c.fen);
    const int colour = board.sideToMove;
    const Bitboard checkers = checkersOf(board.kingSquare[colour], colour);
    EXPECT_EQ(generateMoves(checkers, colour, 9, true, true), c.result) << c.fen;
    EXPECT_EQ(moveListCount[9], c.count) << c.fen;
    if (bitCount(checkers) > 1) {
      for (int i = 0; i < moveListCount[9]; i++) EXPECT_EQ(movePiece(moveLists[9][i]), KING) << c.fen;
    }
  }
}

TEST(GenerateMoves, StageFlagsAndCheck) {
  setFen("k6r/6P1/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(generateMoves(0, WHITE, 4, true, false), 2);
  EXPECT_EQ(generateMoves(0, WHITE, 4, false, true), 9);
  EXPECT_EQ(generateMoves(0, WHITE, 4, true, true), 11);
  // In check both flags are ignored.
  setFen("4r2k/8/8/8/R7/2N5/3P4/4K3 w - - 0 1");
  EXPECT_EQ(generateMoves(checkersOf(4, WHITE), WHITE, 4, false, false), 1);
  EXPECT_EQ(moveListCount[4], 6);
}

TEST(GenerateMoves, OtherSlotsStayUntouched) {
  for (int slot = 0; slot < MAX_PLY; slot++) {
    moveListCount[slot] = 100 + slot;
    for (int i = 0; i < MAX_MOVES; i++) moveLists[slot][i] = slot * 1000 + i;
  }
  setFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  EXPECT_EQ(generateMoves(0, WHITE, 5, true, true), 48);
  for (int slot = 0; slot < MAX_PLY; slot++) {
    if (slot == 5) continue;
    ASSERT_EQ(moveListCount[slot], 100 + slot);
    for (int i = 0; i < MAX_MOVES; i++) ASSERT_EQ(moveLists[slot][i], slot * 1000 + i) << slot << " " << i;
  }
  for (int i = 48; i < MAX_MOVES; i++) ASSERT_EQ(moveLists[5][i], 5000 + i);
}

// The stages stop appending when a slot is full. No position that the FEN
// reader accepts (at most 16 pieces a side) was found with more than 256
// legal moves (the position of many queens below has 237), so the bound is
// driven by starting each stage on a nearly full slot: what it then writes
// must be the beginning of its full list, cut at the end of the slot, with
// the next slot (or, for the last slot, the end of the array) untouched.
TEST(GenerateMoves, AppendersStopAtTheEndOfASlot) {
  const char* crowded = "2QQ2nk/Q4Qpp/3Q3Q/1Q4Q1/4Q3/2Q4Q/Q4Q2/K1QQ4 w - - 0 1";
  setFen(crowded);
  EXPECT_EQ(generateMoves(0, WHITE, 5, true, true), 237);
  struct Case {
    const char* fen;
    Stage stage;
  };
  const Case cases[] = {
      {crowded, QUIETS},
      {crowded, CAPTURES},
      {"1q6/PPPPPPPP/8/7k/8/8/8/4K3 w - - 0 1", QUIETS},  // promotions, three at a time
      {"1q6/PPPPPPPP/8/7k/8/8/8/4K3 w - - 0 1", CAPTURES},
      {"4r3/7k/QQQQ4/QQQQ4/QQQQ4/8/1P6/4K3 w - - 0 1", EVASIONS},
      {"4k3/8/8/b7/8/8/1P6/4K3 w - - 0 1", EVASIONS},
  };
  auto runStage = [](Stage stage, int slot) {
    const int colour = board.sideToMove, king = board.kingSquare[colour];
    const Bitboard pinned = pinMask(king, colour ^ 1);
    int& count = moveListCount[slot];
    switch (stage) {
      case CAPTURES: generateCaptures(colour, king, pinned, moveLists[slot], count); break;
      case QUIETS: generateQuiets(0, colour, king, pinned, moveLists[slot], count); break;
      default: generateEvasions(checkersOf(king, colour), ~pinned, colour, king, moveLists[slot], count); break;
    }
  };
  for (const Case& c : cases) {
    setFen(c.fen);
    moveListCount[2] = 0;
    runStage(c.stage, 2);
    const std::vector<Move> full(moveLists[2], moveLists[2] + moveListCount[2]);
    ASSERT_GE(full.size(), 5u) << c.fen;
    for (int slot : {5, MAX_PLY - 1}) {
      for (int start = MAX_MOVES - static_cast<int>(full.size()) - 1; start <= MAX_MOVES; start++) {
        if (slot + 1 < MAX_PLY) moveLists[slot + 1][0] = 12345;
        moveListCount[slot] = start;
        runStage(c.stage, slot);
        const int written = std::min(static_cast<int>(full.size()), MAX_MOVES - start);
        ASSERT_EQ(moveListCount[slot], start + written) << c.fen << " from " << start;
        for (int i = 0; i < written; i++) ASSERT_EQ(moveLists[slot][start + i], full[i]) << c.fen << " " << i;
        if (slot + 1 < MAX_PLY) {
          ASSERT_EQ(moveLists[slot + 1][0], 12345);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Brute force: pseudo-legal moves by walking rays square by square, kept when
// the mover's king is not attacked after the move (attack test by ray walks
// too). Builds the same move words, so whole lists can be compared.

const int knightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
const int kingSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

int typeOn(int sq) {
  for (int t = 1; t < 8; t++)
    if (board.byType[t] & (1ull << sq)) return t;
  return 0;
}
int colourOn(int sq) {
  if (board.byColor[WHITE] & (1ull << sq)) return WHITE;
  if (board.byColor[BLACK] & (1ull << sq)) return BLACK;
  return -1;
}
int stepFrom(int sq, int df, int dr) {
  const int f = (sq & 7) + df, r = (sq >> 3) + dr;
  return f < 0 || f > 7 || r < 0 || r > 7 ? -1 : r * 8 + f;
}

// Whether a piece of colour `by` attacks sq.
bool attackedBy(int sq, int by) {
  for (const auto& d : knightSteps) {
    const int t = stepFrom(sq, d[0], d[1]);
    if (t >= 0 && colourOn(t) == by && typeOn(t) == KNIGHT) return true;
  }
  for (const auto& d : kingSteps) {
    const int t = stepFrom(sq, d[0], d[1]);
    if (t >= 0 && colourOn(t) == by && typeOn(t) == KING) return true;
    // Slide outwards along the same direction.
    int u = t;
    while (u >= 0 && colourOn(u) < 0) u = stepFrom(u, d[0], d[1]);
    if (u >= 0 && colourOn(u) == by) {
      const int type = typeOn(u);
      const bool straight = d[0] == 0 || d[1] == 0;
      if (type == QUEEN || (straight && type == ROOK) || (!straight && type == BISHOP)) return true;
    }
  }
  const int pawnRank = by == WHITE ? -1 : 1;  // a white pawn attacks from the rank below
  for (int df : {-1, 1}) {
    const int t = stepFrom(sq, df, pawnRank);
    if (t >= 0 && colourOn(t) == by && typeOn(t) == PAWN) return true;
  }
  return false;
}

void addPawnMove(std::vector<Move>& out, int from, int to, int colour, int captured) {
  if ((to >> 3) == 0 || (to >> 3) == 7) {
    for (int promo : {QUEEN, KNIGHT, ROOK, BISHOP}) out.push_back(encodeMove(from, to, promo, PAWN, colour, captured));
  } else {
    out.push_back(encodeMove(from, to, 0, PAWN, colour, captured));
  }
}

std::vector<Move> pseudoLegalMoves(int colour) {
  std::vector<Move> out;
  const int forward = colour == WHITE ? 1 : -1;
  const int ep = board.boardFlags & EP_MASK;
  for (int s = 0; s < 64; s++) {
    if (colourOn(s) != colour) continue;
    const int type = typeOn(s);
    auto target = [&](int t) {
      if (t < 0 || colourOn(t) == colour) return false;
      out.push_back(encodeMove(s, t, 0, type, colour, colourOn(t) < 0 ? 0 : typeOn(t)));
      return colourOn(t) < 0;
    };
    if (type == PAWN) {
      const int one = stepFrom(s, 0, forward);
      if (one >= 0 && colourOn(one) < 0) {
        addPawnMove(out, s, one, colour, 0);
        const int two = stepFrom(one, 0, forward);
        if ((s >> 3) == (colour == WHITE ? 1 : 6) && colourOn(two) < 0) addPawnMove(out, s, two, colour, 0);
      }
      for (int df : {-1, 1}) {
        const int t = stepFrom(s, df, forward);
        if (t < 0) continue;
        if (colourOn(t) == (colour ^ 1)) addPawnMove(out, s, t, colour, typeOn(t));
        else if (ep && t == ep) out.push_back(encodeMove(s, t, 0, PAWN, colour, EP_MARKER));
      }
    } else if (type == KNIGHT) {
      for (const auto& d : knightSteps) target(stepFrom(s, d[0], d[1]));
    } else if (type == KING) {
      for (const auto& d : kingSteps) target(stepFrom(s, d[0], d[1]));
    } else {
      for (const auto& d : kingSteps) {
        const bool straight = d[0] == 0 || d[1] == 0;
        if ((straight && type == BISHOP) || (!straight && type == ROOK)) continue;
        for (int t = stepFrom(s, d[0], d[1]); t >= 0 && target(t); t = stepFrom(t, d[0], d[1])) {
        }
      }
    }
  }
  // Castling: right held, squares between king and rook empty, king's start,
  // path and destination not attacked.
  const int home = colour == WHITE ? 0 : 56;
  const int rights = board.boardFlags;
  if (!attackedBy(home + 4, colour ^ 1)) {
    if ((rights & (colour == WHITE ? CASTLE_WK : CASTLE_BK)) && colourOn(home + 5) < 0 && colourOn(home + 6) < 0 &&
        !attackedBy(home + 5, colour ^ 1) && !attackedBy(home + 6, colour ^ 1))
      out.push_back(encodeMove(home + 4, home + 6, 0, KING, colour, 0));
    if ((rights & (colour == WHITE ? CASTLE_WQ : CASTLE_BQ)) && colourOn(home + 1) < 0 && colourOn(home + 2) < 0 &&
        colourOn(home + 3) < 0 && !attackedBy(home + 3, colour ^ 1) && !attackedBy(home + 2, colour ^ 1))
      out.push_back(encodeMove(home + 4, home + 2, 0, KING, colour, 0));
  }
  return out;
}

std::vector<Move> bruteForceLegalMoves(int colour) {
  std::vector<Move> legal;
  for (Move m : pseudoLegalMoves(colour)) {
    makeMove(m, colour);
    if (!attackedBy(board.kingSquare[colour], colour ^ 1)) legal.push_back(m);
    unmakeMove(m, colour);
  }
  return legal;
}

// Compares the generator with the brute force in the current position and
// checks that every generated move is made and taken back exactly.
void checkPosition(int colour, const std::string& where) {
  const int king = board.kingSquare[colour];
  const Bitboard checkers = checkersOf(king, colour);
  const Bitboard pinned = pinMask(king, colour ^ 1);
  const int slot = 20;
  Move* list = moveLists[slot];
  int& count = moveListCount[slot];
  count = 0;
  int captureCount = 0;
  if (checkers) {
    ASSERT_NE(generateEvasions(checkers, ~pinned, colour, king, list, count), 0) << where;
  } else {
    generateCaptures(colour, king, pinned, list, count);
    captureCount = count;
    generateQuiets(0, colour, king, pinned, list, count);
  }
  std::vector<Move> generated(list, list + count);
  for (int i = 0; i < count; i++) {
    const Move m = list[i];
    // Captures and queen promotions first, then quiet moves and under-promotions.
    const bool captureStage = movePromotion(m) == QUEEN || (moveCaptured(m) != 0 && movePromotion(m) == 0);
    if (!checkers) {
      ASSERT_EQ(captureStage, i < captureCount) << where << " " << coordinateText(m);
    }
  }
  std::vector<Move> expected = bruteForceLegalMoves(colour);
  std::sort(generated.begin(), generated.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(listText(generated.data(), static_cast<int>(generated.size())),
            listText(expected.data(), static_cast<int>(expected.size())))
      << where;
  const BoardState before = board;
  for (Move m : generated) {
    makeMove(m, colour);
    unmakeMove(m, colour);
    ASSERT_TRUE(boardEquals(board, before)) << where << " " << coordinateText(m);
  }
}

// Checks the position and, plies times over, every position below it.
void checkTree(int colour, int plies, const std::string& where) {
  checkPosition(colour, where);
  if (::testing::Test::HasFatalFailure() || plies == 0) return;
  for (Move m : bruteForceLegalMoves(colour)) {
    makeMove(m, colour);
    checkTree(colour ^ 1, plies - 1, where + " " + coordinateText(m));
    unmakeMove(m, colour);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(BruteForce, AgreesOnCheckAndPinPositions) {
  const char* fens[] = {
      "8/8/8/3pP3/4K3/8/8/7k w - d6 0 1",
      "7k/8/8/KPp4r/8/8/8/8 w - c6 0 1",
      "7k/8/8/KPp4b/8/8/8/8 w - c6 0 1",
      "4k3/8/8/2KPp2r/8/8/8/8 w - e6 0 1",
      "7k/6b1/8/4Pp2/8/8/1K6/8 w - f6 0 1",
      // En-passant squares that no game can have: the taken pawn shields the
      // king, and a check by another pawn than the one that stepped.
      "7k/5b2/8/3pP3/8/8/K7/8 w - d6 0 1",
      "8/8/8/3pP2p/6K1/8/8/k7 w - d6 0 1",
      "8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1",
      "4k3/8/8/1b6/8/2N5/2P5/4K3 w - - 0 1",
      "2QQ2nk/Q4Qpp/3Q3Q/1Q4Q1/4Q3/2Q4Q/Q4Q2/K1QQ4 w - - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
      "r3k2r/8/8/8/8/8/8/1R2K1R1 b kq - 0 1",
  };
  for (const char* fen : fens) {
    setFen(fen);
    checkTree(board.sideToMove, 2, fen);
    if (HasFatalFailure()) return;
  }
}

TEST(BruteForce, AgreesOnPerftPositionsAndThePliesBelow) {
  const std::vector<PerftCase> cases = loadPerftFile(std::string(QUORVANE_DATA_DIR) + "/perft.epd");
  ASSERT_GE(cases.size(), 40u);
  for (const PerftCase& c : cases) {
    setFen(c.fen.c_str());
    checkTree(board.sideToMove, perftTreePlies, c.fen);
    if (HasFatalFailure()) return;
  }
}

TEST(BruteForce, AgreesOnTheRestOfThePerftSuiteAndOnePlyBelow) {
  const std::vector<PerftCase> cases = loadPerftFile(std::string(QUORVANE_DATA_DIR) + "/perft_suite_rest.epd");
  ASSERT_GE(cases.size(), 90u);
  for (const PerftCase& c : cases) {
    setFen(c.fen.c_str());
    checkTree(board.sideToMove, 1, c.fen);
    if (HasFatalFailure()) return;
  }
}

// Random positions with an en-passant square set by FEN: a pawn that may just
// have stepped two squares, often a capturing pawn beside it, and a few other
// pieces anywhere, so that the taken pawn, the capturing pawn or another
// piece stands on lines to the king. Whatever the reader accepts must be
// generated exactly as the brute force finds it.
TEST(BruteForce, AgreesOnRandomPositionsWithEnPassantSquares) {
#ifdef QUORVANE_SANITIZED
  constexpr int positions = 4000;
#else
  constexpr int positions = 40000;
#endif
  std::mt19937 random(20261222);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  int accepted = 0, withEnPassant = 0, refusedCaptures = 0;
  for (int i = 0; i < positions; i++) {
    char cells[64];
    std::fill(cells, cells + 64, '.');
    const bool whiteToMove = below(2) == 0;
    const int file = below(8);
    // The pawn that stepped, and the target square behind it.
    const int stepped = (whiteToMove ? 4 : 3) * 8 + file;
    const int target = (whiteToMove ? 5 : 2) * 8 + file;
    cells[stepped] = whiteToMove ? 'p' : 'P';
    if (below(4) != 0) {
      const int side = file == 0 ? 1 : file == 7 ? -1 : (below(2) ? 1 : -1);
      cells[stepped + side] = whiteToMove ? 'P' : 'p';
    }
    auto place = [&](char piece, bool pawn) {
      for (;;) {
        const int sq = below(64);
        if (cells[sq] != '.' || sq == target || (pawn && (sq < 8 || sq >= 56))) continue;
        cells[sq] = piece;
        return;
      }
    };
    place('K', false);
    place('k', false);
    const char pieces[] = "PNBRQpnbrq";
    for (int extra = below(6); extra > 0; extra--) {
      const char piece = pieces[below(10)];
      place(piece, piece == 'P' || piece == 'p');
    }
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
      int empty = 0;
      for (int f = 0; f < 8; f++) {
        const char c = cells[rank * 8 + f];
        if (c == '.') {
          empty++;
          continue;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        empty = 0;
        fen += c;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      if (rank) fen += '/';
    }
    fen += whiteToMove ? " w - " : " b - ";
    fen += static_cast<char>('a' + file);
    fen += whiteToMove ? "6 0 1" : "3 0 1";
    if (!setBoardFromFen(fen.c_str())) continue;
    accepted++;
    const int colour = board.sideToMove;
    if (board.boardFlags & EP_MASK) {
      withEnPassant++;
      const Bitboard takers = pawnAttacks[colour ^ 1][target] & board.byType[PAWN] & board.byColor[colour];
      int legal = 0;
      for (Move m : bruteForceLegalMoves(colour)) legal += moveCaptured(m) == EP_MARKER;
      refusedCaptures += bitCount(takers) - legal;
    }
    checkPosition(colour, fen);
    if (HasFatalFailure()) return;
  }
  // The positions must have tested what they are for.
  EXPECT_GT(accepted, positions / 4);
  EXPECT_GT(withEnPassant, positions / 8);
  EXPECT_GT(refusedCaptures, positions / 200);
}
}  // namespace
