// UCI mode's command loop: identification and options, "isready",
// "ucinewgame", "setoption", "position", "go" and "bench"; "stop" and "ponderhit" only
// mean something while a search runs (uci_search_input.cpp). Nothing but UCI
// lines goes to standard output.
#include <cstdio>
#include <cstring>

#include "driver/bench.h"
#include "driver/new_game.h"
#include "driver/number_text.h"
#include "driver/settings.h"
#include "driver/version.h"
#include "modern/search_mode.h"
#include "search/hash_tables.h"
#include "search/poll.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "search/think.h"
#include "uci/uci.h"

int uciQuitRequested = 0;
int uciBenchDepthCap = MAX_PLY - 1;
UciLine uciPendingLine;

namespace {
UciLine line;

void identify() {
  std::printf("id name %s %s\n", engineName, engineVersion);
  std::printf("id author the %s developers\n", engineName);
  std::printf("option name Ponder type check default false\n");
  std::printf("option name OwnBook type check default true\n");
  // The defaults are the level "--elo" set, if any.
  std::printf("option name UCI_LimitStrength type check default %s\n", strengthLimited ? "true" : "false");
  std::printf("option name UCI_Elo type spin default %d min %d max %d\n", strengthElo, LEVEL_MIN_ELO, TOP_LEVEL_ELO);
  std::printf("option name Move Overhead type spin default %d min 0 max %d\n", MOVE_OVERHEAD_DEFAULT,
              MOVE_OVERHEAD_MAX);
  std::printf("option name MultiPV type spin default 1 min 1 max %d\n", MAX_ROOT_LINES);
  std::printf("option name UCI_AnalyseMode type check default false\n");
  // The defaults are the values in force: those of --threads and --hash.
  std::printf("option name Threads type spin default %d min 1 max %d\n", searchThreadCount(), MAX_SEARCH_THREADS);
  std::printf("option name Hash type spin default %d min %d max %d\n", hashMegabytes, MIN_HASH_MB, MAX_HASH_MB);
  std::printf("option name Clear Hash type button\n");
  // The default is the mode in force: that of --search.
  std::printf("option name Search type combo default %s var classic var modern\n", searchModeName(searchMode));
  std::printf("uciok\n");
}

// One command line. Unknown words before a command are skipped, as the
// protocol asks ("joho isready" is "isready").
UciCommand handleLine(const UciLine& command) {
  char word[32];
  const char* p = command.text;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr) {
    if (std::strcmp(word, "position") == 0) {
      uciPosition(p, command.cut);
      return UCI_POSITION;
    }
    // Only a game may be too long to read whole; any other long line is none.
    if (command.cut) break;
    if (std::strcmp(word, "uci") == 0) {
      identify();
      return UCI_UCI;
    }
    if (std::strcmp(word, "isready") == 0) {
      std::printf("readyok\n");
      return UCI_ISREADY;
    }
    if (std::strcmp(word, "ucinewgame") == 0) {
      // As "new" in xboard mode: the book is read again, the hash tables stay.
      startNewGame();
      uciKeepLoadedBook();
      return UCI_NEWGAME;
    }
    if (std::strcmp(word, "setoption") == 0) {
      uciSetOption(p);
      return UCI_SETOPTION;
    }
    if (std::strcmp(word, "go") == 0) {
      uciGo(p);
      return UCI_GO;
    }
    if (std::strcmp(word, "bench") == 0) {
      // For testing tools: the bench as on the command line; it leaves the
      // tables cleared and the start position set up.
      int depth = benchDefaultDepth();
      readDecimal(p, &depth);
      runBench(depth < uciBenchDepthCap ? depth : uciBenchDepthCap);
      uciForgetPosition();
      uciPosition("startpos", false);
      return UCI_BENCH;
    }
    if (std::strcmp(word, "quit") == 0) {
      uciQuitRequested = 1;
      return UCI_INPUT_END;
    }
    // Without a search to end or release these change nothing.
    if (std::strcmp(word, "stop") == 0 || std::strcmp(word, "ponderhit") == 0 ||
        std::strcmp(word, "debug") == 0 || std::strcmp(word, "register") == 0)
      return UCI_IGNORED;
  }
  if (command.cut) {
    std::printf("info string line too long, ignored\n");
    return UCI_NOTHING;
  }
  char shown[201];
  shownText(command.text, 200, shown);
  if (shown[0]) std::printf("info string unknown command: %s\n", shown);
  return UCI_NOTHING;
}
}  // namespace

void startUciMode() {
  printThinkingLine = printUciInfoLine;
  searchInputHandler = uciSearchInput;
  postThinking = 1;
  uciKeepLoadedBook();
  uciPendingLine.text[0] = 0;
  uciQuitRequested = 0;
  resetUciInput();
}

UciCommand uciStep() {
  if (uciPendingLine.text[0]) {
    line = uciPendingLine;
    uciPendingLine.text[0] = 0;
  } else if (!uciReadLine(&line)) {
    return UCI_INPUT_END;  // end of input ends the program, as "quit" does
  }
  return handleLine(line);
}

void runUciLoop() {
  startUciMode();
  // "quit" may also come during a search, which then ends the loop.
  while (uciStep() != UCI_INPUT_END && !uciQuitRequested) {
  }
}
