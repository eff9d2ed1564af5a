// Opening book: reading the book file (tags, move lines, malformed lines),
// narrowing by game moves, the random choice, and the book in the running
// engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "driver/book.h"
#include "driver/commands.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "test_support.h"

namespace {
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Loaded {
  std::string out, err;
};

// Writes the book text to a fresh file and loads it, catching what it prints.
Loaded loadBook(const std::string& text) {
  static const std::string dir = makeTempDir();
  const std::string path = dir + "/book.pgn";
  std::ofstream(path, std::ios::binary) << text;
  Loaded loaded;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  loadOpeningBook(path.c_str());
  loaded.out = testing::internal::GetCapturedStdout();
  loaded.err = testing::internal::GetCapturedStderr();
  return loaded;
}

// The stored row of a game as coordinate moves separated by blanks.
std::string storedLine(int game) {
  std::string s;
  for (int k = 0; k < BOOK_PLIES && bookMoves[game][k] != 0; k++) {
    if (k) s += ' ';
    s += coordinateText(bookMoves[game][k]);
  }
  return s;
}

int markersOf(int side) {
  int n = 0;
  for (int g = 0; g < BOOK_GAMES; g++) n += bookGameSide[g] == side;
  return n;
}

// Plays a move text into the game as the command loop would.
void play(const char* text) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%s", text);
  const Move m = moveFromText(buffer, board.sideToMove, 0);
  ASSERT_GT(m, 0) << text;
  playMoveAtRoot(m);
}

const char* const TWENTY_MOVES =
    "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O 9.h3 Nb8 10.d4 Nbd7 "
    "11.c4 c6 12.cxb5 axb5 13.Nc3 Bb7 14.Bg5 b4 15.Nb1 h6 16.Bh4 c5 17.dxe5 Nxe4 18.Bxe7 Qxe7 "
    "19.exd6 Qf6 20.Nbd2 Nxd6 *\n";
const char* const TWENTY_MOVES_STORED =
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6b8 d2d4 b8d7 "
    "c3c4 c7c6 c4b5 a6b5 b1c3 c8b7 c1g5 b5b4 c3b1 h7h6 g5h4";
}  // namespace

TEST(Book, TagsNameTheEnginesColour) {
  const struct {
    const char* tags;
    int white, black;
  } cases[] = {
      {"[Black \"Quorvane\"]\n", 0, 1},
      {"[White \"Quorvane\"]\n", 1, 0},
      {"[White \"Quorvane 5.3.3\"]\n", 1, 0},
      {"[Black \"Quorvane5\"]\n", 0, 1},
      {"[Event \"Quorvane training\"]\n", 1, 0},  // the name in another tag counts as white
      {"[White \"Somebody\"]\n[Black \"Else\"]\n", 0, 0},
      {"[Black \"quorvane\"]\n", 0, 0},
      {"[Black Quorvane]\n", 0, 0},
      {"[White \"Quorvane\"]\n[Black \"Quorvane\"]\n", 0, 1},  // later tags override
      {"[Black \"Quorvane\"]\n[White \"Other\"]\n", 0, 1},    // a tag without the name changes nothing
      {"[Black]\n", 0, 0},
      {"[Black \"Quorvane\"]\r\n", 0, 1},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    loadBook(std::string(c.tags) + "1.e4 e5 2.Nf3 *\n");
    EXPECT_EQ(bookGameCount[WHITE], c.white) << c.tags;
    EXPECT_EQ(bookGameCount[BLACK], c.black) << c.tags;
    EXPECT_EQ(bookActive, c.white + c.black > 0) << c.tags;
  }
  // Tags apply to the next game only; tags at the end of the file make no game.
  loadBook("[White \"Quorvane\"]\n1.e4 e5 *\n1.d4 d5 *\n[Black \"Quorvane\"]\n");
  EXPECT_EQ(bookGameCount[WHITE], 1);
  EXPECT_EQ(bookGameCount[BLACK], 0);
  EXPECT_EQ(markersOf(BLACK), 0);
}

