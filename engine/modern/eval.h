// The evaluation the modern search reads: one function, kept apart from the
// search so that it can be replaced behind the same name and meaning.
#pragma once

// Score of the global position for side in centipawns, material included,
// positive = good for side; the negation of the other side's score.
int modernEvaluate(int side);
