// The modern search's static evaluation: material and square tables,
// mobility, king safety, pawn structure with passed pawns, piece placement
// (bishop pair, rooks on open files and the seventh, outposts), threats and
// tempo, each a (middle game, end game) pair from eval_weights, summed for
// both colours and blended by the game phase once at the end, then scaled
// down where the material cannot win (endgame_scale).
#include "modern/eval.h"

#include "board/board_state.h"
#include "eval/eval_tables.h"
#include "modern/endgame_scale.h"
#include "modern/eval_weights.h"
#include "modern/pawn_cache.h"
#include "modern/square_sets.h"

namespace {
// King danger units become a middle-game penalty of units^2 / this and an
// end-game one of units / KING_DANGER_END_DIVISOR.
constexpr int KING_DANGER_DIVISOR = 256;
constexpr int KING_DANGER_END_DIVISOR = 8;

// The whole line through a and b, which share one.
inline Bitboard lineThrough(int a, int b) {
  switch (lineDirection(a, b)) {
    case 8: return rankOf(a);
    case 16: return fileOf(a);
    case 32: return diagMask[a] | bitOf[a];
    default: return antiDiagMask[a] | bitOf[a];
  }
}

struct EvalInfo {
  Bitboard attacked[2];
  Bitboard attackedTwice[2];
  Bitboard attackedBy[2][8];
  Bitboard mobilityArea[2];
  Bitboard kingZone[2];
  Bitboard pinned[2];      // pieces of the colour pinned to their own king
  int kingAttackers[2];    // pieces of the colour that reach the enemy king's zone
  int kingAttackUnits[2];  // their danger units
  int kingZoneHits[2];
};

void addAttacks(EvalInfo& ei, int c, int type, Bitboard attacks) {
  ei.attackedTwice[c] |= ei.attacked[c] & attacks;
  ei.attacked[c] |= attacks;
  ei.attackedBy[c][type] |= attacks;
}

void noteKingAttack(EvalInfo& ei, int c, int type, Bitboard attacks) {
  const Bitboard zone = attacks & ei.kingZone[c ^ 1];
  if (!zone) return;
  ei.kingAttackers[c]++;
  ei.kingAttackUnits[c] += mgOf(evalWeights.kingAttackWeight[type]);
  ei.kingZoneHits[c] += bitCount(zone);
}

// The terms of the pawns of c that need only the pawns: material, squares,
// doubled, isolated, backward and connected pawns, passed pawns by rank.
template <int c>
Score pawnTerms(Bitboard* passed) {
  const int them = c ^ 1;
  const Bitboard own = board.byColor[c] & board.byType[PAWN];
  const Bitboard enemy = board.byColor[them] & board.byType[PAWN];
  const Bitboard enemyAttacks = pawnAttackSet(them, enemy);
  Score score = 0;
  *passed = 0;
  for (Bitboard set = own; set;) {
    const int s = popLowBit(&set);
    const int r = relativeRank(c, s);
    const int stop = c == WHITE ? s + 8 : s - 8;
    score += evalWeights.material[PAWN] + evalWeights.pawnSquare[relativeSquare(c, s)];
    const Bitboard neighbours = own & adjacentFiles(s);
    const bool doubled = (own & frontSpan[c][s]) != 0;
    if (doubled) score += evalWeights.doubledPawn;
    if (!neighbours) {
      score += evalWeights.isolatedPawn;
    } else if (!(neighbours & ~forwardRanks(c, s)) && (enemyAttacks & bitOf[stop])) {
      // Every neighbour has gone ahead and the square in front is guarded:
      // the pawn can neither advance nor be defended by a pawn.
      score += evalWeights.backwardPawn;
    }
    if ((neighbours & rankOf(s)) || (pawnAttacks[them][s] & own)) score += evalWeights.connectedPawn[r];
    if (!doubled && !(passedMask[c][s] & enemy)) {
      score += evalWeights.passedPawn[r];
      *passed |= bitOf[s];
    }
  }
  return score;
}

// The terms of the passed pawns of c that depend on the pieces: a free path
// and the distances of both kings to the square in front.
template <int c>
Score passedPawnTerms(Bitboard passed) {
  const Bitboard occ = occupied();
  Score score = 0;
  for (Bitboard set = passed; set;) {
    const int s = popLowBit(&set);
    const int r = relativeRank(c, s);
    const int stop = c == WHITE ? s + 8 : s - 8;
    if (!(frontSpan[c][s] & occ)) score += evalWeights.passedFreePath[r];
    score += evalWeights.passedOwnKing[r] * distance(board.kingSquare[c], stop);
    score += evalWeights.passedEnemyKing[r] * distance(board.kingSquare[c ^ 1], stop);
  }
  return score;
}

// Material, square tables, mobility and placement of the pieces (the pawns
// have theirs in pawnTerms); fills the attack maps. This and the other terms
// by colour are compiled once per colour, so that every test of the colour
// and every square seen from its side folds into a constant.
template <int c>
Score pieces(EvalInfo& ei) {
  const int them = c ^ 1;
  const Bitboard own = board.byColor[c];
  const Bitboard ownPawns = own & board.byType[PAWN];
  const Bitboard enemyPawns = board.byColor[them] & board.byType[PAWN];
  const Bitboard occ = occupied();
  const Bitboard queens = board.byType[QUEEN];
  const Bitboard pawnGuarded = pawnAttackSet(c, ownPawns);
  const int kingSq = board.kingSquare[c];
  Score score = 0;

  for (Bitboard set = own & board.byType[KNIGHT]; set;) {
    const int s = popLowBit(&set);
    Bitboard attacks = knightAttacks[s];
    addAttacks(ei, c, KNIGHT, attacks);
    noteKingAttack(ei, c, KNIGHT, attacks);
    if (ei.pinned[c] & bitOf[s]) attacks = 0;
    score += evalWeights.material[KNIGHT] + evalWeights.knightSquare[relativeSquare(c, s)] +
             evalWeights.knightMobility[bitCount(attacks & ei.mobilityArea[c])];
    const int r = relativeRank(c, s);
    if (r >= 3 && r <= 5 && (pawnGuarded & bitOf[s]) && !(enemyPawns & adjacentFiles(s) & forwardRanks(c, s)))
      score += evalWeights.knightOutpost;
  }

  const Bitboard bishops = own & board.byType[BISHOP];
  if (bitCount(bishops) >= 2) score += evalWeights.bishopPair;
  for (Bitboard set = bishops; set;) {
    const int s = popLowBit(&set);
    // Bishops look through their own queens: the battery counts.
    Bitboard attacks = bishopAttacks(s, occ & ~(own & queens));
    addAttacks(ei, c, BISHOP, attacks);
    noteKingAttack(ei, c, BISHOP, attacks);
    if (ei.pinned[c] & bitOf[s]) attacks &= lineThrough(kingSq, s);
    score += evalWeights.material[BISHOP] + evalWeights.bishopSquare[relativeSquare(c, s)] +
             evalWeights.bishopMobility[bitCount(attacks & ei.mobilityArea[c])];
    const int r = relativeRank(c, s);
    if (r >= 3 && r <= 5 && (pawnGuarded & bitOf[s]) && !(enemyPawns & adjacentFiles(s) & forwardRanks(c, s)))
      score += evalWeights.bishopOutpost;
  }

  for (Bitboard set = own & board.byType[ROOK]; set;) {
    const int s = popLowBit(&set);
    // Rooks look through their own rooks and queens.
    Bitboard attacks = rookAttacks(s, occ & ~(own & (queens | board.byType[ROOK])));
    addAttacks(ei, c, ROOK, attacks);
    noteKingAttack(ei, c, ROOK, attacks);
    if (ei.pinned[c] & bitOf[s]) attacks &= lineThrough(kingSq, s);
    score += evalWeights.material[ROOK] + evalWeights.rookSquare[relativeSquare(c, s)] +
             evalWeights.rookMobility[bitCount(attacks & ei.mobilityArea[c])];
    const Bitboard file = fileOf(s);
    if (!(file & board.byType[PAWN])) score += evalWeights.rookOpenFile;
    else if (!(file & ownPawns)) score += evalWeights.rookHalfOpenFile;
    if (relativeRank(c, s) == 6 &&
        (relativeRank(c, board.kingSquare[them]) == 7 || (enemyPawns & rankOf(s))))
      score += evalWeights.rookSeventh;
  }

  for (Bitboard set = own & queens; set;) {
    const int s = popLowBit(&set);
    Bitboard attacks = rookAttacks(s, occ) | bishopAttacks(s, occ);
    addAttacks(ei, c, QUEEN, attacks);
    noteKingAttack(ei, c, QUEEN, attacks);
    if (ei.pinned[c] & bitOf[s]) attacks &= lineThrough(kingSq, s);
    score += evalWeights.material[QUEEN] + evalWeights.queenSquare[relativeSquare(c, s)] +
             evalWeights.queenMobility[bitCount(attacks & ei.mobilityArea[c])];
  }

  score += evalWeights.kingSquare[relativeSquare(c, kingSq)];
  return score;
}

// The shelter of the king of c: the nearest own pawn ahead on each of the
// three files around it, and the nearest enemy pawn coming down them.
Score kingShelter(int c) {
  const int kingSq = board.kingSquare[c];
  const Bitboard ahead = forwardRanks(c, kingSq) | rankOf(kingSq);
  const Bitboard own = board.byColor[c] & board.byType[PAWN] & ahead;
  const Bitboard enemy = board.byColor[c ^ 1] & board.byType[PAWN] & ahead;
  int centre = kingSq & 7;
  centre = centre < 1 ? 1 : centre > 6 ? 6 : centre;
  const int kingRank = relativeRank(c, kingSq);
  Score score = 0;
  for (int f = centre - 1; f <= centre + 1; f++) {
    const Bitboard file = FILE_A << f;
    const Bitboard mine = own & file, theirs = enemy & file;
    int d = 0;
    if (mine) {
      const int s = c == WHITE ? lowBitIndex(mine) : 63 - __builtin_clzll(mine);
      d = relativeRank(c, s) - kingRank;
      d = d < 1 ? 1 : d;
    }
    score += evalWeights.pawnShelter[d];
    d = 0;
    if (theirs) {
      const int s = c == WHITE ? lowBitIndex(theirs) : 63 - __builtin_clzll(theirs);
      d = relativeRank(c, s) - kingRank;
      d = d < 1 ? 1 : d;
    }
    score += evalWeights.pawnStorm[d];
  }
  return score;
}

// The danger to the king of c from the pieces of the other colour that
// reach its zone, and the safe checks they have.
template <int c>
Score kingDanger(const EvalInfo& ei) {
  const int them = c ^ 1;
  const bool queenAttacks = (board.byColor[them] & board.byType[QUEEN]) != 0;
  if (ei.kingAttackers[them] < (queenAttacks ? 1 : 2)) return 0;
  const int kingSq = board.kingSquare[c];
  const Bitboard occ = occupied();
  const Bitboard safe = ~board.byColor[them] & (~ei.attacked[c] | (ei.attackedTwice[them] & ~ei.attackedTwice[c] &
                                                                    ei.attackedBy[c][KING]));
  const Bitboard bishopLines = bishopAttacks(kingSq, occ), rookLines = rookAttacks(kingSq, occ);
  int units = ei.kingAttackUnits[them] + mgOf(evalWeights.kingZoneHit) * ei.kingZoneHits[them];
  units += mgOf(evalWeights.kingSafeCheck[KNIGHT]) * bitCount(knightAttacks[kingSq] & ei.attackedBy[them][KNIGHT] & safe);
  units += mgOf(evalWeights.kingSafeCheck[BISHOP]) * bitCount(bishopLines & ei.attackedBy[them][BISHOP] & safe);
  units += mgOf(evalWeights.kingSafeCheck[ROOK]) * bitCount(rookLines & ei.attackedBy[them][ROOK] & safe);
  units += mgOf(evalWeights.kingSafeCheck[QUEEN]) *
           bitCount((bishopLines | rookLines) & ei.attackedBy[them][QUEEN] & safe);
  if (!queenAttacks) units -= mgOf(evalWeights.kingDangerNoQueen);
  if (units <= 0) return 0;
  return S(-(units * units / KING_DANGER_DIVISOR), -(units / KING_DANGER_END_DIVISOR));
}

// Pieces of the other colour that c attacks: by pawns, by minor pieces, by
// rooks, and those left with no guard at all.
template <int c>
Score threats(const EvalInfo& ei) {
  const int them = c ^ 1;
  const Bitboard enemy = board.byColor[them] & ~board.byType[KING];
  const Bitboard enemyPieces = enemy & ~board.byType[PAWN];
  const Bitboard pawnGuarded = ei.attackedBy[them][PAWN];
  Score score = 0;
  for (Bitboard set = enemyPieces & ei.attackedBy[c][PAWN]; set;)
    score += evalWeights.threatByPawn[pieceTypeAt(popLowBit(&set))];
  const Bitboard weak = enemy & ~(pawnGuarded & board.byType[PAWN]);
  for (Bitboard set = weak & (ei.attackedBy[c][KNIGHT] | ei.attackedBy[c][BISHOP]); set;)
    score += evalWeights.threatByMinor[pieceTypeAt(popLowBit(&set))];
  for (Bitboard set = weak & ei.attackedBy[c][ROOK]; set;)
    score += evalWeights.threatByRook[pieceTypeAt(popLowBit(&set))];
  score += evalWeights.hangingPiece * bitCount(enemy & ei.attacked[c] & ~ei.attacked[them]);
  return score;
}

int gamePhase() {
  const int phase = PHASE_KNIGHT * bitCount(board.byType[KNIGHT]) + PHASE_BISHOP * bitCount(board.byType[BISHOP]) +
                    PHASE_ROOK * bitCount(board.byType[ROOK]) + PHASE_QUEEN * bitCount(board.byType[QUEEN]);
  return phase > PHASE_FULL ? PHASE_FULL : phase;
}
// The cached pawn terms and the shelter of both kings.
Score pawnsAndShelter() {
  const Bitboard white = board.byColor[WHITE] & board.byType[PAWN];
  const Bitboard black = board.byColor[BLACK] & board.byType[PAWN];
  PawnCacheEntry& e = pawnCacheSlot(white, black);
  if (e.pawns[WHITE] != white || e.pawns[BLACK] != black) {
    e.pawns[WHITE] = white;
    e.pawns[BLACK] = black;
    e.score = pawnTerms<WHITE>(&e.passed[WHITE]) - pawnTerms<BLACK>(&e.passed[BLACK]);
    e.shelterKing[WHITE] = e.shelterKing[BLACK] = 0;
  }
  for (int c = WHITE; c <= BLACK; c++) {
    if (e.shelterKing[c] != board.kingSquare[c] + 1) {
      e.shelterKing[c] = board.kingSquare[c] + 1;
      e.shelter[c] = kingShelter(c);
    }
  }
  return e.score + e.shelter[WHITE] - e.shelter[BLACK] + passedPawnTerms<WHITE>(e.passed[WHITE]) -
         passedPawnTerms<BLACK>(e.passed[BLACK]);
}
}  // namespace