TEST(Book, LoadingResetsTheGame) {
  setFen("4k3/8/8/8/8/8/8/4K3 b - - 0 9");
  engineSide = -1;
  maxDepth = 5;
  const int saved[] = {levelMoves, levelIncrement, fixedMoveTime, ponderEnabled, postThinking, engineClock};
  levelMoves = 40, levelIncrement = 2, fixedMoveTime = 10, ponderEnabled = 1, postThinking = 0, engineClock = 777;
  loadBook("[Black \"Quorvane\"]\n1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 *\n");
  // Time, pondering and output settings survive a new game.
  EXPECT_EQ(levelMoves, 40);
  EXPECT_EQ(levelIncrement, 2);
  EXPECT_EQ(fixedMoveTime, 10);
  EXPECT_EQ(ponderEnabled, 1);
  EXPECT_EQ(postThinking, 0);
  EXPECT_EQ(engineClock, 777);
  levelMoves = saved[0], levelIncrement = saved[1], fixedMoveTime = saved[2], ponderEnabled = saved[3],
  postThinking = saved[4], engineClock = saved[5];
  EXPECT_EQ(storedLine(0), "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6");
  EXPECT_EQ(engineSide, BLACK);
  EXPECT_EQ(maxDepth, 32);
  EXPECT_EQ(bookActive, 1);
  const BoardState loaded = board;
  setFen(START);
  EXPECT_TRUE(boardEquals(board, loaded));

  // A missing file gives an empty book, with the same reset.
  setFen("4k3/8/8/8/8/8/8/4K3 b - - 0 9");
  engineSide = -1;
  testing::internal::CaptureStdout();
  loadOpeningBook("/nonexistent/quorbook.pgn");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(bookActive, 0);
  EXPECT_EQ(bookGameCount[WHITE] + bookGameCount[BLACK], 0);
  EXPECT_EQ(engineSide, BLACK);
  EXPECT_TRUE(boardEquals(board, loaded));
}

TEST(Book, MoveLinesAndMalformedLines) {
  const struct {
    const char* line;
    const char* stored;  // "" = no game
    const char* out;
    const char* err;
  } cases[] = {
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 *", "e2e4 e7e5 g1f3 b8c6 f1b5", "", ""},
      {"1.e4 e5 2.Nf3 Nc6 *", "e2e4 e7e5 g1f3 b8c6", "", ""},
      {"1.e4 e5 2.Nf3", "e2e4 e7e5 g1f3", "", ""},  // no end mark
      {"1.e4 e5 2.Nf3 1-0", "e2e4 e7e5 g1f3", "", ""},
      {"1.e4 e5 1/2-1/2", "e2e4 e7e5", "", ""},
      {"1.e4 e5 0-1", "e2e4 e7e5", "", ""},
      {"1.e4  e5   2.Nf3\t*", "e2e4 e7e5 g1f3", "", ""},  // several blanks
      {"1.e4 e5 Nf3 Nc6 *", "e2e4 e7e5", "", ""},        // a move without its number
      {"1.e4 e5 2Nf3 Nc6 *", "e2e4 e7e5", "", ""},       // a number without a period
      {"1.e4 e5 2. Nf3 Nc6 *", "e2e4 e7e5", "", ""},     // a blank after the period
      {"1.e4 e5 2...Nf3 *", "e2e4 e7e5", "", ""},
      {"1.e4.e5 d5 *", "e2e4 d7d5", "", ""},  // the text up to the next period
      {"1.e4 e5 2.Nf3 Nc6 3.O-O *", "e2e4 e7e5 g1f3 b8c6", "", "Illegal move: Kg1\n"},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6 *", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6", "", ""},
      {"1.e4 e5 2.Ke3 Nc6 3.Nf3 *", "e2e4 e7e5", "", "Illegal move: Ke3\n"},
      {"1.e4 e5 2.Xf3 Nc6 *", "e2e4 e7e5", "UNKNOWN COMMAND: Xf3\n", ""},
      {"1.e4 e5? 2.Nf3 *", "e2e4", "UNKNOWN COMMAND: e5?\n", ""},
      {"1.e4 2.Nf3 *", "e2e4", "UNKNOWN COMMAND: 2.Nf3\n", ""},
      {"1.e5 e5 *", "", "", "Illegal move: e5\n"},  // no legal first move: no game
      {"1.Nf6 *", "", "", "Illegal move: Nf6\n"},
      {"1-0", "", "", ""},
      {"1/2-1/2", "", "", ""},
      {"1", "", "", ""},
      {"1. e4 e5 *", "", "", ""},
      {"1.", "", "", ""},
      {"1...e5 *", "", "", ""},
      {"1.e4 e5 *\r", "e2e4 e7e5", "", ""},
      {"1.e4 e5\xe9 2.Nf3 *", "e2e4 e7e5 g1f3", "", ""},  // bytes above 127 end a move text
      {"1.e4 e\xff 2.Nf3 *", "e2e4", "UNKNOWN COMMAND: e\xff\n", ""},
  };
  for (const auto& c : cases) {
    const Loaded loaded = loadBook(std::string("[Black \"Quorvane\"]\n") + c.line + "\n");
    const bool game = c.stored[0] != 0;
    EXPECT_EQ(storedLine(0), game ? c.stored : "") << c.line;
    EXPECT_EQ(bookGameCount[BLACK], game ? 1 : 0) << c.line;
    EXPECT_EQ(markersOf(BLACK), bookGameCount[BLACK]) << c.line;
    EXPECT_EQ(loaded.out, c.out) << c.line;
    EXPECT_EQ(loaded.err, c.err) << c.line;
  }
}

