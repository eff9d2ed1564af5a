// Start-up sequence: every table is built once here, in dependency order;
// nothing is allocated afterwards.
#include "driver/startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/settings.h"
#include "eval/eval_tables.h"

void initCoreTables() {
  initBitTables();
  initZobristKeys();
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

void initLateTables() { initSquareValueTables(); }

void applyCommandLine(int argc, char** argv) {
  if (argc < 2 || std::strncmp(argv[1], "-sd", 3) != 0) return;
  engineClock = 99999999;
  if (argc >= 3) std::sscanf(argv[2], "%d", &maxDepth);
  if (argc >= 4) {
    setBoardFromFen(argv[3]);
    engineSide = -1;
  }
}

void startEngine(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::signal(SIGINT, SIG_IGN);
  initCoreTables();
  setBoardFromFen(startFen);
  engineSide = 1;
  maxDepth = DEFAULT_MAX_DEPTH;
  initLateTables();
  applyCommandLine(argc, argv);
}
