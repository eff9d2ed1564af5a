// Quiescence search: resolves captures so that leaves are scored quiet.
#include "search/quiescence.h"

#include "board/zobrist.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "search/move_order.h"
#include "search/search_state.h"
#include "search/see.h"
#include "search/strength.h"

int staticScore(int side) { return materialFor(side) + evaluatePosition(side); }

int quiescenceSearch(Bitboard checkers, int side, int ply, int alpha, int beta) {
  const int material = materialFor(side);
  // 1. The last ply of the move lists: score without generating, even in check.
  if (ply == MAX_PLY - 1) return material + evaluatePosition(side);

  // 2. Stand pat, skipping the evaluation when material alone decides.
  int best = -MATE_SCORE;
  if (!checkers) {
    if (material - 200 >= beta) return beta;
    if (material + 200 > alpha) {
      best = material + evaluatePosition(side);
      if (best > alpha) {
        if (best >= beta) return beta;
        alpha = best;
      }
    }
  }

  // 3. Evasions in check (none: mated here), otherwise captures and queen promotions.
  const int king = board.kingSquare[side];
  const Bitboard pinned = pinMask(king, side ^ 1);
  Move* list = moveLists[ply];
  int& count = moveListCount[ply];
  count = 0;
  if (checkers) {
    generateEvasions(checkers, ~pinned, side, king, list, count);
    if (count == 0) return ply - MATE_SCORE;
  } else {
    // A level follows an exchange only so far, then takes the position as it stands.
    if (exchangePlies && ply - exchangeFromPly >= exchangePlies) return best > -MATE_SCORE ? best : staticScore(side);
    generateCaptures(side, king, pinned, list, count);
  }
  const uint64_t key = treeBlindPerMille && !checkers ? positionKey(side) : 0;

  for (int i = 0; i < count; i++) {
    const Move m = pickByCapture(list, count, i);
    // 4. A more valuable piece taking a less valuable one must not lose material.
    if (!checkers && !movePromotion(m) && pieceValue[movePiece(m)] > pieceValue[moveCaptured(m)] &&
        staticExchange(m) < 0)
      continue;
    if (key && levelOverlooks(key, m, ply)) continue;
    makeMove(m, side);
    qnodeCount++;
    const int v = -quiescenceSearch(checkersOf(board.kingSquare[side ^ 1], side ^ 1), side ^ 1, ply + 1, -beta, -alpha);
    unmakeMove(m, side);
    if (v > best) {
      best = v;
      if (v > alpha) {
        if (v >= beta) return beta;
        alpha = v;
      }
    }
  }
  // 5. No stand pat was taken and nothing scored: the static score after all.
  if (best > -MATE_SCORE) return best;
  return material + evaluatePosition(side);
}
