// Stages of the move picker and the scores that order each stage.
#include "modern/move_picker.h"

#include "modern/exchange_filter.h"
#include "modern/history.h"
#include "movegen/movegen.h"

namespace {
SEARCH_THREAD_LOCAL int pickScores[MAX_PLY][MAX_MOVES];

// Quiet moves after a cut-off elsewhere at the ply come first among the
// quiet moves, in this order; evasions that capture before the others.
constexpr int KILLER_1_SCORE = 3 * HISTORY_MAX;
constexpr int KILLER_2_SCORE = 2 * HISTORY_MAX + 2;
constexpr int COUNTER_SCORE = 2 * HISTORY_MAX + 1;
constexpr int UNDERPROMOTION_SCORE = -3 * HISTORY_MAX;
constexpr int EVASION_CAPTURE_SCORE = 4 * HISTORY_MAX;

// Most valuable victim first, then the cheaper attacker; a promotion counts
// the piece it makes.
int captureScore(Move m) {
  return 10 * (pieceValue[moveCaptured(m)] + pieceValue[movePromotion(m)]) - pieceValue[movePiece(m)] / 10;
}

// A capture loses material when a cheaper piece is taken by a dearer one and
// the exchange on the square comes out negative.
bool losingCapture(Move m) {
  if (movePromotion(m)) return false;
  if (pieceValue[movePiece(m)] <= pieceValue[moveCaptured(m)]) return false;
  return exchangeBelow(m, 0);
}

void scoreQuiets(MovePicker& p) {
  for (int i = p.cur; i < p.end; i++) {
    const Move m = p.list[i];
    if (movePromotion(m)) p.score[i] = UNDERPROMOTION_SCORE;
    else if (m == p.killer1) p.score[i] = KILLER_1_SCORE;
    else if (m == p.killer2) p.score[i] = KILLER_2_SCORE;
    else if (m == p.counter) p.score[i] = COUNTER_SCORE;
    else p.score[i] = historyOf(m);
  }
}

// Brings the best-scored move of cur..end-1 to cur (earliest wins ties).
// The top score is found first, in a loop without branches that the
// compiler turns into vector instructions, then its first place.
void bringBestForward(MovePicker& p) {
  const int* const score = p.score;
  int top = score[p.cur];
  for (int i = p.cur + 1; i < p.end; i++) top = score[i] > top ? score[i] : top;
  int best = p.cur;
  while (score[best] != top) best++;
  if (best != p.cur) {
    const Move m = p.list[best];
    const int s = p.score[best];
    p.list[best] = p.list[p.cur];
    p.score[best] = p.score[p.cur];
    p.list[p.cur] = m;
    p.score[p.cur] = s;
  }
}

// The best-scored move left of the stage that is not the table move (tried
// first already), or 0 when the stage is done.
Move bestOfStage(MovePicker& p) {
  while (p.cur < p.end) {
    bringBestForward(p);
    const Move m = p.list[p.cur++];
    if (m != p.tableMove) return m;
  }
  return 0;
}

void startCommon(MovePicker& p, int side, Bitboard checkers, int ply) {
  p.list = moveLists[ply];
  p.score = pickScores[ply];
  p.cur = p.end = p.badCount = p.badNext = 0;
  p.tableMove = p.killer1 = p.killer2 = p.counter = 0;
  p.side = side;
  p.king = board.kingSquare[side];
  p.checkers = checkers;
  p.pinned = pinMask(p.king, side ^ 1);
  p.skipQuiets = false;
  p.exchangeSafe = false;
}
}  // namespace

void startMainPicker(MovePicker& p, int side, Bitboard checkers, int ply, Move tableMove, Move killer1, Move killer2,
                     Move counter) {
  startCommon(p, side, checkers, ply);
  p.tableMove = tableMove;
  p.killer1 = killer1 != tableMove ? killer1 : 0;
  p.killer2 = killer2 != tableMove ? killer2 : 0;
  p.counter = counter != tableMove && counter != killer1 && counter != killer2 ? counter : 0;
  p.stage = checkers ? PICK_EVASION_TABLE_MOVE : PICK_TABLE_MOVE;
}

void startQuiescencePicker(MovePicker& p, int side, Bitboard checkers, int ply) {
  startCommon(p, side, checkers, ply);
  p.stage = checkers ? PICK_GENERATE_EVASIONS : PICK_GENERATE_QUIESCENCE;
}

Move nextMove(MovePicker& p) {
  p.exchangeSafe = false;
  for (;;) {
    switch (p.stage) {
      case PICK_TABLE_MOVE:
      case PICK_EVASION_TABLE_MOVE:
        p.stage = p.stage == PICK_TABLE_MOVE ? PICK_GENERATE_CAPTURES : PICK_GENERATE_EVASIONS;
        if (p.tableMove) return p.tableMove;
        break;

      case PICK_GENERATE_CAPTURES:
      case PICK_GENERATE_QUIESCENCE: {
        int count = 0;
        generateCaptures(p.side, p.king, p.pinned, p.list, count);
        p.end = count;
        for (int i = 0; i < p.end; i++) p.score[i] = captureScore(p.list[i]);
        p.stage = p.stage == PICK_GENERATE_CAPTURES ? PICK_GOOD_CAPTURES : PICK_QUIESCENCE_CAPTURES;
        break;
      }

      case PICK_GOOD_CAPTURES:
        while (p.cur < p.end) {
          bringBestForward(p);
          const Move m = p.list[p.cur];
          if (m == p.tableMove) {
            p.cur++;
            continue;
          }
          if (losingCapture(m)) {
            // Kept at the front for the last stage, best first.
            p.list[p.cur] = p.list[p.badCount];
            p.score[p.cur] = p.score[p.badCount];
            p.list[p.badCount++] = m;
            p.cur++;
            continue;
          }
          p.cur++;
          p.exchangeSafe = true;
          return m;
        }
        p.stage = PICK_GENERATE_QUIETS;
        break;

      case PICK_GENERATE_QUIETS: {
        p.stage = PICK_QUIETS;
        if (p.skipQuiets) break;
        int count = p.end;
        generateQuiets(0, p.side, p.king, p.pinned, p.list, count);
        p.cur = p.end;
        p.end = count;
        scoreQuiets(p);
        break;
      }

      case PICK_QUIETS:
        if (!p.skipQuiets)
          if (const Move m = bestOfStage(p)) return m;
        p.stage = PICK_BAD_CAPTURES;
        break;

      case PICK_BAD_CAPTURES:
        if (p.badNext < p.badCount) return p.list[p.badNext++];
        p.stage = PICK_DONE;
        break;

      case PICK_GENERATE_EVASIONS: {
        int count = 0;
        generateEvasions(p.checkers, ~p.pinned, p.side, p.king, p.list, count);
        p.end = count;
        for (int i = 0; i < p.end; i++) {
          const Move m = p.list[i];
          p.score[i] = isTactical(m) ? EVASION_CAPTURE_SCORE + captureScore(m) : historyOf(m);
        }
        p.stage = PICK_EVASIONS;
        break;
      }

      case PICK_EVASIONS:
        if (const Move m = bestOfStage(p)) return m;
        p.stage = PICK_DONE;
        break;

      case PICK_QUIESCENCE_CAPTURES:
        if (p.cur < p.end) {
          bringBestForward(p);
          return p.list[p.cur++];
        }
        p.stage = PICK_DONE;
        break;

      default:
        return 0;
    }
  }
}
