// The modern search: principal-variation search with aspiration windows at
// the root, a transposition table of its own, null move, reverse futility,
// late move pruning and reductions, static-exchange pruning, check and
// singular extensions and mate distance pruning; the quiescence search
// resolves captures and answers every check. Each node reads top to bottom
// as numbered steps. Scores are centipawns from the side to move's view; a
// side mated at ply p from the root scores p - MATE_SCORE.
#include "modern/search.h"

#include <cmath>

#include "modern/eval.h"
#include "modern/eval_cache.h"
#include "modern/exchange_filter.h"
#include "modern/history.h"
#include "modern/move_key.h"
#include "modern/move_picker.h"
#include "modern/transposition.h"
#include "movegen/legality.h"
#include "search/poll.h"
#include "search/root_lines.h"
#include "search/search_state.h"
#include "search/search_tables.h"

namespace {
// Tuning constants.
constexpr int ASPIRATION_MIN_DEPTH = 5;   // shallower iterations use the full window
constexpr int ASPIRATION_WINDOW = 20;     // first half-width; grows by half on each miss
constexpr int SCORE_DROP_MARGIN = 40;     // a root score this far under the last lets the clock run on
constexpr int SCORE_BACK_MARGIN = 20;     // ... until a move scores within this of it again
constexpr int REVERSE_FUTILITY_MAX_DEPTH = 8;
constexpr int REVERSE_FUTILITY_MARGIN = 75;  // per ply of depth
constexpr int NULL_MOVE_MIN_DEPTH = 3;
constexpr int NULL_MOVE_REDUCTION = 3;         // plus a ply per NULL_MOVE_DEPTH_DIVISOR of depth
constexpr int NULL_MOVE_DEPTH_DIVISOR = 4;
constexpr int NULL_MOVE_EVAL_DIVISOR = 200;    // plus a ply per this much of eval above beta,
constexpr int NULL_MOVE_EVAL_PLIES_MAX = 3;    // at most this many
constexpr int INTERNAL_REDUCTION_MIN_DEPTH = 4;  // no table move: a ply less
constexpr int SINGULAR_MIN_DEPTH = 8;
constexpr int SINGULAR_MARGIN = 2;  // per ply of depth under the table move's bound
constexpr int LATE_MOVE_PRUNING_MAX_DEPTH = 8;
constexpr int LATE_MOVE_PRUNING_BASE = 3;        // quiet moves kept: (base + depth^2), halved when not improving
constexpr int SEE_PRUNING_MAX_DEPTH = 8;
constexpr int SEE_QUIET_MARGIN = 60;     // per ply of depth
constexpr int SEE_CAPTURE_MARGIN = 25;   // per ply of depth squared
constexpr int LMR_MIN_DEPTH = 3;
constexpr double LMR_BASE = 0.75;
constexpr double LMR_DIVISOR = 2.25;
constexpr int LMR_HISTORY_DIVISOR = 8192;  // a ply less (more) per this much history
constexpr int DELTA_MARGIN = 200;          // quiescence: a capture must be able to reach alpha by this
constexpr int QUIETS_REMEMBERED = 64;      // quiet moves a node remembers for the history malus

constexpr int NO_EVAL = -MATE_SCORE - 1;
constexpr int INFINITE_SCORE = MATE_SCORE + 1;
constexpr int LMR_TABLE_SIZE = 64;

int lmrTable[LMR_TABLE_SIZE][LMR_TABLE_SIZE];

// Per thread: the static evaluation at each ply (for "improving"), the move
// that led from each ply to the next (0 for a null move), the root depth of
// the running iteration and the root value it started from.
SEARCH_THREAD_LOCAL int staticEvalAt[MAX_PLY];
SEARCH_THREAD_LOCAL Move movePlayedAt[MAX_PLY];
SEARCH_THREAD_LOCAL int rootDepth;
SEARCH_THREAD_LOCAL int rootPrevious;
SEARCH_THREAD_LOCAL int selectiveDepth;
SEARCH_THREAD_LOCAL Move excludedAt[MAX_PLY];  // the table move a singular test leaves out

inline int maxOf(int a, int b) { return a > b ? a : b; }
inline int minOf(int a, int b) { return a < b ? a : b; }

// The poll runs every pollIntervalMask + 1 nodes of both searches together.
inline bool countNodeAndPoll(uint64_t& counter) {
  counter++;
  if (((nodeCount + qnodeCount) & static_cast<uint64_t>(pollIntervalMask)) == 0) pollTimeAndInput();
  return searchAborted != 0;
}

inline bool boundCuts(const TTHit& hit, int alpha, int beta) {
  return hit.bound == BOUND_EXACT || (hit.bound == BOUND_LOWER && hit.score >= beta) ||
         (hit.bound == BOUND_UPPER && hit.score <= alpha);
}

void copyPrincipalVariation(int ply, Move m) {
  pvTable[ply][ply] = m;
  for (int j = ply + 1; j < pvLength[ply + 1]; j++) pvTable[ply][j] = pvTable[ply + 1][j];
  pvLength[ply] = pvLength[ply + 1] > ply + 1 ? pvLength[ply + 1] : ply + 1;
}

// Pieces besides king and pawns: without them a null move would miss the
// zugzwangs of pawn endings.
inline bool hasPieces(int side) {
  return (board.byColor[side] & ~(board.byType[PAWN] | board.byType[KING])) != 0;
}

inline int lateMoveCount(int depth, bool improving) {
  const int n = LATE_MOVE_PRUNING_BASE + depth * depth;
  return improving ? n : n / 2;
}

// The evaluation of the position of key (the side's key): cached, since a
// score needs only the position.
inline int staticEval(int side, uint64_t key) {
  int score;
  if (probeEvalCache(key, &score)) return score;
  score = modernEvaluate(side);
  if (score >= INT16_MIN && score <= INT16_MAX) storeEvalCache(key, score);
  return score;
}

inline Bitboard checkersAfterMove(int side) { return checkersOf(board.kingSquare[side ^ 1], side ^ 1); }

int quiescence(Bitboard checkers, int side, int ply, int alpha, int beta) {
  // 1. Count the node, poll now and then, unwind on a stop.
  pvLength[ply] = ply;
  if (ply > selectiveDepth) selectiveDepth = ply;
  if (countNodeAndPoll(qnodeCount)) return 0;
  // 2. The last ply of the move lists: the static score, even in check.
  if (ply >= MAX_PLY - 1) return modernEvaluate(side);

  // 3. A stored bound may settle the node at once (off the principal variation).
  const bool pvNode = beta - alpha > 1;
  const uint64_t key = positionKey(side);
  TTHit hit;
  if (probeTransposition(key, ply, &hit) && !pvNode && boundCuts(hit, alpha, beta)) return hit.score;

  // 4. Stand pat: not in check, the side may decline every capture.
  int best = ply - MATE_SCORE;
  int standPat = NO_EVAL;
  if (!checkers) {
    standPat = staticEval(side, key);
    if (standPat >= beta) return standPat;
    if (standPat > alpha) alpha = standPat;
    best = standPat;
  }

  // 5. Captures and queen promotions, or every evasion in check.
  MovePicker picker;
  startQuiescencePicker(picker, side, checkers, ply);
  Move bestMove = 0;
  int moves = 0;
  while (const Move m = nextMove(picker)) {
    moves++;
    const bool prunable = !checkers && !movePromotion(m);
    // 5a. Delta pruning: even the victim and a margin leave alpha out of reach.
    if (prunable && standPat + pieceValue[moveCaptured(m)] + DELTA_MARGIN <= alpha) continue;
    // The child's bucket is asked for before the exchange test, which gives
    // it longer to arrive.
    prefetchTransposition(keyAfterMove(m, side));
    // 5b. A capture that loses material by exchange is not worth looking at.
    if (prunable && pieceValue[movePiece(m)] > pieceValue[moveCaptured(m)] && exchangeBelow(m, 0)) continue;
    makeMove(m, side);
    const int v = -quiescence(checkersAfterMove(side), side ^ 1, ply + 1, -beta, -alpha);
    unmakeMove(m, side);
    if (searchAborted) return 0;
    if (v > best) {
      best = v;
      if (v > alpha) {
        bestMove = m;
        if (pvNode) copyPrincipalVariation(ply, m);
        if (v >= beta) break;
        alpha = v;
      }
    }
  }

  // 6. In check with no evasion: mated here.
  if (checkers && moves == 0) return ply - MATE_SCORE;

  // 7. Store the result at depth 0.
  const int bound = best >= beta ? BOUND_LOWER : pvNode && bestMove ? BOUND_EXACT : BOUND_UPPER;
  storeTransposition(key, ply, bestMove, best, 0, bound);
  return best;
}

int search(Bitboard checkers, int side, int depth, int ply, int alpha, int beta) {
  // 1. At the horizon the quiescence search takes over.
  if (depth <= 0) return quiescence(checkers, side, ply, alpha, beta);

  // 2. Count the node, poll now and then, unwind on a stop.
  pvLength[ply] = ply;
  if (ply > selectiveDepth) selectiveDepth = ply;
  if (countNodeAndPoll(nodeCount)) return 0;
  const bool root = ply == 0;
  const bool pvNode = beta - alpha > 1;
  const uint64_t key = positionKey(side);

  if (!root) {
    // 3. Repetition, the fifty-move rule and bare material end the line as a
    //    draw (one earlier occurrence is enough inside the tree); the last
    //    ply of the move lists scores statically.
    if (drawByRule(key, 1)) return 0;
    if (ply >= MAX_PLY - 1) return checkers ? 0 : modernEvaluate(side);

    // 4. Mate distance pruning: no line from here can beat a mate already
    //    found nearer the root.
    alpha = maxOf(alpha, ply - MATE_SCORE);
    beta = minOf(beta, MATE_SCORE - ply - 1);
    if (alpha >= beta) return alpha;
  }
  // The position joins the line for the repetition test of its successors.
  keyHistory[board.moveClock & HISTORY_MASK] = key;

  // 5. The table: a deep enough bound settles a node off the principal
  //    variation; its move is tried first. At the root the last iteration's
  //    line leads.
  const Move excluded = excludedAt[ply];
  TTHit hit{};
  const bool found = probeTransposition(key, ply, &hit);
  if (found && !excluded && !pvNode && hit.depth >= depth && boundCuts(hit, alpha, beta)) return hit.score;
  Move tableMove = found && hit.move && hit.move != excluded && moveIsLegal(hit.move, side, checkers) ? hit.move : 0;
  if (root && pvTable[0][0] && moveIsLegal(pvTable[0][0], side, checkers)) tableMove = pvTable[0][0];
  // The table move is searched first: its child's bucket can be on its way
  // while the node evaluates and tries its prunings.
  if (tableMove) prefetchTransposition(keyAfterMove(tableMove, side));

  // 6. Static evaluation, and a better estimate from the table's bound when
  //    it points the same way. In check there is none: nothing is pruned.
  int eval = NO_EVAL;
  if (!checkers) {
    eval = staticEval(side, key);
    staticEvalAt[ply] = eval;
    if (found && hit.score > -MATE_IN_MAX_PLY && hit.score < MATE_IN_MAX_PLY &&
        (hit.bound & (hit.score > eval ? BOUND_LOWER : BOUND_UPPER)))
      eval = hit.score;
  } else {
    staticEvalAt[ply] = NO_EVAL;
  }
  // The side is doing better than two plies ago: prune less.
  const bool improving = !checkers && ply >= 2 && staticEvalAt[ply] > staticEvalAt[ply - 2];

  if (!pvNode && !checkers && !excluded) {
    // 7. Reverse futility: far enough above beta that a quiet move of the
    //    opponent will not bring it back near the horizon.
    if (depth <= REVERSE_FUTILITY_MAX_DEPTH && eval < MATE_IN_MAX_PLY &&
        eval - REVERSE_FUTILITY_MARGIN * (depth - (improving ? 1 : 0)) >= beta)
      return eval;

    // Razoring (a quiescence search for nodes far below alpha near the
    // leaves) and futility pruning of quiet moves measured no gain here.

    // 8. Null move: if passing still fails high at a reduced depth, a real
    //    move will too. Not after a null move, and not with only king and
    //    pawns, where passing could be the best move of all (zugzwang).
    if (!root && depth >= NULL_MOVE_MIN_DEPTH && eval >= beta && movePlayedAt[ply - 1] != 0 && hasPieces(side) &&
        beta > -MATE_IN_MAX_PLY) {
      const int reduction = NULL_MOVE_REDUCTION + depth / NULL_MOVE_DEPTH_DIVISOR +
                            minOf((eval - beta) / NULL_MOVE_EVAL_DIVISOR, NULL_MOVE_EVAL_PLIES_MAX);
      const int flags = board.boardFlags, clock = board.moveClock;
      // The pass clears the en-passant square, and the reversible count with
      // it, so that no repetition is found through it.
      board.boardFlags &= CASTLE_ALL;
      board.moveClock = (clock + 1) & HISTORY_MASK;
      movePlayedAt[ply] = 0;
      const int v = -search(0, side ^ 1, depth - 1 - reduction, ply + 1, -beta, -beta + 1);
      board.boardFlags = flags;
      board.moveClock = clock;
      if (searchAborted) return 0;
      if (v >= beta) return v >= MATE_IN_MAX_PLY ? beta : v;
    }
  }

  // 9. No table move: a ply less (the next iteration will have one).
  if (!root && !tableMove && depth >= INTERNAL_REDUCTION_MIN_DEPTH) depth--;

  // 9b. Singular extension: when every other move falls well short of the
  //     table move's bound at a reduced depth, the table move is extended.
  int singularExtension = 0;
  if (!root && !excluded && tableMove && depth >= SINGULAR_MIN_DEPTH && hit.move == tableMove &&
      hit.depth >= depth - 3 && (hit.bound & BOUND_LOWER) && hit.score > -MATE_IN_MAX_PLY &&
      hit.score < MATE_IN_MAX_PLY) {
    const int singularBeta = hit.score - SINGULAR_MARGIN * depth;
    excludedAt[ply] = tableMove;
    const int v = search(checkers, side, (depth - 1) / 2, ply, singularBeta - 1, singularBeta);
    excludedAt[ply] = 0;
    if (searchAborted) return 0;
    if (v < singularBeta) singularExtension = 1;
    else if (singularBeta >= beta) return singularBeta;
  }

  // 10. The moves, in the picker's order.
  const Move previous = root ? 0 : movePlayedAt[ply - 1];
  MovePicker picker;
  startMainPicker(picker, side, checkers, ply, tableMove, killerMoves[ply][0], killerMoves[ply][1],
                  counterMoveTo(previous));
  int best = -INFINITE_SCORE;
  Move bestMove = 0;
  int moveCount = 0, searched = 0, quietsSeen = 0, quietCount = 0;
  Move quietsTried[QUIETS_REMEMBERED];
  while (const Move m = nextMove(picker)) {
    if (m == excluded) continue;
    if (root && !beginRootMove(m, searched)) continue;
    moveCount++;
    prefetchTransposition(keyAfterMove(m, side));
    const bool quiet = !isTactical(m);
    if (quiet) quietsSeen++;

    // 10a. Pruning of moves unlikely to matter, once a move has a score that
    //      is no mate against the side.
    if (!root && best > -MATE_IN_MAX_PLY) {
      if (quiet && !checkers) {
        // Late move pruning: enough quiet moves have been tried.
        if (depth <= LATE_MOVE_PRUNING_MAX_DEPTH && quietsSeen > lateMoveCount(depth, improving)) {
          picker.skipQuiets = true;
          continue;
        }
      }
      // Static exchange: the move loses too much material on its square (a
      // capture can only lose when a dearer piece takes a cheaper one, and
      // not one the picker found to lose nothing, as every margin is below
      // zero).
      const bool mayLose = quiet || (moveCaptured(m) && pieceValue[movePiece(m)] > pieceValue[moveCaptured(m)] &&
                                     !picker.exchangeSafe);
      if (depth <= SEE_PRUNING_MAX_DEPTH && mayLose) {
        const int margin = quiet ? -SEE_QUIET_MARGIN * depth : -SEE_CAPTURE_MARGIN * depth * depth;
        if (exchangeBelow(m, margin)) continue;
      }
    }

    makeMove(m, side);
    movePlayedAt[ply] = m;
    const Bitboard childCheckers = checkersAfterMove(side);

    // 10b. Check extension (within twice the iteration's depth, so that a
    //      series of checks cannot run away).
    const int extension = (childCheckers || (m == tableMove && singularExtension)) && ply < 2 * rootDepth ? 1 : 0;
    const int newDepth = depth - 1 + extension;

    int v;
    if (searched == 0) {
      v = -search(childCheckers, side ^ 1, newDepth, ply + 1, -beta, -alpha);
    } else {
      // 10c. Late move reductions: later quiet moves are searched shallower
      //      with a null window, less so on the principal variation, for
      //      killers and counter moves, checks and moves with a good history.
      int reduction = 0;
      if (depth >= LMR_MIN_DEPTH && quiet) {
        reduction = lateMoveReduction(depth, moveCount);
        if (pvNode) reduction--;
        if (!improving) reduction++;
        if (m == picker.killer1 || m == picker.killer2 || m == picker.counter) reduction--;
        if (childCheckers) reduction--;
        reduction -= historyOf(m) / LMR_HISTORY_DIVISOR;
        reduction = maxOf(0, minOf(reduction, newDepth - 1));
      }
      // 10d. Principal-variation search: a null window first; a reduced move
      //      that beats alpha is searched again at full depth, and one that
      //      lands inside the window again with the full window.
      v = -search(childCheckers, side ^ 1, newDepth - reduction, ply + 1, -alpha - 1, -alpha);
      if (v > alpha && reduction > 0) v = -search(childCheckers, side ^ 1, newDepth, ply + 1, -alpha - 1, -alpha);
      if (v > alpha && v < beta && pvNode) v = -search(childCheckers, side ^ 1, newDepth, ply + 1, -beta, -alpha);
    }
    unmakeMove(m, side);
    searched++;
    // A stopped search keeps what the root had found.
    if (searchAborted) return root && bestMove ? best : 0;

    // 10e. At the root, a first move scoring well under the last iteration
    //      lets the clock run past its soft limit, until a move scores near
    //      that value again.
    if (root && rootWatchesScoreDrop() && depth > 1) {
      if (searched == 1 && v < rootPrevious - SCORE_DROP_MARGIN) scoreDropped = 1;
      else if (v > alpha && v > rootPrevious - SCORE_BACK_MARGIN) scoreDropped = 0;
    }

    // 10f. A new best move; a cut-off rewards a quiet move in the history.
    if (v > best) {
      best = v;
      if (v > alpha) {
        bestMove = m;
        if (pvNode) copyPrincipalVariation(ply, m);
        if (v >= beta) {
          if (quiet) updateQuietHistory(m, quietsTried, quietCount, depth, ply, previous);
          break;
        }
        alpha = v;
      }
    }
    if (quiet && quietCount < QUIETS_REMEMBERED) quietsTried[quietCount++] = m;
  }

  // 11. No legal move: mated or stalemated.
  if (moveCount == 0) return excluded ? alpha : checkers ? ply - MATE_SCORE : 0;

  // 12. Store the result. A root searched over some of its moves only says
  //     nothing about the position.
  if (!(root && rootMoveSet) && !excluded) {
    const int bound = best >= beta ? BOUND_LOWER : pvNode && bestMove ? BOUND_EXACT : BOUND_UPPER;
    storeTransposition(key, ply, bestMove, best, depth, bound);
  }
  return best;
}
}  // namespace

