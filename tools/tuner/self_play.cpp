// The tuner's games: the classic search plays itself at a small fixed depth
// from the first moves of the openings file and a few random moves after
// them, and each game is written as one line: its result for white (1, 0.5
// or 0) and its moves in coordinate text, a '*' before each move whose
// position is quiet enough to tune on (not in check, and the move chosen
// there neither captures nor promotes).
#include "tuner.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/board_state.h"
#include "driver/bench.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/hash_tables.h"
#include "search/search_state.h"
#include "search/search_tables.h"

namespace {
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int BOOK_PLIES_MAX = 10;
constexpr int RANDOM_PLIES = 4;
constexpr int SAMPLE_FROM_PLY = 12;
constexpr int MAX_GAME_PLIES = 300;
// A game is given to a side once the search has said it is this far ahead
// for ADJUDICATE_PLIES plies in a row (both sides' searches agreeing).
constexpr int ADJUDICATE_CP = 1000;
constexpr int ADJUDICATE_PLIES = 6;

std::vector<std::vector<std::string>> readOpenings(const char* path) {
  std::vector<std::vector<std::string>> lines;
  FILE* in = std::fopen(path, "r");
  if (!in) return lines;
  char text[4096];
  while (std::fgets(text, sizeof text, in)) {
    if (text[0] == '#') continue;
    std::vector<std::string> moves;
    for (char* word = std::strtok(text, " \t\r\n"); word; word = std::strtok(nullptr, " \t\r\n")) moves.push_back(word);
    if (!moves.empty()) lines.push_back(moves);
  }
  std::fclose(in);
  return lines;
}

// Plays the move into the game; false when the text is no legal move.
bool playText(const std::string& text, std::string& record) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
  const int move = moveFromText(buffer, board.sideToMove, 0);
  if (move <= 0) return false;
  char coordinate[MOVE_TEXT_SIZE];
  moveToText(move, coordinate);
  record += ' ';
  record += coordinate;
  playMoveAtRoot(move, true);
  return true;
}

// The game's result for white, or -1 while it goes on.
double resultNow() {
  const int side = board.sideToMove;
  const Bitboard checkers = checkersOf(board.kingSquare[side], side);
  if (generateMoves(checkers, side, 0, true, true) == 0 || moveListCount[0] == 0)
    return checkers ? (side == WHITE ? 0.0 : 1.0) : 0.5;
  if (drawByRule(positionKey(side), 2)) return 0.5;
  return -1;
}
}  // namespace

int selfPlay(const char* openingsPath, const char* outPath, int games, unsigned seed, int depth) {
  const auto openings = readOpenings(openingsPath);
  if (openings.empty()) {
    std::fprintf(stderr, "quorvane_tuner: no openings in %s\n", openingsPath);
    return 1;
  }
  FILE* out = std::fopen(outPath, "a");
  if (!out) {
    std::fprintf(stderr, "quorvane_tuner: cannot write %s\n", outPath);
    return 1;
  }
  std::mt19937 random(seed);
  bookActive = 0;
  for (int g = 0; g < games; g++) {
    setUpGamePosition(START_FEN);
    clearHashTables();
    std::string record;
    const auto& line = openings[random() % openings.size()];
    const size_t bookPlies = random() % (line.size() < BOOK_PLIES_MAX ? line.size() + 1 : BOOK_PLIES_MAX + 1);
    bool playable = true;
    for (size_t i = 0; i < bookPlies && playable; i++) playable = playText(line[i], record);
    for (int i = 0; i < RANDOM_PLIES && playable && resultNow() < 0; i++) {
      char text[MOVE_TEXT_SIZE];
      moveToText(moveLists[0][random() % moveListCount[0]], text);
      playable = playText(text, record);
    }
    if (!playable) continue;

    double result = resultNow();
    int winningPlies = 0, lastSign = 0;
    for (int ply = 0; result < 0; ply++) {
      if (ply >= MAX_GAME_PLIES) {
        result = 0.5;
        break;
      }
      const int side = board.sideToMove;
      const Bitboard checkers = checkersOf(board.kingSquare[side], side);
      benchSearch(depth);
      const Move pvMove = findLegalPvMove(side, 0);
      const Move move = pvMove ? pvMove : moveLists[0][0];
      const int score = iterationValue[iterationDepth < depth ? iterationDepth : depth];
      const int whiteScore = side == WHITE ? score : -score;
      const int sign = whiteScore > ADJUDICATE_CP ? 1 : whiteScore < -ADJUDICATE_CP ? -1 : 0;
      winningPlies = sign != 0 && sign == lastSign ? winningPlies + 1 : sign != 0;
      lastSign = sign;
      const bool quiet = !checkers && !moveCaptured(move) && !movePromotion(move);
      if (quiet && ply + static_cast<int>(bookPlies) + RANDOM_PLIES >= SAMPLE_FROM_PLY) record += " *";
      else record += ' ';
      char text[MOVE_TEXT_SIZE];
      moveToText(move, text);
      record += text;
      playMoveAtRoot(move, true);
      result = resultNow();
      if (result < 0 && winningPlies >= ADJUDICATE_PLIES) result = sign > 0 ? 1.0 : 0.0;
    }
    std::fprintf(out, "%g%s\n", result, record.c_str());
    std::fflush(out);
    if ((g + 1) % 50 == 0) std::fprintf(stderr, "%d games\n", g + 1);
  }
  std::fclose(out);
  return 0;
}
