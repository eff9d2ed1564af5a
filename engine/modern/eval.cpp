// The modern search's evaluation: for now the classic static score
// (material plus the positional terms), counted in evalCount as usual.
#include "modern/eval.h"

#include "search/quiescence.h"

int modernEvaluate(int side) { return staticScore(side); }
