// The command interpreter: a line is a command when it begins with the
// command's word, compared over a fixed number of characters; the first entry
// of the table that matches wins. Numbers are read at fixed offsets.
#include "driver/commands.h"

#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/command_loop.h"
#include "driver/number_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "driver/text_chars.h"
#include "driver/version.h"
#include "movegen/movegen.h"

namespace {
enum Command {
  PROTOVER, XBOARD, QUIT, NEW, REMOVE, FORCE, GO, SETBOARD, UNDO, EASY, HARD, SD, TIME, LEVEL, POST,
  NOPOST, RESULT, OTIM, DRAW, ST, BK, HINT, COMPUTER, ACCEPTED, RANDOM, RATING, NAME, PERFT, DIVIDE,
  COMMAND_COUNT
};

struct CommandWord {
  const char* word;
  int compared;
};

// In the order they are tested; "level" and "divide" are told by fewer
// characters than their words have.
constexpr CommandWord commandWords[COMMAND_COUNT] = {
    {"protover", 8}, {"xboard", 6}, {"quit", 4},     {"new", 3},      {"remove", 6},   {"force", 5},
    {"go", 2},       {"setboard", 8}, {"undo", 4},   {"easy", 4},     {"hard", 4},     {"sd", 2},
    {"time", 4},     {"level", 4},  {"post", 4},     {"nopost", 6},   {"result", 6},   {"otim", 4},
    {"draw", 4},     {"st", 2},     {"bk", 2},       {"hint", 4},     {"computer", 8}, {"accepted", 8},
    {"random", 6},   {"rating", 6}, {"name", 4},     {"perft", 5},    {"divide", 5},
};

int findCommand(const char* line) {
  for (int i = 0; i < COMMAND_COUNT; i++) {
    if (std::strncmp(line, commandWords[i].word, commandWords[i].compared) == 0) return i;
  }
  return -1;
}

// Reads "%d" at a fixed offset into the setting; a line too short for the
// offset or without a number leaves it unchanged.
void readSetting(const char* line, int offset, int* setting) {
  if (const char* text = textAtOffset(line, offset)) readDecimal(text, setting);
}

// Perft counts only depths 1 to 63 (one move-list slot per ply).
int clampPerftDepth(int depth) { return depth < 1 ? 1 : depth > MAX_PLY - 1 ? MAX_PLY - 1 : depth; }

// "perft 4" and "divide 3": a number after the command's word is the depth of
// that command alone, so that a person at a terminal need not change the
// search depth (32 by default, a count that never ends) to count a few plies.
// Without one the command uses the search depth given.
int perftDepthOf(const char* line, int searchDepth) {
  const char* p = line;
  while (*p && !isBlank(*p)) p++;
  int depth = 0;
  return readDecimal(p, &depth) ? clampPerftDepth(depth) : searchDepth;
}

void setBoardCommand(const char* line) {
  const char* fen = textAtOffset(line, 9);
  if (!fen) fen = "";
  if (setUpGamePosition(fen)) return;
  // Refused: nothing changed. The text is echoed as it came, line end included.
  const size_t length = std::strlen(fen);
  std::printf("Error (illegal position): %s%s", fen, length && fen[length - 1] == '\n' ? "" : "\n");
}
}  // namespace

int interpretCommand(const char* line) {
  switch (findCommand(line)) {
    case PROTOVER:
      std::printf("feature setboard=1 myname=\"%s %s\" colors=0 analyze=0 done=1\n", engineName, engineVersion);
      return 0;
    case QUIT:
      return RESULT_QUIT;
    case NEW:
      return RESULT_NEW;
    case REMOVE:
      return RESULT_REMOVE;
    case FORCE:
      engineSide = -1;
      return 0;
    case GO:
      // While pondering the board holds the assumed reply on top of the game.
      engineSide = pondering ? board.sideToMove ^ 1 : board.sideToMove;
      return 0;
    case SETBOARD:
      setBoardCommand(line);
      return 0;
    case UNDO:
      takeBackLastMove();
      return 0;
    case EASY:
      ponderEnabled = 0;
      return 0;
    case HARD:
      ponderEnabled = 1;
      return 0;
    case SD:
      readSetting(line, 3, &maxDepth);
      return 0;
    case TIME:
      readSetting(line, 5, &engineClock);
      return 0;
    case LEVEL:
      // Three numbers; reading stops at the first that is missing (a base
      // time written as 0:30 stops at the colon).
      if (const char* text = textAtOffset(line, 6)) {
        if ((text = readDecimal(text, &levelMoves)) && (text = readDecimal(text, &levelBaseMinutes)))
          readDecimal(text, &levelIncrement);
      }
      return 0;
    case POST:
      postThinking = 1;
      return 0;
    case NOPOST:
      postThinking = 0;
      return 0;
    case ST:
      readSetting(line, 3, &fixedMoveTime);
      return 0;
    case PERFT:
      // A setting below 1 prints nothing; above 63 the count stops at 63.
      for (int depth = 1, last = perftDepthOf(line, maxDepth < MAX_PLY - 1 ? maxDepth : MAX_PLY - 1); depth <= last;
           depth++)
        std::printf("Depth: %d Nodes: %llu\n", depth, perftCount(board.sideToMove, depth, false));
      return 0;
    case DIVIDE:
      perftCount(board.sideToMove, perftDepthOf(line, clampPerftDepth(maxDepth)), true);
      return 0;
    case XBOARD: case RESULT: case OTIM: case DRAW: case BK: case HINT: case COMPUTER: case ACCEPTED:
    case RANDOM: case RATING: case NAME:
      return 0;
    default:
      return RESULT_NONE;
  }
}
