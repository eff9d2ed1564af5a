// Chief header of the board core: the position and bit primitives, the attack
// tables and queries, the keys, making and taking back moves, the draw rules.
#pragma once

#include "board/bits.h"
#include "board/attacks.h"
#include "board/zobrist.h"
#include "board/make_move.h"
