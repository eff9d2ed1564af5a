// The bench positions (the first sixteen of the published perft suite, also
// tests/data/perft.epd) and the bench searches over them.
#include "driver/bench.h"

#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/number_text.h"
#include "driver/settings.h"
#include "driver/startup.h"
#include "modern/deepen.h"
#include "modern/search_mode.h"
#include "platform/clock.h"
#include "search/hash_tables.h"
#include "search/poll.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/search_threads.h"
#include "search/think.h"

// Searches a fixed list of positions to one depth and adds up the nodes, giving a total that can
// be compared between runs, and a speed. The command line entry reads the depth and builds the
// tables, then hands over to the run over the list. For each position that run first sets up the
// board and empties the tables, then starts the search, which takes its position from the global
// board. Settings of the surrounding session are saved before they are changed and put back
// afterwards, at two levels: output and input around each search, threads and table size around
// the whole run.
const char* const benchPositions[BENCH_POSITION_COUNT] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
    "4k2r/8/8/8/8/8/8/4K3 b k - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K1R1 w Qkq - 0 1",
    "r3k1r1/8/8/8/8/8/8/R3K2R b KQq - 0 1",
    "8/8/8/8/8/8/6k1/4K2R w K - 0 1",
    "4k2r/6K1/8/8/8/8/8/8 b k - 0 1",
    "8/1n4N1/2k5/8/8/5K2/1N4n1/8 w - - 0 1",
    "8/8/4k3/3Nn3/3nN3/4K3/8/8 w - - 0 1",
};

int benchDefaultDepth() { return searchMode == SEARCH_MODERN ? MODERN_BENCH_DEFAULT_DEPTH : BENCH_DEFAULT_DEPTH; }

bool setUpBenchPosition(const char* fen) {
  if (!setBoardFromFen(fen)) return false;
  // Comes after the FEN check, so a refused position leaves the tables as they were. Entries kept
  // from an earlier position could change the node count, which would then depend on the order of
  // the list.
  clearHashTables();
  if (searchMode == SEARCH_MODERN) clearModernTables();
  std::memset(killerMove, 0, sizeof(killerMove));
  std::memset(historyTable, 0, sizeof(historyTable));
  std::memset(pvTable, 0, sizeof(pvTable));
  return true;
}

uint64_t benchSearch(int depth) {
  // Nothing of the session around it may reach the search or its output.
  const int savedPost = postThinking, savedPoll = inputPollEnabled, savedMask = pollIntervalMask;
  void (*const savedHandler)() = searchInputHandler;
  const RootMoveWatcher savedWatcher = rootMoveStarted;
  postThinking = 0;
  inputPollEnabled = 0;
  pollIntervalMask = 0xFFFF;
  searchInputHandler = nullptr;
  rootMoveStarted = nullptr;
  // Not among the saved values: it is still 0 after the return.
  pondering = 0;

  // The return value is read from the running totals, not from a difference, so counting has to
  // start at zero.
  nodeCount = qnodeCount = 0;
  searchAborted = 0;
  // The largest 64-bit value, so elapsed time does not reach either limit and depth alone ends the
  // search.
  softTimeLimit = hardTimeLimit = ~0ull;
  searchStartMs = wallClockMs();
  const int side = board.sideToMove;
  const Bitboard checkers = checkersOf(board.kingSquare[side], side);
  if (searchMode == SEARCH_MODERN) modernDeepen(checkers, side, clampDepthLimit(depth), 1, everyRootMove);
  else deepen(checkers, side, clampDepthLimit(depth));

  postThinking = savedPost;
  inputPollEnabled = savedPoll;
  pollIntervalMask = savedMask;
  searchInputHandler = savedHandler;
  rootMoveStarted = savedWatcher;
  return totalNodeCount() + totalQnodeCount();
}

int benchHashMegabytes = DEFAULT_HASH_MB;
int benchPositionLimit = BENCH_POSITION_COUNT;

void runBench(int depth) {
  // benchSearch clamps too, but doing it here makes the printed depth the one searched: 100 is
  // shown as 63.
  depth = clampDepthLimit(depth);
  // The signature is that of one thread and the default table sizes.
  const int threads = searchThreadCount(), megabytes = hashMegabytes;
  setSearchThreadCount(1);
  resizeHashTables(benchHashMegabytes);
  uint64_t total = 0;
  int64_t us = 0;  // the searches' alone: clearing the tables between them is no search speed
  for (int i = 0; i < BENCH_POSITION_COUNT && i < benchPositionLimit; i++) {
    uint64_t nodes = 0;
    // A refused position still prints its line, with 0 nodes.
    if (setUpBenchPosition(benchPositions[i])) {
      const int64_t start = wallClockUs();
      nodes = benchSearch(depth);
      us += wallClockUs() - start;
    }
    total += nodes;
    std::printf("Position %d/%d depth %d nodes %llu\n", i + 1, BENCH_POSITION_COUNT, depth,
                static_cast<unsigned long long>(nodes));
  }
  std::printf("Total time (ms): %lld\n", static_cast<long long>(us / 1000));
  std::printf("Nodes searched: %llu\n", static_cast<unsigned long long>(total));
  // Multiplied before dividing to keep precision: 3000 nodes in 2000 microseconds give 1500000. A
  // measured time of 0 counts as 1, which avoids a division by zero.
  std::printf("Nodes/second: %llu\n",
              static_cast<unsigned long long>(total * 1000000 / static_cast<uint64_t>(us > 0 ? us : 1)));
  resizeHashTables(megabytes);
  // Keeps the last bench position's entries out of the session's next search.
  clearHashTables();
  setSearchThreadCount(threads);
}

int benchCommandLine(int argc, char** argv) {
  int depth = benchDefaultDepth();
  if (argc > 2 && !readDecimal(argv[2], &depth)) {
    std::fprintf(stderr, "quorvane bench: DEPTH must be a number, not %s\n", argv[2]);
    return 2;
  }
  // main returns through here without reaching startEngine, so the tables must be built before the
  // first search.
  initCoreTables();
  initLateTables();
  runBench(depth);
  return 0;
}
