// Input during a UCI search. The poll hands every waiting byte to the line
// assembly, which never blocks: a line is acted on once it is whole.
// "isready" is answered at once, "stop" and "quit" end the search,
// "ponderhit" turns a ponder search into the timed one without restarting
// it; commands for the loop end the search and wait for it.
#include <cstdio>
#include <cstring>

#include "driver/settings.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "uci/uci.h"

namespace {
UciLine searchLine;
int ponderSearch = 0;    // "go ponder" and no "ponderhit" yet
int infiniteSearch = 0;  // "go infinite": bestmove only after "stop"
int searchEnded = 0;     // stop, quit, end of input or a command for the loop arrived

void endSearch() {
  searchEnded = 1;
  searchAborted = 1;
  ponderSearch = 0;
  pondering = 0;
}
}  // namespace

int uciSearchCommand(const UciLine& line) {
  char word[32];
  const char* p = line.text;
  while (!line.cut && (p = nextWord(p, word, sizeof(word))) != nullptr) {
    if (std::strcmp(word, "isready") == 0) {
      std::printf("readyok\n");
      return 0;
    }
    if (std::strcmp(word, "ponderhit") == 0) {
      // The expected move was played: from now on the time limits, set at
      // the start of the ponder search and counted from it, apply, and they
      // may have run out already.
      if (ponderSearch) {
        ponderSearch = 0;
        pondering = 0;
        checkSearchClock();
      }
      return 0;
    }
    if (std::strcmp(word, "stop") == 0) return 1;
    if (std::strcmp(word, "quit") == 0) {
      uciQuitRequested = 1;
      return 1;
    }
    if (std::strcmp(word, "debug") == 0 || std::strcmp(word, "register") == 0) return 0;
    if (std::strcmp(word, "uci") == 0 || std::strcmp(word, "ucinewgame") == 0 || std::strcmp(word, "position") == 0 ||
        std::strcmp(word, "go") == 0 || std::strcmp(word, "setoption") == 0 || std::strcmp(word, "bench") == 0)
      break;
  }
  // Not meant to come during a search (a long line can only be a game):
  // end it, then carry the line out.
  if (line.cut || p) {
    uciPendingLine = line;
    return 1;
  }
  return 0;
}

void startSearchInput(bool ponder, bool infinite) {
  ponderSearch = ponder;
  infiniteSearch = infinite;
  searchEnded = 0;
}

void endSearchInput() { ponderSearch = infiniteSearch = 0; }

bool uciSearchEnded() { return searchEnded != 0; }

void waitForSearchRelease() {
  while (!searchEnded && (ponderSearch || infiniteSearch)) {
    if (!uciReadLine(&searchLine)) {
      uciQuitRequested = 1;  // end of input: finish as on "quit"
      return;
    }
    searchEnded = uciSearchCommand(searchLine);
  }
}

void readSearchInput() {
  // Once a line has ended the search the rest waits for the loop: the search
  // still polls while it unwinds, and a line taken then would replace the
  // pending one ("position" followed at once by "go").
  if (searchEnded) return;
  const int got = uciPollLine(&searchLine);
  if (got < 0) {
    uciQuitRequested = 1;  // end of input: finish as on "quit"
    endSearch();
  } else if (got > 0 && uciSearchCommand(searchLine)) {
    endSearch();
  }
}
