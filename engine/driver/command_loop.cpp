// The command loop: the only long-running loop of the program.
#include "driver/command_loop.h"

#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/commands.h"
#include "driver/settings.h"
#include "platform/input.h"

namespace {
int lastResult = RESULT_NONE;
char line[LINE_BUF];
}  // namespace

int processInputLine(int color) {
  (void)color;
  if (pendingLine[0]) {
    std::memcpy(line, pendingLine, sizeof(line));
  } else if (!readInputLine(line, LINE_BUF - 1)) {
    // End of input or a read error: nothing new arrives, so the game ends here
    // rather than handling the previous line again.
    pendingLine[0] = 0;
    return RESULT_QUIT;
  }
  pendingLine[0] = 0;
  int result = interpretCommand(line);
  if (result == RESULT_NONE) std::printf("UNKNOWN COMMAND: %s\n", line);
  return result;
}

void runCommandLoop() {
  pendingLine[0] = 0;
  lastResult = RESULT_NONE;
  for (;;) {
    lastResult = processInputLine(board.sideToMove);
    if (lastResult == RESULT_QUIT) return;
  }
}
