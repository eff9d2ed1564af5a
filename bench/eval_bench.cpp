// Evaluation speed: calls per second of the classic evaluation
// (evaluatePosition) and of the modern one (modernEvaluate) over the
// positions of a perft EPD file (argv[1], default tests/data/perft.epd).
#include <chrono>
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/startup.h"
#include "eval/evaluate.h"
#include "modern/eval.h"

namespace {
// Loads positions into a fixed array, proves that each can be set up, then times two evaluation
// functions over the same list. The tables are initialised before the first position is set up,
// and the validation pass in main is what lets the timed loop ignore the result of
// setBoardFromFen.
constexpr int MAX_POSITIONS = 512;
constexpr int FEN_TEXT = 256;
char fens[MAX_POSITIONS][FEN_TEXT];

// Reads the FEN part (up to the first ';') of each line.
int loadPositions(const char* path) {
  FILE* in = std::fopen(path, "r");
  if (!in) return 0;
  int count = 0;
  char line[1024];
  while (count < MAX_POSITIONS && std::fgets(line, sizeof line, in)) {
    char* semi = std::strchr(line, ';');
    if (!semi) continue;
    const size_t length = static_cast<size_t>(semi - line);
    // The longest FEN kept has 255 characters, which leaves room for the closing zero; a longer
    // one is skipped without being counted.
    if (length >= FEN_TEXT) continue;
    std::memcpy(fens[count], line, length);
    fens[count][length] = 0;
    count++;
  }
  std::fclose(in);
  return count;
}
void timeEvaluation(const char* name, int count, int (*evaluate)(int)) {
  constexpr int rounds = 200000;
  // Printing the sum of the results keeps the calls from being optimised away, and a changed sum
  // shows that evaluation values have changed.
  long long checksum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; i++) {
    // The set-up falls inside the timed span, but happens once per 200000 calls.
    setBoardFromFen(fens[i]);
    for (int r = 0; r < rounds; r++) checksum += evaluate(board.sideToMove);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double calls = static_cast<double>(count) * rounds;
  std::printf("%s: positions: %d  evaluations: %.0f  seconds: %.3f  evals/s: %.0f  (checksum %lld)\n", name, count,
              calls, seconds, calls / seconds, checksum);
}
}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "tests/data/perft.epd";
  initCoreTables();
  initLateTables();
  const int count = loadPositions(path);
  if (count == 0) {
    std::fprintf(stderr, "no positions read from %s\n", path);
    return 1;
  }
  for (int i = 0; i < count; i++)
    if (!setBoardFromFen(fens[i])) {
      std::fprintf(stderr, "rejected position: %s\n", fens[i]);
      return 1;
    }

  timeEvaluation("classic", count, evaluatePosition);
  timeEvaluation("modern", count, modernEvaluate);
  return 0;
}
