// Search benchmark: the engine's bench positions (or the first lines of an
// EPD file) searched to a fixed depth from a fresh state, as "quorvane bench"
// does, with the total node count, which changes only when the search's
// behaviour changes, the time and the speed. With more than one thread the
// counts (summed over the threads) vary from run to run, and the time is the
// time to depth. The last argument chooses the search (classic by default).
//   usage: search_bench [depth] [epd file] [threads] [classic|modern]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/bench.h"
#include "driver/startup.h"
#include "modern/search_mode.h"
#include "search/search_threads.h"
#include "search/think.h"

namespace {
constexpr size_t FILE_POSITIONS = 16;  // the first lines of a file

std::vector<std::string> readPositions(const char* path) {
  std::vector<std::string> fens;
  FILE* f = std::fopen(path, "r");
  if (!f) return fens;
  char line[1024];
  while (fens.size() < FILE_POSITIONS && std::fgets(line, sizeof(line), f)) {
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
  const int depth = clampDepthLimit(argc > 1 ? std::atoi(argv[1]) : BENCH_DEFAULT_DEPTH);
  std::vector<std::string> fens(benchPositions, benchPositions + BENCH_POSITION_COUNT);
  if (argc > 2) {
    fens = readPositions(argv[2]);
    if (fens.empty()) {
      std::fprintf(stderr, "no positions in %s\n", argv[2]);
      return 1;
    }
  }
  const int threads = argc > 3 ? std::atoi(argv[3]) : 1;
  if (argc > 4 && !readSearchMode(argv[4], &searchMode)) {
    std::fprintf(stderr, "the search is classic or modern, not %s\n", argv[4]);
    return 2;
  }
  initCoreTables();
  initLateTables();
  setSearchThreadCount(threads);
  uint64_t total = 0;
  double searchSeconds = 0;  // without the set-up of each position
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& fen : fens) {
    setUpBenchPosition(fen.c_str());
    const auto searchStart = std::chrono::steady_clock::now();
    total += benchSearch(depth);
    searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("positions %zu depth %d\n", fens.size(), depth);
  std::printf("threads %d\n", searchThreadCount());
  std::printf("search %s\n", searchModeName(searchMode));
  std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
  std::printf("time %.2f s\n", seconds);
  std::printf("nps %.0f\n", total / (seconds > 0 ? seconds : 1));
  std::printf("search time %.2f s\n", searchSeconds);
  std::printf("search nps %.0f\n", total / (searchSeconds > 0 ? searchSeconds : 1));
  if (threads > 1)
    std::printf("helper iterations taken %llu\n", static_cast<unsigned long long>(helperIterationsTaken));
  setSearchThreadCount(1);
  return 0;
}
