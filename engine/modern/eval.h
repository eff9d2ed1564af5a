// The modern search's static evaluation of the global position.
#pragma once

// Score of the position for side in centipawns (positive: good for side),
// the side to move given as side: material and every positional term,
// tapered between middle game and end game and scaled down in drawish
// endings. Reads only the global board.
int modernEvaluate(int side);
