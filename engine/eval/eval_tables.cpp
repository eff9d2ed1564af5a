// Builds the evaluation's per-square tables from the board geometry and the
// knight attack table.
#include "eval/eval_tables.h"

#include "board/attacks.h"

int pawnAdvanceValue[2][64];
Bitboard passedMask[2][64];
Bitboard frontSpan[2][64];
Bitboard supportMask[2][64];
int knightSquareValue[64];
int kingCentreValue[64];

void initPawnMasks(int color) {
  for (int s = 0; s < 64; s++) {
    const int rank = s >> 3, file = s & 7;
    pawnAdvanceValue[color][s] = pawnRankValue[color == WHITE ? rank : 7 - rank];
    for (int t = 0; t < 64; t++) {
      const int rank2 = t >> 3, fileGap = (t & 7) - file;
      const int d = fileGap * fileGap;
      const bool ahead = color == WHITE ? rank2 > rank : rank2 < rank;
      if (d <= 1 && ahead) {
        passedMask[color][s] |= bitOf[t];
        if (d == 0) frontSpan[color][s] |= bitOf[t];
      } else if (d == 1 && rank2 - rank <= 1 && rank - rank2 <= 1) {
        supportMask[color][s] |= bitOf[t];
      }
    }
  }
}

// Both tables come from the knight-move count, the king's one included: it
// rates the corner lower than the plain king-move count would.
void initSquareValueTables() {
  for (int s = 0; s < 64; s++) {
    const int n = bitCount(knightAttacks[s]);
    knightSquareValue[s] = 6 * n - 6;
    kingCentreValue[s] = n - n % 2;
  }
}
