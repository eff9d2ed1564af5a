// The alpha-beta search: draw test, bound-table cut, null move, internal
// iterative deepening, three move stages (hash move, captures, quiet moves),
// check extension, late-move reduction, PVS re-searches, killers and history.
#include "search/alpha_beta.h"

#include "driver/root_moves.h"
#include "eval/eval_tables.h"
#include "movegen/legality.h"
#include "movegen/movegen.h"
#include "search/hash_tables.h"
#include "search/move_order.h"
#include "search/poll.h"
#include "search/quiescence.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "search/search_tables.h"
#include "search/strength.h"

int nullMoveReduction(int depth, int margin) {
  int n = 0;
  if (margin >= 4) {
    n = 1;
    for (int threshold : nullMoveThresholds) {
      if (threshold > margin) break;
      n++;
    }
  }
  const int r = (depth + 10 + n) / 4;
  return r < depth ? r : depth;
}

namespace {
// Quiet moves that may be searched one ply shallower: not the killer, and not
// a pawn that stands passed on its new square.
bool reducible(Move m, int side, int ply) {
  if (m == killerMove[ply]) return false;
  return movePiece(m) != PAWN ||
         (passedMask[side][moveTo(m)] & board.byColor[side ^ 1] & board.byType[PAWN]) != 0;
}

void copyPrincipalVariation(int ply, Move m) {
  pvTable[ply][ply] = m;
  for (int j = ply + 1; j < pvLength[ply + 1]; j++) pvTable[ply][j] = pvTable[ply + 1][j];
  pvLength[ply] = pvLength[ply + 1];
}
}  // namespace

