// Static exchange evaluation: the material outcome of a capture when both
// sides keep recapturing on the target square with their cheapest piece.
#pragma once

#include "board/types.h"

// Expected gain of the capture for its mover in centipawns (negative when it
// loses material). Reads only the move word and the global position, which it
// leaves as it found it.
int staticExchange(Move move);
