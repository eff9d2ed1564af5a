// Book reader under malformed input: a seeded random mutator writes broken
// books to a file and loads them; the reader must neither crash nor read out
// of bounds (run under the sanitizer build), and whatever it keeps must be
// playable.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "driver/book.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "test_support.h"

namespace {
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const char* const seedBook =
    "[Event \"Quorvane games\"]\n"
    "[White \"Quorvane 5.3.3\"]\n"
    "[Black \"Somebody\"]\n"
    "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O *\n"
    "\n"
    "[Black \"Quorvane\"]\n"
    "1.d4 Nf6 2.c4 e6 3.Nc3 Bb4 4.e3 O-O 5.Bd3 d5 6.Nf3 c5 7.O-O Nc6 *\n"
    "[White \"Quorvane\"]\n"
    "1.e4 c5 2.Nf3 d6 3.d4 cxd4 4.Nxd4 Nf6 5.Nc3 a6 6.Be3 e5 7.Nb3 Be6 8.f3 Be7 9.Qd2 O-O 10.O-O-O Nbd7 *\n"
    "[Black \"Quorvane\"]\n"
    "1.e4 e5 2.f4 exf4 3.Nf3 g5 4.h4 g4 5.Ne5 Nf6 6.d4 d6 7.Nd3 Nxe4 8.Bxf4 Qe7 9.Qe2 Bg7 10.c3 h5 *\n"
    "1.c4 e5 2.Nc3 Nf6 *\n"
    "[Black \"Quorvane\"]\n"
    "1.e4 d5 2.exd5 Qxd5 3.Nc3 Qa5 4.d4 c6 5.Nf3 Bf5 6.Bc4 e6 7.Bd2 Nbd7 *\n";

// Pieces the mutator splices in: format marks, castling, promotions, tags.
const char* const fragments[] = {
    "1.",  ".",    "*",   " ",    "  ",  "\n",   "\r\n", "O-O", "O-O-O", "=Q", "x",      "+",   "#",
    "1-0", "0-1",  "1/2-1/2", "...", "[Black \"Quorvane\"]\n", "[White \"Quorvane\"]\n", "[", "\"Quorvane",
    "e8=Q", "exd5", "Nbd7", "R1e1", "e7e8q", "9.", "10.", "Kg1", "\t", "e4", "?", "!",
};

std::string mutate(std::string text, std::mt19937& rng) {
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % (n ? n : 1)); };
  const int steps = 1 + static_cast<int>(rng() % 8);
  for (int s = 0; s < steps; s++) {
    const size_t at = pick(text.size() + 1);
    switch (rng() % 7) {
      case 0:  // overwrite one byte with anything, NUL and high bytes included
        if (!text.empty()) text[pick(text.size())] = static_cast<char>(rng() & 0xFF);
        break;
      case 1:
        text.insert(at, fragments[pick(std::size(fragments))]);
        break;
      case 2:  // delete a stretch
        text.erase(at, pick(40));
        break;
      case 3: {  // repeat a stretch: longer lines, more plies, more games
        const size_t length = pick(120);
        const std::string piece = text.substr(at, length);
        for (int times = 1 + static_cast<int>(rng() % 4); times > 0; times--) text.insert(at, piece);
        break;
      }
      case 4:  // a long word or a long line
        text.insert(at, std::string(1 + pick(400), "a1.xO-"[pick(6)]));
        break;
      case 5:  // swap two bytes
        if (text.size() > 1) std::swap(text[pick(text.size())], text[pick(text.size())]);
        break;
      default:  // cut the file short (no final line end, no end mark)
        if (rng() % 4 == 0) text.resize(at);
        break;
    }
  }
  // Now and then far more games than the book holds.
  if (rng() % 50 == 0) {
    const std::string one = text;
    while (text.size() < 200000) text += one;
  }
  return text;
}

// Every kept game of a colour is a line of legal moves from the start.
::testing::AssertionResult bookIsSound(int active) {
  int counted[2] = {0, 0};
  for (int g = 0; g < BOOK_GAMES; g++) {
    const int side = bookGameSide[g];
    if (side == BOOK_NO_GAME) continue;
    if (side != WHITE && side != BLACK) return ::testing::AssertionFailure() << "marker " << side << " of game " << g;
    counted[side]++;
    if (bookMoves[g][0] == 0) return ::testing::AssertionFailure() << "game " << g << " has no first move";
    setFen(START);
    int colour = WHITE;
    for (int k = 0; k < BOOK_PLIES && bookMoves[g][k] != 0; k++) {
      if (k == BOOK_PLIES - 1) return ::testing::AssertionFailure() << "game " << g << " fills its whole row";
      const Move m = bookMoves[g][k];
      generateMoves(checkersOf(board.kingSquare[colour], colour), colour, 0, true, true);
      bool legal = false;
      for (int i = 0; i < moveListCount[0]; i++) legal |= moveLists[0][i] == m;
      if (!legal) return ::testing::AssertionFailure() << "game " << g << " ply " << k << " is not legal";
      makeMove(m, colour);
      colour ^= 1;
    }
  }
  for (int c = 0; c < 2; c++) {
    if (counted[c] != bookGameCount[c])
      return ::testing::AssertionFailure() << "count " << bookGameCount[c] << " for " << counted[c] << " games";
  }
  if (active != (counted[0] + counted[1] > 0)) return ::testing::AssertionFailure() << "book flag";
  return ::testing::AssertionSuccess();
}
}  // namespace

TEST(BookFuzz, MutatedBooksLoadSoundly) {
  const std::string path = makeTempDir() + "/fuzz.pgn";
  std::mt19937 rng(0x5eed2024u);
  std::string text = seedBook;
  for (int round = 0; round < 2500; round++) {
    // Mostly mutate the seed book; sometimes keep mutating the last result.
    if (rng() % 3 != 0) text = seedBook;
    text = mutate(text, rng);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    loadOpeningBook(path.c_str());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(engineSide, BLACK);
    ASSERT_EQ(maxDepth, 32);
    const int active = bookActive;
    const BoardState loaded = board;
    setFen(START);
    ASSERT_TRUE(boardEquals(board, loaded)) << "round " << round;
    ASSERT_TRUE(bookIsSound(active)) << "round " << round;
    if (text.size() > 20000) text = seedBook;
  }
  setFen(START);
}
