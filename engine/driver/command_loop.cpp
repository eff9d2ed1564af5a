// The command loop: the only long-running loop of the program. Each pass
// thinks or starts pondering when it is time to, then reads one line unless
// a ponder search is about to run, then acts on the result code.
#include "driver/command_loop.h"

#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/commands.h"
#include "driver/move_text.h"
#include "driver/new_game.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "platform/input.h"
#include "search/strength.h"
#include "search/think.h"

namespace {
int lastResult = RESULT_NONE;
char line[LINE_BUF];

// A level of limited strength thinks only on its own time, as a person would.
bool ponderingAllowed() {
  return ponderEnabled && !strengthLimited && !bookActive && engineSide != -1 && lastResult == 0;
}
}  // namespace

int executeMoveText(char* text, int colour, Move* move) {
  *move = moveFromText(text, colour, 0);
  if (*move == NOT_A_MOVE) {
    std::printf("UNKNOWN COMMAND: %s\n", text);
    return RESULT_NONE;
  }
  // At the last ply the game is over (too long): no move fits any more.
  if (*move == 0 || !gameHasRoom(board.moveClock)) {
    *move = 0;
    std::fprintf(stderr, "Illegal move: %s\n", text);
    return RESULT_NONE;
  }
  return playMoveAtRoot(*move);
}

int processInputLine(int colour) {
  if (pendingLine[0]) {
    std::memcpy(line, pendingLine, sizeof(line));
    line[LINE_BUF - 1] = 0;
  } else if (!readInputLine(line, LINE_BUF - 1)) {
    // End of input or a read error: nothing new arrives, so the game ends here
    // rather than handling the previous line again.
    pendingLine[0] = 0;
    return RESULT_QUIT;
  }
  pendingLine[0] = 0;
  const int result = interpretCommand(line);
  if (result != RESULT_NONE) return result;
  Move move = 0;
  return executeMoveText(line, colour, &move);
}

void runCommandLoop() {
  pendingLine[0] = 0;
  lastResult = RESULT_NONE;
  for (;;) {
    if (engineSide == board.sideToMove) {
      // A game at its last ply is over: the engine says so once, then waits
      // for input.
      lastResult = gameHasRoom(board.moveClock) ? thinkAndPlay(maxDepth, engineClock) : announceLastPly();
    } else if (ponderingAllowed()) {
      lastResult = ponderHint();
    }

    if (!ponderingAllowed()) {
      lastResult = processInputLine(board.sideToMove);
      if (lastResult > 0) {
        // The opponent's move ended the game.
        engineSide = -1;
        continue;
      }
    }

    switch (lastResult) {
      case RESULT_QUIT:
        return;
      case RESULT_NEW:
        startNewGame();
        break;
      case RESULT_REMOVE:
        takeBackLastMove();
        takeBackLastMove();
        break;
      default:
        break;
    }
  }
}
