// Endgame knowledge of the modern evaluation: material that cannot win, or
// seldom does, scales the score of the stronger side down.
#pragma once

// SCALE_NORMAL (64) when the ending is nothing special for strong, the side
// the end-game score favours; less down to 0 (a draw) for KNK, KBK, KNNK, a
// minor piece or less of advantage without pawns, opposite-coloured bishops
// with few pawns and a rook pawn whose queening square the weaker king
// holds while the bishop, if any, cannot drive it out.
int endgameScale(int strong);