int alphaBeta(Bitboard checkers, int side, int depth, int ply, int alpha, int beta, int pvNode, int nullAllowed) {
  pvLength[ply] = ply;
  // 1. The last move-list slot: score statically.
  if (ply == MAX_PLY - 1) return staticScore(side);

  // 2. Count the node; every 65,536 nodes (pollIntervalMask) look at the clock and the input.
  if ((++nodeCount & pollIntervalMask) == 0) pollTimeAndInput();
  if (searchAborted) return 0;

  // 3. Rule draws (one earlier occurrence is enough inside the tree).
  const uint64_t key = positionKey(side);
  if (ply > 0 && drawByRule(key, 1)) return 0;
  if (depth == 0) {
    if (exchangePlies) exchangeFromPly = ply;
    return quiescenceSearch(checkers, side, ply, alpha, beta);
  }
  keyHistory[board.moveClock & HISTORY_MASK] = key;

  // 4. Bound table: a stored bound may cut the node and sizes the null move.
  const uint64_t bkey = boundKey(depth, side);
  int estimate = materialFor(side);
  int stored, upper;
  if (probeBoundTable(bkey, &stored, &upper)) {
    if (upper) {
      nullAllowed = 0;
      if (stored <= alpha) return alpha;
    } else if (stored >= beta) {
      return beta;
    }
    estimate = stored;
  }

  // 5. Null move: give the opponent a free move; if that still fails high, so will the node.
  const int king = board.kingSquare[side];
  const Bitboard pinned = pinMask(king, side ^ 1);
  if (!pvNode && !checkers && nullAllowed && depth > 1 &&
      bitCount(board.byColor[side] & ~board.byType[PAWN] & ~pinned) > 2) {
    const int r = nullMoveReduction(depth, estimate - beta);
    const int flags = board.boardFlags;
    board.boardFlags &= CASTLE_ALL;
    board.moveClock += 1025;
    const int v = -alphaBeta(0, side ^ 1, depth - r, ply + 1, -beta, -alpha, 0, 0);
    board.moveClock -= 1025;
    board.boardFlags = flags;
    if (!searchAborted && v >= beta) {
      storeBoundTable(bkey, v, 0);
      return beta;
    }
  }

  // 6. Hash move; without one, a shallower search of this node finds one.
  //    A table move passes an exact legality test first: a key collision
  //    must never put an illegal move on the board.
  Move hashMove;
  if (ply > 0) {
    hashMove = probeMoveTable(key);
    if (!hashMove && depth >= 4) {
      alphaBeta(checkers, side, depth - 3, ply, alpha, beta, pvNode, 0);
      hashMove = probeMoveTable(key);
    }
    if (hashMove && !moveIsLegal(hashMove, side, checkers)) hashMove = 0;
  } else {
    hashMove = findLegalPvMove(side, 0);
  }

  // 7. The move stages.
  int best = pvNode ? alpha : -MATE_SCORE - 1;
  const int entryAlpha = alpha;
  bool first = true;
  int searched = 0;
  int overlooked = 0;
  Move* list = moveLists[ply];
  int& count = moveListCount[ply];
  for (int stage = 1; stage <= 3; stage++) {
    if (stage == 1) {
      if (!hashMove) continue;
      list[0] = hashMove;
      count = 1;
    } else if (stage == 2) {
      count = 0;
      if (checkers) generateEvasions(checkers, ~pinned, side, king, list, count);
      else generateCaptures(side, king, pinned, list, count);
    } else {
      if (checkers) break;
      count = 0;
      generateQuiets(0, side, king, pinned, list, count);
    }
    for (int i = 0; i < count; i++) {
      const Move m = stage == 1 ? list[0] : stage == 2 ? pickByCapture(list, count, i) : pickByHistory(list, count, i, ply);
      if (stage > 1 && m == hashMove) continue;
      if (ply == 0 && !beginRootMove(m, searched)) continue;
      // A level's blind spots; a check is always answered.
      if (treeBlindPerMille && ply > 0 && !checkers && levelOverlooks(key, m, ply)) {
        overlooked++;
        continue;
      }

      makeMove(m, side);
      // The child's table entries, for the usual depth; a changed depth asks again below.
      if (depth > 1) {
        prefetchBoundEntry(depth - 1, side ^ 1);
        prefetchMoveEntry(side ^ 1);
      }
      const Bitboard childCheckers = checkersOf(board.kingSquare[side ^ 1], side ^ 1);
      // 8. Extend checks; reduce late quiet moves of non-PV nodes.
      int ext = 0;
      if (childCheckers) ext = 1;
      else if (depth >= 3 && stage == 3 && !pvNode && reducible(m, side, ply)) ext = -1;
      if (ext != 0 && depth + ext > 1) prefetchBoundEntry(depth + ext - 1, side ^ 1);

      int r;
      if (first && pvNode) {
        r = -alphaBeta(childCheckers, side ^ 1, depth + ext - 1, ply + 1, -beta, -alpha, 1, 1);
        if (ply == 0 && rootWatchesScoreDrop())
          scoreDropped = iterationDepth > 1 && r < iterationValue[iterationDepth - 1] - 40 ? 1 : 0;
      } else {
        // 9. Null window first; re-search unreduced, then with the full window.
        r = -alphaBeta(childCheckers, side ^ 1, depth + ext - 1, ply + 1, -alpha - 1, -alpha, 0, 1);
        if (r > alpha) {
          bool settled = false;
          if (ext == -1) {
            r = -alphaBeta(childCheckers, side ^ 1, depth - 1, ply + 1, -alpha - 1, -alpha, 0, 1);
            settled = r <= alpha;
          }
          if (!settled && r < beta && pvNode)
            r = -alphaBeta(childCheckers, side ^ 1, depth + ext - 1, ply + 1, -beta, -alpha, 1, 1);
        }
      }
      unmakeMove(m, side);
      searched++;
      first = false;

      if (searchAborted || r <= best) continue;
      if (r > alpha) {
        alpha = r;
        storeMoveTable(key, m);
      }
      if (r >= beta) {
        if (moveCaptured(m) == 0) {
          killerMove[ply] = m;
          // A ponder search may run for hours: the count stops at its top.
          if (historyTable[m & 0xFFF] < HISTORY_COUNT_MAX) historyTable[m & 0xFFF]++;
        }
        storeBoundTable(bkey, r, 0);
        return beta;
      }
      if (pvNode && r >= alpha) {
        copyPrincipalVariation(ply, m);
        if (ply == 0 && rootWatchesScoreDrop() && iterationDepth > 1 && r > iterationValue[iterationDepth - 1] - 20)
          scoreDropped = 0;
        if (r == MATE_SCORE - 1 - ply) return r;  // mates at once: nothing can be better
      }
      best = r;
    }
  }

  // 10. No move at all: mated or stalemated. Otherwise an upper bound unless alpha rose.
  if (searched == 0) return checkers ? ply - MATE_SCORE : overlooked ? staticScore(side) : 0;
  if (searchAborted) return alpha;
  if (pvNode) {
    // A root searched over some of its moves only says nothing about the position.
    if (alpha == entryAlpha && !(ply == 0 && rootMoveSet)) storeBoundTable(bkey, entryAlpha, 1);
    return alpha;
  }
  storeBoundTable(bkey, best, 1);
  return alpha;
}
