// The modern search's exchange test: whether a move loses more than a margin
// of material by exchange on its square. It gives the answer of the static
// exchange evaluation (search/see) compared with the margin, which the
// search's pruning relies on node for node, but cheaper: a move whose square
// no enemy pawn, knight, bishop, rook or queen reaches (with the mover gone
// from its square, so that a slider behind it counts) cannot lose material,
// the victim and the mover bound the outcome before anything is played out,
// and the exchange itself is played on local sets, with the lines through
// the square found once for both tests.
#pragma once

#include "board/types.h"

// The exchange on the move's square comes out below margin for the mover
// (false when no enemy piece can take on the square).
bool exchangeBelow(Move m, int margin);
