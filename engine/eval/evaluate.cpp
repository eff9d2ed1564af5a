// Static evaluation: pawn structure, knight squares, slider mobility with
// see-through occupancies, king attack scaled by the attacking material, the
// lone-minor penalty and endgame king centralisation.
#include "eval/evaluate.h"

#include "board/board_state.h"
#include "eval/eval_tables.h"

SEARCH_THREAD_LOCAL int evalCount;

namespace {
constexpr int KING_ZONE_HIT = 16;
constexpr int FULL_ATTACK_WEIGHT = 7;
constexpr int MIN_WEIGHT = 2;
constexpr int LONE_MINOR_SCORE = -200;
constexpr int CENTRE_WEIGHT = 6;

int zoneHits(Bitboard attacks, Bitboard kingZone) { return KING_ZONE_HIT * bitCount(attacks & kingZone); }

// Mobility of a pinned slider: only the squares along the pin line count, and
// only if the piece moves along that line at all.
int pinnedLineMobility(int type, int sq, int kingSq, Bitboard occ) {
  const bool straight = type != BISHOP, diagonal = type != ROOK;
  switch (lineDirection(kingSq, sq)) {
    case 8: return straight ? bitCount(rankAttacks(sq, occ)) : 0;
    case 16: return straight ? bitCount(fileAttacks(sq, occ)) : 0;
    case 32: return diagonal ? bitCount(diagAttacks(sq, occ)) : 0;
    default: return diagonal ? bitCount(antiDiagAttacks(sq, occ)) : 0;
  }
}
}  // namespace

int evaluateSide(int c, int& pieceWeight) {
  const int enemyColor = c ^ 1;
  const Bitboard own = board.byColor[c];
  const Bitboard enemy = board.byColor[enemyColor];
  const Bitboard occupiedSet = own | enemy;
  const int kingSq = board.kingSquare[c];
  const Bitboard pinned = pinMask(kingSq, enemyColor);
  const Bitboard kingZone = kingAttacks[board.kingSquare[enemyColor]];
  const Bitboard ownPawns = own & board.byType[PAWN];
  const Bitboard enemyPawns = enemy & board.byType[PAWN];
  const Bitboard ownRooks = own & board.byType[ROOK];
  const Bitboard enemyQueens = enemy & board.byType[QUEEN];
  int positionalScore = 0, kingAttackScore = 0;

  for (Bitboard set = ownPawns; set;) {
    const int s = popLowBit(&set);
    int value = pawnAdvanceValue[c][s];
    const Bitboard hits = pawnAttacks[c][s] & occupiedSet;
    kingAttackScore += zoneHits(hits, kingZone);
    Bitboard free = pawnPush[c][s] & ~occupiedSet;
    if (pinned & bitOf[s]) {
      // Only a pin along the king's file leaves the push legal.
      if ((s ^ kingSq) & 7) free = 0;
    } else {
      value += 4 * bitCount(hits & ownPawns);
    }
    value += free ? 8 : -8;
    if (!(frontSpan[c][s] & enemyPawns)) {
      if (!(passedMask[c][s] & enemyPawns)) value *= 2;
      if (!(supportMask[c][s] & ownPawns)) value -= 33;
    }
    positionalScore += value;
  }

  for (Bitboard set = own & board.byType[KNIGHT]; set;) {
    const int s = popLowBit(&set);
    pieceWeight += 1;
    kingAttackScore += zoneHits(knightAttacks[s], kingZone);
    if (!(pinned & bitOf[s])) positionalScore += knightSquareValue[s];
  }

  // The enemy king never blocks: the squares behind it stay attacked. Bishops
  // look through enemy rooks and queens, rooks through enemy queens and
  // through each other.
  const Bitboard queenOcc = occupiedSet & ~bitOf[board.kingSquare[enemyColor]];
  const Bitboard bishopOcc = queenOcc & ~(enemy & (board.byType[ROOK] | board.byType[QUEEN]));
  const Bitboard rookOcc = queenOcc & ~enemyQueens & ~(ownRooks & ~pinned);
  const Bitboard pinnedOcc = queenOcc & ~enemyQueens;

  for (Bitboard set = own & board.byType[QUEEN] & ~pinned; set;) {
    const int s = popLowBit(&set);
    const Bitboard attacks = rookAttacks(s, queenOcc) | bishopAttacks(s, queenOcc);
    pieceWeight += 4;
    kingAttackScore += zoneHits(attacks, kingZone);
    positionalScore += bitCount(attacks);
  }
  for (Bitboard set = own & board.byType[BISHOP] & ~pinned; set;) {
    const int s = popLowBit(&set);
    const Bitboard attacks = bishopAttacks(s, bishopOcc);
    pieceWeight += 1;
    kingAttackScore += zoneHits(attacks, kingZone);
    positionalScore += 8 * bitCount(attacks);
  }
  for (Bitboard set = ownRooks & ~pinned; set;) {
    const int s = popLowBit(&set);
    const Bitboard attacks = rookAttacks(s, rookOcc);
    pieceWeight += 2;
    kingAttackScore += zoneHits(attacks, kingZone);
    positionalScore += 4 * bitCount(attacks);
  }
  for (Bitboard set = own & (board.byType[BISHOP] | board.byType[ROOK] | board.byType[QUEEN]) & pinned; set;) {
    const int s = popLowBit(&set);
    const int type = pieceTypeAt(s);
    Bitboard attacks = 0;
    if (type != ROOK) attacks |= bishopAttacks(s, pinnedOcc);
    if (type != BISHOP) attacks |= rookAttacks(s, pinnedOcc);
    pieceWeight += type == BISHOP ? 1 : type == ROOK ? 2 : 4;
    kingAttackScore += zoneHits(attacks, kingZone);
    positionalScore += pinnedLineMobility(type, s, kingSq, pinnedOcc);
  }

  if (pieceWeight == 1 && !ownPawns) positionalScore = LONE_MINOR_SCORE;
  if (pieceWeight < FULL_ATTACK_WEIGHT) kingAttackScore = kingAttackScore * pieceWeight / FULL_ATTACK_WEIGHT;
  if (pieceWeight < MIN_WEIGHT) pieceWeight = MIN_WEIGHT;
  return positionalScore + kingAttackScore;
}

int evaluatePosition(int color) {
  int whiteWeight = 0, blackWeight = 0;
  int w = evaluateSide(WHITE, whiteWeight);
  int b = evaluateSide(BLACK, blackWeight);
  // Wraps instead of overflowing on a very long think; the counter is only shown.
  evalCount = static_cast<int>(static_cast<unsigned>(evalCount) + 1u);
  if (blackWeight < CENTRE_WEIGHT) w += kingCentreValue[board.kingSquare[WHITE]] * (CENTRE_WEIGHT - blackWeight);
  if (whiteWeight < CENTRE_WEIGHT) b += kingCentreValue[board.kingSquare[BLACK]] * (CENTRE_WEIGHT - whiteWeight);
  return color == WHITE ? w - b : b - w;
}