TEST(Book, LongWordsAndLongLines) {
  // A word longer than 63 characters ends the line; a tag word that long is cut.
  const std::string longWord(200, 'a');
  Loaded loaded = loadBook("[Black \"Quorvane\"]\n1.e4 e5 2." + longWord + " *\n");
  EXPECT_EQ(storedLine(0), "e2e4 e7e5");
  EXPECT_EQ(loaded.out + loaded.err, "");
  loaded = loadBook("[Black \"Quorvane" + longWord + "\"]\n1.e4 " + longWord + " *\n");
  EXPECT_EQ(storedLine(0), "e2e4");
  EXPECT_EQ(bookGameCount[BLACK], 1);
  EXPECT_EQ(loaded.out + loaded.err, "");

  // A line longer than 254 characters ends at its last whole word within
  // them: a long castling cut after "O-O" must not become a short one, and
  // the rest of the line is not read as a line of its own.
  const std::string head = "1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7 5.e3 e6 6.Nf3 Nf6 7.Be2 Be7 ";
  const std::string padded = head + std::string(254 - head.size() - 5, ' ') + "8.O-O-O O-O *";
  ASSERT_EQ(padded.substr(249, 5), "8.O-O");
  loaded = loadBook("[White \"Quorvane\"]\n" + padded + "\n");
  EXPECT_EQ(storedLine(0), "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e2e3 e7e6 g1f3 g8f6 f1e2 f8e7");
  EXPECT_EQ(loaded.out + loaded.err, "");
  const std::string rest = std::string(254 - 7, ' ') + "1.d4 d5 1.e4 e5 *";
  loaded = loadBook("[White \"Quorvane\"]\n1.d4 d5" + rest + "\n[Black \"Quorvane\"]\n1.c4 *\n");
  EXPECT_EQ(storedLine(0), "d2d4 d7d5");
  EXPECT_EQ(storedLine(1), "c2c4");
  EXPECT_EQ(bookGameCount[WHITE], 1);
  EXPECT_EQ(bookGameCount[BLACK], 1);

  // A word that ends exactly at the 254th character, with a blank after it,
  // is whole and stays.
  const std::string whole = head + std::string(254 - head.size() - 7, ' ') + "8.O-O-O O-O *";
  ASSERT_EQ(whole.substr(247, 8), "8.O-O-O ");
  loaded = loadBook("[White \"Quorvane\"]\n" + whole + "\n");
  EXPECT_EQ(storedLine(0), "d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e2e3 e7e6 g1f3 g8f6 f1e2 f8e7 e1c1");
  EXPECT_EQ(loaded.out + loaded.err, "");
}

TEST(Book, TwentyFullMovesStoreThirtyOnePlies) {
  loadBook(std::string("[White \"Quorvane\"]\n") + TWENTY_MOVES);
  EXPECT_EQ(storedLine(0), TWENTY_MOVES_STORED);
  EXPECT_EQ(bookMoves[0][31], 0);

  // The engine, playing white, takes every one of its 16 book moves and
  // leaves the book after ply 30.
  std::istringstream line(TWENTY_MOVES_STORED);
  std::string expected;
  for (int ply = 0; line >> expected; ply++) {
    ASSERT_EQ(bookActive, 1) << ply;
    if (ply % 2 == 0) {
      EXPECT_EQ(coordinateText(chooseBookMove(WHITE)), expected) << ply;
    }
    play(expected.c_str());
  }
  EXPECT_EQ(bookGameCount[WHITE], 0);
  EXPECT_EQ(chooseBookMove(WHITE), 0);
  EXPECT_EQ(bookActive, 0);
}

