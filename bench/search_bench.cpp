// Search benchmark: the engine's bench positions (or the first lines of an
// EPD file) searched to a fixed depth from a fresh state, as "quorvane bench"
// does, with the total node count, which changes only when the search's
// behaviour changes, the time and the speed.
//   usage: search_bench [depth] [epd file]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/bench.h"
#include "driver/startup.h"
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
  initCoreTables();
  initLateTables();
  uint64_t total = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& fen : fens) total += benchSearch(fen.c_str(), depth);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("positions %zu depth %d\n", fens.size(), depth);
  std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
  std::printf("time %.2f s\n", seconds);
  std::printf("nps %.0f\n", total / (seconds > 0 ? seconds : 1));
  return 0;
}
