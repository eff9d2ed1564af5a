// Search benchmark: searches a fixed set of positions to a fixed depth from a
// fresh state (hash tables, killers and history cleared; no book, no clock,
// no input) and prints the total node count, which changes only when the
// search's behaviour changes, with the time and the speed. With more than
// one thread the counts (summed over the threads) vary from run to run, and
// the time is the time to depth.
//   usage: search_bench [depth] [epd file] [threads]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/settings.h"
#include "driver/startup.h"
#include "search/hash_tables.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/search_threads.h"
#include "search/think.h"
#include "platform/clock.h"

namespace {
constexpr int DEFAULT_DEPTH = 10;
constexpr int POSITIONS = 16;  // the first lines of the file

std::vector<std::string> readPositions(const char* path) {
  std::vector<std::string> fens;
  FILE* f = std::fopen(path, "r");
  if (!f) return fens;
  char line[1024];
  while (fens.size() < POSITIONS && std::fgets(line, sizeof(line), f)) {
    char* semi = std::strchr(line, ';');
    if (semi) *semi = 0;
    if (line[0] && line[0] != '\n') fens.emplace_back(line);
  }
  std::fclose(f);
  return fens;
}
}  // namespace

int main(int argc, char** argv) {
  // Depths are clamped as the engine clamps "sd": 1..63, what the per-ply
  // tables hold.
  int depth = argc > 1 ? std::atoi(argv[1]) : DEFAULT_DEPTH;
  if (depth < 1) depth = 1;
  if (depth > MAX_PLY - 1) depth = MAX_PLY - 1;
  const char* path = argc > 2 ? argv[2] : "tests/data/perft.epd";
  const int threads = argc > 3 ? std::atoi(argv[3]) : 1;
  initCoreTables();
  initLateTables();
  setSearchThreadCount(threads);
  const std::vector<std::string> fens = readPositions(path);
  if (fens.empty()) {
    std::fprintf(stderr, "no positions in %s\n", path);
    return 1;
  }
  postThinking = 0;
  inputPollEnabled = 0;
  uint64_t total = 0;
  double searchSeconds = 0;  // without the set-up of each position
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& fen : fens) {
    setBoardFromFen(fen.c_str());
    clearHashTables();
    std::memset(killerMove, 0, sizeof(killerMove));
    std::memset(historyTable, 0, sizeof(historyTable));
    std::memset(pvTable, 0, sizeof(pvTable));
    nodeCount = qnodeCount = 0;
    searchAborted = 0;
    softTimeLimit = hardTimeLimit = ~0ull;
    searchStartMs = wallClockMs();
    const int side = board.sideToMove;
    const auto searchStart = std::chrono::steady_clock::now();
    deepen(checkersOf(board.kingSquare[side], side), side, depth);
    searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();
    total += totalNodeCount() + totalQnodeCount();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("positions %zu depth %d\n", fens.size(), depth);
  std::printf("threads %d\n", searchThreadCount());
  std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
  std::printf("time %.2f s\n", seconds);
  std::printf("nps %.0f\n", total / (seconds > 0 ? seconds : 1));
  std::printf("search time %.2f s\n", searchSeconds);
  std::printf("search nps %.0f\n", total / (searchSeconds > 0 ? searchSeconds : 1));
  setSearchThreadCount(1);
  return 0;
}
