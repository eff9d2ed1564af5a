// Search interruption. On its own time the engine stops at the first sign of
// input and leaves the line for the command loop. While pondering it reads the
// line at once (with helper threads, every line waiting): commands that leave
// the position alone are carried out and pondering goes on; the predicted move
// turns the ponder search into the real one; anything else stops the search
// and waits in pendingLine.
#include "search/poll.h"

#include <cstring>

#include "board/board_state.h"
#include "driver/commands.h"
#include "driver/move_text.h"
#include "driver/settings.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "search/search_state.h"
#include "search/search_threads.h"

namespace {
// Lines that change the position or reuse the move lists wait until the
// search has unwound and the board is back at the game position.
bool heldBackWhilePondering(const char* line) {
  return std::strncmp(line, "setboard", 8) == 0 || std::strncmp(line, "undo", 4) == 0 ||
         std::strncmp(line, "perft", 5) == 0 || std::strncmp(line, "divid", 5) == 0;
}

void handlePonderInput() {
  if (!readInputLine(pendingLine, LINE_BUF - 1)) {
    // Input has ended: stop, and let the command loop find the end itself.
    pondering = 0;
    searchAborted = 1;
    return;
  }
  if (heldBackWhilePondering(pendingLine)) {
    pondering = 0;
    searchAborted = 1;
    return;
  }
  const int r = interpretCommand(pendingLine);
  if (ponderEnabled == 1 && r == 0 && board.sideToMove == engineSide) {
    pendingLine[0] = 0;
    searchAborted = 0;
    return;
  }
  pondering = 0;
  searchAborted = 1;
  if (r == 0) {
    pendingLine[0] = 0;
  } else if (r == -1 && moveFromText(pendingLine, moveColor(ponderMove), ponderMove) == ponderMove) {
    // Ponder hit: the running search becomes the engine's own.
    pendingLine[0] = 0;
    ponderMove = 0;
    searchAborted = 0;
  }
}
}  // namespace

int inputPollEnabled = 1;
void (*searchInputHandler)() = nullptr;
SEARCH_THREAD_LOCAL int pollIntervalMask = 0xFFFF;
uint64_t thinkNodeLimit = 0;
int nodeLimitReached = 0;

void checkSearchClock() {
  const uint64_t elapsed = static_cast<uint64_t>(wallClockMs() - searchStartMs);
  if (elapsed > hardTimeLimit || (elapsed > softTimeLimit && !scoreDropped)) searchAborted = 1;
}

void pollTimeAndInput() {
  // A helper only learns whether the main search has stopped.
  if (searchThreadIndex) {
    searchAborted = helperShouldStop();
    return;
  }
  if (!pondering) checkSearchClock();
  // Input waits for the next look, after the main search has taken the
  // helper's iteration.
  if (!searchAborted && helperIterationAhead()) {
    searchAborted = 1;
    return;
  }
  // Input is left for the next look, so that the nodes alone end the think.
  // A level searches on the main thread alone, so its own count is the think's.
  if (thinkNodeLimit && nodeCount + qnodeCount >= thinkNodeLimit) {
    searchAborted = 1;
    nodeLimitReached = 1;
    return;
  }
  if (searchInputHandler) {
    searchInputHandler();
    return;
  }
  if (!inputPollEnabled || inputWaiting() == 0) return;
  if (!pondering) {
    searchAborted = 1;
    return;
  }
  handlePonderInput();
  if (!helpersSearching()) return;
  // With helpers on its cores the main search's looks come far apart, and a
  // front end sends a ponder hit as three lines ("time", "otim", the move):
  // every line already waiting is taken at this look, up to one that ends
  // the pondering. A hit whose time is already spent then ends the search
  // here too.
  while (pondering && !searchAborted && inputWaiting() != 0) handlePonderInput();
  if (!pondering && !searchAborted) checkSearchClock();
}
