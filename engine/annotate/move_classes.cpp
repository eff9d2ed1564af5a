// The win-probability curve and the marks of the review.
#include "annotate/move_classes.h"

#include <cmath>

#include "board/types.h"
#include "search/search_state.h"

// Turns search scores into expected points and the drop between two scores into a mark with its
// name and NAG. Scores within MAX_PLY of MATE_SCORE count as mates, here and in expectedScore.
bool isMateScore(int value) { return value >= MATE_SCORE - MAX_PLY || value <= MAX_PLY - MATE_SCORE; }

// Expects a mate score. 31997 is 3 plies away and gives (3 + 1) / 2 = 2; -31998 gives -1, and
// -32000 gives 0.
int mateMoves(int value) {
  // Mate scores are 32000 minus the plies to the mate.
  return value > 0 ? (MATE_SCORE - value + 1) / 2 : -((MATE_SCORE + value + 1) / 2);
}

int expectedScore(int value) {
  if (value >= MATE_SCORE - MAX_PLY) return EXPECTED_SCORE_SCALE;
  if (value <= MAX_PLY - MATE_SCORE) return 0;
  // A score of 0 gives 500000, and 400 gives 909091.
  const double w = 1.0 / (1.0 + std::pow(10.0, -value / 400.0));
  return static_cast<int>(std::lround(w * EXPECTED_SCORE_SCALE));
}

MoveJudgement judgeMove(int valueBefore, int valueAfter, bool bestMove, bool mates) {
  MoveJudgement j = {0, MOVE_UNMARKED};
  if (bestMove) return j;
  const int loss = expectedScore(valueBefore) - expectedScore(valueAfter);
  j.loss = loss > 0 ? loss : 0;
  j.moveClass = j.loss >= BLUNDER_LOSS      ? MOVE_BLUNDER
                : j.loss >= MISTAKE_LOSS    ? MOVE_MISTAKE
                : j.loss >= INACCURACY_LOSS ? MOVE_INACCURACY
                                            : MOVE_UNMARKED;
  // A slower mate also scores a whole point, so its loss is 0 and only this line marks it.
  if (valueBefore == MATE_SCORE - 1 && !mates) j.moveClass = MOVE_BLUNDER;
  return j;
}

const char* moveClassName(int moveClass) {
  static const char* const names[] = {nullptr, "inaccuracy", "mistake", "blunder"};
  return moveClass >= MOVE_INACCURACY && moveClass <= MOVE_BLUNDER ? names[moveClass] : nullptr;
}

int moveClassNag(int moveClass) {
  static const int nags[] = {0, 6, 2, 4};
  return moveClass >= MOVE_INACCURACY && moveClass <= MOVE_BLUNDER ? nags[moveClass] : 0;
}
