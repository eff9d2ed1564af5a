// Perft speed: nodes per second of single-threaded perft counts on the initial
// position (depth 6) and on a middle-game position rich in castling, pins and
// en passant (depth 5). Usage: perft_bench [plies], which runs both positions
// that many plies shallower (0 to 3) for a quick check.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/startup.h"
#include "movegen/movegen.h"

namespace {
struct BenchCase {
  const char* name;
  const char* fen;
  int depth;
  unsigned long long expected[4];  // at depth, depth - 1, ...
};

const BenchCase benchCases[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6,
     {119060324ull, 4865609ull, 197281ull, 8902ull}},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5,
     {193690690ull, 4085603ull, 97862ull, 2039ull}},
};
}  // namespace

int main(int argc, char** argv) {
  int shallower = argc > 1 ? std::atoi(argv[1]) : 0;
  if (shallower < 0 || shallower > 3) shallower = 0;
  initCoreTables();
  initLateTables();
  unsigned long long totalNodes = 0;
  double totalSeconds = 0;
  int failures = 0;
  for (const BenchCase& c : benchCases) {
    if (!setBoardFromFen(c.fen)) return 2;
    const int depth = c.depth - shallower;
    const auto start = std::chrono::steady_clock::now();
    const unsigned long long nodes = perftCount(board.sideToMove, depth, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const unsigned long long expected = c.expected[shallower];
    if (nodes != expected) failures++;
    std::printf("%-9s depth %d nodes %llu%s time %.3f s nps %.0f\n", c.name, depth, nodes,
                nodes == expected ? "" : " (WRONG)", seconds, nodes / seconds);
    totalNodes += nodes;
    totalSeconds += seconds;
  }
  std::printf("total nodes %llu time %.3f s nps %.0f\n", totalNodes, totalSeconds, totalNodes / totalSeconds);
  return failures ? 1 : 0;
}
