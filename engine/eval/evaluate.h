// Static evaluation of the global position, material left out (the caller adds
// materialBalance from the side to move's view).
#pragma once

#include "platform/search_thread_local.h"

// Full evaluations since the think driver last zeroed it.
extern SEARCH_THREAD_LOCAL int evalCount;

// Positional, mobility and king-attack terms of one colour. pieceWeight (the
// caller passes 0) comes back as the colour's piece weight (knight and bishop
// 1, rook 2, queen 4), raised to at least 2.
int evaluateSide(int color, int& pieceWeight);

// Score of the position for color in centipawns, positive = good for color;
// always the negation of the other colour's score. Counts in evalCount.
int evaluatePosition(int color);