void initModernSearch() {
  for (int d = 0; d < LMR_TABLE_SIZE; d++)
    for (int m = 0; m < LMR_TABLE_SIZE; m++)
      lmrTable[d][m] = d == 0 || m == 0 ? 0 : static_cast<int>(LMR_BASE + std::log(d) * std::log(m) / LMR_DIVISOR);
}

int lateMoveReduction(int depth, int moveNumber) {
  return lmrTable[minOf(depth, LMR_TABLE_SIZE - 1)][minOf(moveNumber, LMR_TABLE_SIZE - 1)];
}

int modernSelectiveDepth() { return selectiveDepth; }

int modernRootSearch(Bitboard checkers, int side, int depth) {
  rootDepth = depth;
  selectiveDepth = 0;
  rootPrevious = iterationValue[depth - 1];
  // Later passes of several lines have no previous value of their own.
  const bool laterPass = rootMoveSet && rootMoveSet->excludedCount > 0;
  int delta = ASPIRATION_WINDOW;
  int alpha = -MATE_SCORE, beta = MATE_SCORE;
  if (depth >= ASPIRATION_MIN_DEPTH && !laterPass && rootPrevious > -MATE_IN_MAX_PLY &&
      rootPrevious < MATE_IN_MAX_PLY) {
    alpha = maxOf(rootPrevious - delta, -MATE_SCORE);
    beta = minOf(rootPrevious + delta, MATE_SCORE);
  }
  // The line of a fail-high, in case the search is stopped before the wider
  // window has a line.
  RootLine failHigh;
  failHigh.length = 0;
  failHigh.value = 0;
  for (;;) {
    const int v = search(checkers, side, depth, 0, alpha, beta);
    if (searchAborted) {
      if (pvLength[0] == 0 && failHigh.length > 0) {
        for (int i = 0; i < failHigh.length; i++) pvTable[0][i] = failHigh.pv[i];
        pvLength[0] = failHigh.length;
        return failHigh.value;
      }
      return v;
    }
    if (v <= alpha && alpha > -MATE_SCORE) {
      beta = (alpha + beta) / 2;
      alpha = maxOf(v - delta, -MATE_SCORE);
      if (rootWatchesScoreDrop()) scoreDropped = 1;
    } else if (v >= beta && beta < MATE_SCORE) {
      failHigh.value = v;
      failHigh.length = pvLength[0];
      for (int i = 0; i < failHigh.length; i++) failHigh.pv[i] = pvTable[0][i];
      beta = minOf(v + delta, MATE_SCORE);
    } else {
      return v;
    }
    delta += delta / 2;
  }
}
