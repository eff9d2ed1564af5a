// Texel's method: the mean squared error between each sampled position's
// game result and sigmoid(K * evaluation), minimised first over K and then
// over every weight by a local search (each half of each weight moved by a
// step while that lowers the error, the step halved when no weight moves).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "modern/eval.h"
#include "modern/eval_weights.h"
#include "tuner.h"

namespace {
// Reads game lines back into positions by replaying their moves, then fits first K and after it
// the evaluation weights to the game results. Each trial value is judged by errorOf, which spreads
// the positions over threads and joins them before it returns, so the weights change only between
// its passes. The weights are changed in place through evalWeightGroups, the list writeWeights
// prints from.
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int FIRST_STEP = 8;

struct Sample {
  BoardState position;
  float result;  // for white
};

// Every tenth game goes to the check set, which is never fitted: its error
// shows whether the fit still generalises.
constexpr int CHECK_EVERY = 10;

void readSamples(const char* path, std::vector<Sample>& samples, std::vector<Sample>& check) {
  FILE* in = std::fopen(path, "r");
  if (!in) return;
  static char line[1 << 16];
  for (int game = 0; std::fgets(line, sizeof line, in); game++) {
    std::vector<Sample>& into = game % CHECK_EVERY == 0 ? check : samples;
    char* word = std::strtok(line, " \r\n");
    if (!word) continue;
    const float result = std::strtof(word, nullptr);
    setUpGamePosition(START_FEN);
    while ((word = std::strtok(nullptr, " \r\n")) != nullptr) {
      const bool sampled = word[0] == '*';
      // The star marks the position before its move, so the board is stored before the move is
      // played.
      if (sampled) into.push_back({board, result});
      const int move = moveFromText(word + (sampled ? 1 : 0), board.sideToMove, 0);
      // An unreadable move ends the replay of this game; positions stored before it stay.
      if (move <= 0) break;
      playMoveAtRoot(move, true);
    }
  }
  std::fclose(in);
}

// An even score gives 0.5; with k = 1, cp = 400 gives 1 / (1 + 0.1), about 0.91.
double sigmoid(double k, double cp) { return 1.0 / (1.0 + std::pow(10.0, -k * cp / 400.0)); }

double errorOf(const std::vector<Sample>& samples, double k, int threads) {
  std::vector<double> sums(threads, 0.0);
  std::vector<std::thread> pool;
  // Rounded up so that no position is left over: 5 samples on 4 threads give shares of 2, 2, 1 and
  // an empty one. Needs threads of at least 1.
  const size_t share = (samples.size() + threads - 1) / threads;
  for (int t = 0; t < threads; t++) {
    pool.emplace_back([&, t] {
      double sum = 0;
      const size_t end = std::min(samples.size(), (t + 1) * share);
      for (size_t i = t * share; i < end; i++) {
        board = samples[i].position;
        const int score = modernEvaluate(board.sideToMove);
        // The score is from the mover's side and the result from white's, hence the sign change
        // for black.
        const double diff = samples[i].result - sigmoid(k, board.sideToMove == WHITE ? score : -score);
        sum += diff * diff;
      }
      sums[t] = sum;
    });
  }
  for (auto& thread : pool) thread.join();
  double total = 0;
  for (double s : sums) total += s;
  return total / static_cast<double>(samples.size());
}

// Ternary search, which relies on the error having a single minimum in 0.2 to 3.0. Each pass keeps
// two thirds of the interval, so 30 passes narrow 2.8 to under 0.00002.
double fitK(const std::vector<Sample>& samples, int threads) {
  double low = 0.2, high = 3.0;
  for (int i = 0; i < 30; i++) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (errorOf(samples, a, threads) < errorOf(samples, b, threads)) high = b;
    else low = a;
  }
  return (low + high) / 2;
}
}  // namespace

int tuneWeights(const char* gamesPath, const char* outPath, int threads, int rounds) {
  std::vector<Sample> samples, check;
  readSamples(gamesPath, samples, check);
  if (samples.empty() || check.empty()) {
    std::fprintf(stderr, "quorvane_tuner: no positions in %s\n", gamesPath);
    return 1;
  }
  const double k = fitK(samples, threads);
  double best = errorOf(samples, k, threads);
  std::fprintf(stderr, "%zu positions (%zu to check), K %.4f, error %.6f, check %.6f\n", samples.size(),
               check.size(), k, best, errorOf(check, k, threads));
  // The step goes 8, 4, 2, 1 and ends the loop on reaching 0, unless rounds runs out first.
  for (int step = FIRST_STEP, round = 0; step >= 1 && round < rounds; round++) {
    int moved = 0;
    for (const EvalWeightGroup& g : evalWeightGroups) {
      for (int i = 0; i < g.count; i++) {
        for (int half = 0; half < (g.middleGameOnly ? 1 : 2); half++) {
          const Score unit = half == 0 ? S(1, 0) : S(0, 1);
          for (const int direction : {1, -1}) {
            g.first[i] += unit * (step * direction);
            const double e = errorOf(samples, k, threads);
            if (e < best) {
              best = e;
              moved++;
              // Leaving here skips the undo below, so the better weight stays and the opposite
              // direction is not tried.
              break;
            }
            g.first[i] -= unit * (step * direction);
          }
        }
      }
    }
    std::fprintf(stderr, "round %d, step %d: %d moves, error %.6f, check %.6f\n", round + 1, step, moved, best,
                 errorOf(check, k, threads));
    // Written after every round, so stopping the run early loses only the round in progress.
    if (!writeWeights(outPath)) {
      std::fprintf(stderr, "quorvane_tuner: cannot write %s\n", outPath);
      return 1;
    }
    if (moved == 0) step /= 2;
  }
  return 0;
}