TEST(Book, NarrowingAndChoice) {
  const std::string book =
      "[Black \"Quorvane\"]\n1.e4 e5 2.Nf3 Nc6 *\n"
      "[Black \"Quorvane\"]\n1.e4 c5 2.Nf3 d6 *\n"
      "[White \"Quorvane\"]\n1.d4 d5 2.c4 *\n"
      "1.e4 d5 *\n";  // untagged: never chosen
  loadBook(book);
  EXPECT_EQ(bookGameCount[WHITE], 1);
  EXPECT_EQ(bookGameCount[BLACK], 2);
  EXPECT_EQ(coordinateText(chooseBookMove(WHITE)), "d2d4");

  // Both agreeing games are chosen over many seeds.
  play("e4");
  EXPECT_EQ(bookGameCount[WHITE], 0);  // both colours' games narrow on every move
  EXPECT_EQ(bookGameCount[BLACK], 2);
  int e5 = 0, c5 = 0;
  for (unsigned seed = 1; seed <= 200; seed++) {
    std::srand(seed);
    const std::string m = coordinateText(chooseBookMove(BLACK));
    e5 += m == "e7e5";
    c5 += m == "c7c5";
  }
  EXPECT_EQ(e5 + c5, 200);
  EXPECT_GT(e5, 20);
  EXPECT_GT(c5, 20);

  play("e5");
  EXPECT_EQ(bookGameCount[BLACK], 1);
  play("Nf3");
  EXPECT_EQ(coordinateText(chooseBookMove(BLACK)), "b8c6");
  play("Nc6");  // the line has no move after this: dropped
  EXPECT_EQ(bookGameCount[BLACK], 0);
  EXPECT_EQ(markersOf(BLACK), 0);
  EXPECT_EQ(bookActive, 1);  // narrowing never switches the book off by itself
  EXPECT_EQ(chooseBookMove(WHITE), 0);
  EXPECT_EQ(bookActive, 0);

  // Another first move leaves the engine's colour without a game.
  loadBook(book);
  play("d4");
  EXPECT_EQ(bookGameCount[BLACK], 0);
  EXPECT_EQ(bookGameCount[WHITE], 1);
  EXPECT_EQ(chooseBookMove(BLACK), 0);
  EXPECT_EQ(bookActive, 0);

  // Undone moves keep their narrowing; the game on the board decides from then on.
  loadBook(book);
  play("e4");
  play("c5");
  takeBackLastMove();
  play("e5");
  EXPECT_EQ(bookGameCount[BLACK], 0);  // the e5 game was dropped by c5
}

TEST(Book, SetboardSwitchesTheBookOff) {
  loadBook("[Black \"Quorvane\"]\n1.e4 e5 2.Nf3 Nc6 *\n");
  ASSERT_EQ(bookActive, 1);
  char line[] = "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n";
  interpretCommand(line);
  EXPECT_EQ(bookActive, 0);
  EXPECT_EQ(chooseBookMove(BLACK), 0);
}

TEST(Book, ManyGamesFillTheBookAndNoMore) {
  std::string book;
  for (int i = 0; i < 1100; i++) book += i % 2 ? "[Black \"Quorvane\"]\n1.e4 e5 *\n" : "[White \"Quorvane\"]\n1.d4 d5 *\n";
  loadBook(book);
  EXPECT_EQ(bookGameCount[WHITE], 512);
  EXPECT_EQ(bookGameCount[BLACK], 512);
  EXPECT_EQ(markersOf(WHITE), 512);
  EXPECT_EQ(markersOf(BLACK), 512);
}

// The default book at the repository root: every line loads in full.
TEST(Book, DefaultBookLoadsCleanly) {
  const std::string path = std::string(QUORVANE_SOURCE_DIR) + "/quorbook.pgn";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::vector<int> plies;  // move words of each move line, counted here
  std::string text;
  for (std::string l; std::getline(in, l);) {
    if (l.empty() || l[0] != '1') continue;
    std::istringstream words(l);
    int n = 0;
    for (std::string w; words >> w && w != "*";) n++;
    plies.push_back(n);
    EXPECT_EQ(l.substr(l.size() - 2), " *") << l;
    EXPECT_EQ(l.find("  "), std::string::npos) << l;
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  loadOpeningBook(path.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_GE(plies.size(), 24u);
  for (size_t g = 0; g < plies.size(); g++) {
    int stored = 0;
    while (stored < BOOK_PLIES && bookMoves[g][stored]) stored++;
    EXPECT_EQ(stored, plies[g] < 31 ? plies[g] : 31) << "game " << g;
    EXPECT_NE(bookGameSide[g], BOOK_NO_GAME) << "game " << g;
  }
  EXPECT_GE(bookGameCount[WHITE], 12);
  EXPECT_GE(bookGameCount[BLACK], 12);
  EXPECT_EQ(bookActive, 1);
}

// The book in the running engine, read from its working directory.
TEST(Book, EngineAnswersFromTheBook) {
  const std::string dir = makeTempDir();
  std::ofstream(dir + "/quorbook.pgn") << "[Event \"Quorvane games\"]\n[Black \"Quorvane 5\"]\n1.e4 c5 2.Nf3 d6 *\n"
                                       << "[White \"Quorvane\"]\n1.c4 e5 2.Nc3 *\n";
  // As black at start-up and after "new": the line's reply at once, no thinking lines.
  EngineRun run = runEngine("e4\n", {}, dir);
  EXPECT_EQ(run.out.substr(0, 10), "move c7c5\n") << run.out;
  run = runEngine("force\nd4\nnew\ne4\n", {}, dir);
  EXPECT_EQ(run.out.substr(0, 10), "move c7c5\n") << run.out;
  // As white after "go".
  run = runEngine("new\ngo\n", {}, dir);
  EXPECT_EQ(run.out.substr(0, 10), "move c2c4\n") << run.out;
  EXPECT_EQ(run.err, "");
}