int modernEvaluate(int side) {
  EvalInfo ei{};
  for (int c = WHITE; c <= BLACK; c++) {
    const Bitboard pawns = board.byColor[c] & board.byType[PAWN];
    const int kingSq = board.kingSquare[c];
    ei.kingZone[c] = kingAttacks[kingSq] | bitOf[kingSq];
    ei.pinned[c] = pinMask(kingSq, c ^ 1);
    addAttacks(ei, c, PAWN, pawnAttackSet(c, pawns));
    addAttacks(ei, c, KING, kingAttacks[kingSq]);
  }
  for (int c = WHITE; c <= BLACK; c++) {
    const Bitboard blocked = board.byColor[c] & (board.byType[PAWN] | board.byType[KING]);
    ei.mobilityArea[c] = ~blocked & ~ei.attackedBy[c ^ 1][PAWN];
  }

  Score score = pieces<WHITE>(ei) - pieces<BLACK>(ei);
  score += pawnsAndShelter();
  score += kingDanger<WHITE>(ei) - kingDanger<BLACK>(ei);
  score += threats<WHITE>(ei) - threats<BLACK>(ei);
  score += side == WHITE ? evalWeights.tempo : -evalWeights.tempo;

  const int mg = mgOf(score), eg = egOf(score);
  const int scale = endgameScale(eg > 0 ? WHITE : BLACK);
  const int phase = gamePhase();
  // The scale applies to the whole score: the endings it knows have little
  // middle game left, and a drawn one must not score a piece up.
  const int blended = (mg * phase + eg * (PHASE_FULL - phase)) / PHASE_FULL * scale / SCALE_NORMAL;
  return side == WHITE ? blended : -blended;
}
