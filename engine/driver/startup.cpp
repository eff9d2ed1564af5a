// Start-up sequence: every table is built once here, in dependency order;
// nothing is allocated afterwards.
#include "driver/startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/new_game.h"
#include "driver/number_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "eval/eval_tables.h"
#include "modern/search.h"
#include "platform/cpu_check.h"
#include "platform/process_seed.h"
#include "search/hash_tables.h"
#include "search/strength.h"

void initCoreTables() {
  requireBuildInstructions();
  initBitTables();
  initZobristKeys();
  clearHashTables();
  initBitOf();
  initLineMasks();
  initCastleMask();
  initSliderTables();
  initLeaperTables();
  for (int color = WHITE; color <= BLACK; color++) {
    initPawnTables(color);
    initPawnMasks(color);
  }
}

void initLateTables() {
  initSquareValueTables();
  initModernSearch();
}

void applyCommandLine(int argc, char** argv) {
  if (argc < 2 || std::strncmp(argv[1], "-sd", 3) != 0) return;
  engineClock = 99999999;
  if (argc >= 3) readDecimal(argv[2], &maxDepth);
  if (argc >= 4) {
    // A refused position leaves the start position; either way the engine
    // waits for "go".
    if (!setUpGamePosition(argv[3])) std::printf("Error (illegal position): %s\n", argv[3]);
    engineSide = -1;
  }
}

void startEngine(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::signal(SIGINT, SIG_IGN);
  initCoreTables();
  // The book replays its games through the move parser and the root, so it
  // needs every table above; it leaves the start position on the board.
  startNewGame();
  initLateTables();
  applyCommandLine(argc, argv);
  seedLevelChoice(processSeed());
}

bool takeLevelSwitch(int* argc, char** argv) {
  for (int i = 1; i < *argc; i++) {
    if (std::strcmp(argv[i], "--elo") != 0) continue;
    int elo = 0;
    const char* end = i + 1 < *argc ? readDecimal(argv[i + 1], &elo) : nullptr;
    if (!end || *end) {
      std::fprintf(stderr, "quorvane: --elo needs a number of Elo points (%d to %d)\n", LEVEL_MIN_ELO, TOP_LEVEL_ELO);
      return false;
    }
    setLevelElo(elo);
    if (strengthElo != elo)
      std::fprintf(stderr, "quorvane: --elo %s is outside %d to %d; playing at %d\n", argv[i + 1], LEVEL_MIN_ELO,
                   TOP_LEVEL_ELO, strengthElo);
    strengthLimited = 1;
    for (int j = i + 2; j <= *argc; j++) argv[j - 2] = argv[j];
    *argc -= 2;
    i--;
  }
  return true;
}
