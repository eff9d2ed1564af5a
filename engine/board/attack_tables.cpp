// Builds the attack tables once at start-up: line masks, the slider attack and
// x-ray tables for every line occupancy, knight, king and pawn tables.
#include "board/attacks.h"

Bitboard diagMask[64];
Bitboard antiDiagMask[64];
// The last index is the pattern from linePattern. An entry holds the empty run on both sides plus
// the first blocker of either colour, so callers mask out their own pieces.
Bitboard lineAttacks[4][64][128];
Bitboard lineXrays[4][64][128];
#if QUORVANE_PEXT_LINES
Bitboard sliderAttacks[4][64][64];
Bitboard innerLineMask[4][64];
#endif
Bitboard knightAttacks[64];
Bitboard kingAttacks[64];
Bitboard pawnPush[2][64];
Bitboard pawnAttacks[6][64];

namespace {
constexpr int lineSteps[4] = {1, 8, 9, 7};

// True when a step from sq would leave the board or wrap around an edge.
bool stepLeavesBoard(int sq, int step) {
  // A step towards higher files that lands on file a has wrapped, as has one towards lower files
  // that lands on file h: 7 + 1 = 8 goes from h1 to a2.
  const int to = sq + step;
  if (to < 0 || to > 63) return true;
  if ((step == 1 || step == 9 || step == -7) && (to & 7) == 0) return true;
  if ((step == -1 || step == -9 || step == 7) && (to & 7) == 7) return true;
  return false;
}

// The diagonal cases read masks that initLineMasks must have filled before.
Bitboard wholeLine(int kind, int sq) {
  switch (kind) {
    case RANK_LINE: return 0xFFull << (sq & 56);
    case FILE_LINE: return 0x0101010101010101ull << (sq & 7);
    case DIAG_LINE: return diagMask[sq];
    default: return antiDiagMask[sq];
  }
}

int linePattern(int kind, Bitboard occ, int sq) {
  switch (kind) {
    case RANK_LINE: return rankPattern(occ, sq);
    case FILE_LINE: return filePattern(occ, sq);
    case DIAG_LINE: return diagPattern(occ, sq);
    default: return antiDiagPattern(occ, sq);
  }
}
}  // namespace

// Walks both ways from sq until the edge or a second blocker. From a1 with pieces on c1 and f1,
// empties is b1, firsts c1 and seconds f1; d1 and e1 land in no set.
Bitboard lineScan(int kind, int sq, Bitboard occ, int mode) {
  Bitboard empties = 0, firsts = 0, seconds = 0;
  for (int sign = 1; sign >= -1; sign -= 2) {
    const int step = lineSteps[kind] * sign;
    int s = sq;
    int blockers = 0;
    while (blockers < 2 && !stepLeavesBoard(s, step)) {
      s += step;
      if (occ & bitOf[s]) {
        if (blockers == 0) firsts |= bitOf[s];
        else seconds |= bitOf[s];
        blockers++;
      } else if (blockers == 0) {
        empties |= bitOf[s];
      }
    }
  }
  if (mode <= 1) return empties;
  return mode == 2 ? firsts : seconds;
}

void initLineMasks() {
  for (int sq = 0; sq < 64; sq++) {
    diagMask[sq] = lineScan(DIAG_LINE, sq, 0, 0) | bitOf[sq];
    antiDiagMask[sq] = lineScan(ANTI_DIAG_LINE, sq, 0, 0) | bitOf[sq];
  }
#if QUORVANE_PEXT_LINES
  constexpr Bitboard innerFiles = 0x7E7E7E7E7E7E7E7Eull, innerRanks = 0x00FFFFFFFFFFFF00ull;
  for (int sq = 0; sq < 64; sq++) {
    // Only the files are trimmed here, since trimming ranks as well would empty the masks of ranks
    // 1 and 8.
    innerLineMask[RANK_LINE][sq] = (0xFFull << (sq & 56)) & innerFiles;
    innerLineMask[FILE_LINE][sq] = (0x0101010101010101ull << (sq & 7)) & innerRanks;
    innerLineMask[DIAG_LINE][sq] = diagMask[sq] & innerFiles & innerRanks;
    innerLineMask[ANTI_DIAG_LINE][sq] = antiDiagMask[sq] & innerFiles & innerRanks;
  }
#endif
}

void initSliderTables() {
  for (int kind = 0; kind < 4; kind++) {
    for (int sq = 0; sq < 64; sq++) {
      const Bitboard line = wholeLine(kind, sq);
      const int n = bitCount(line);
      // Bit l of k stands for the l-th lowest square of the line, so k = 5 on rank 1 occupies a1
      // and c1.
      for (int k = 0; k < (1 << n); k++) {
        Bitboard occ = 0, rest = line;
        for (int l = 0; l < n; l++) {
          const int s = popLowBit(&rest);
          if (k & (1 << l)) occ |= bitOf[s];
        }
        const int p = linePattern(kind, occ, sq);
        lineAttacks[kind][sq][p] = lineScan(kind, sq, occ, 1) | lineScan(kind, sq, occ, 2);
        // Patterns can omit an end square, so several occupancies share an entry and the last,
        // with that end occupied, wins. From a1 with only b1 occupied, h1 is still listed; pinMask
        // therefore masks the result with real sliders.
        lineXrays[kind][sq][p] = lineScan(kind, sq, occ, 3);
#if QUORVANE_PEXT_LINES
        sliderAttacks[kind][sq][innerLinePattern(kind, occ, sq)] = lineAttacks[kind][sq][p];
#endif
      }
    }
  }
}

void initLeaperTables() {
  for (int d = 0; d < 8; d++) {
    for (int i = 0; i < 64; i++) {
      for (int pass = 0; pass < 2; pass++) {
        const int t = i + (pass == 0 ? knightOffsets[d] : kingOffsets[d]);
        const int fileDelta = (t & 7) - (i & 7);
        // A wrapped step shows as a large file change: a knight on h1 plus 10 gives b3, six files
        // away.
        if (t < 0 || t > 63 || fileDelta * fileDelta > 4) continue;
        (pass == 0 ? knightAttacks : kingAttacks)[i] |= bitOf[t];
      }
    }
  }
}

void initPawnTables(int color) {
  for (int i = 0; i < 64; i++) {
    int t = color == WHITE ? i + 8 : i - 8;
    // Only the far rank is skipped. White entries exist on rank 1 too, because squareAttacked
    // looks outwards from the target square.
    if (t < 0 || t > 63) continue;
    pawnPush[color][i] |= bitOf[t];
    if ((i & 7) != 0) {
      t = color == WHITE ? i + 7 : i - 9;
      pawnAttacks[color][i] |= bitOf[t];
      // From e4 (28), White's d5 goes to row 4 and Black's d3 to row 3, so each row keeps one
      // diagonal direction.
      pawnAttacks[color == WHITE ? 4 : 3][i] |= bitOf[t];
    }
    if ((i & 7) != 7) {
      t = color == WHITE ? i + 9 : i - 7;
      pawnAttacks[color][i] |= bitOf[t];
      pawnAttacks[color == WHITE ? 2 : 5][i] |= bitOf[t];
    }
  }
}
