// Search-wide state: time limits, abort flags, counters and the results of
// the iterations of one think.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr int MATE_SCORE = 32000;

extern int64_t searchStartMs;
extern uint64_t softTimeLimit;
extern uint64_t hardTimeLimit;
extern thread_local constinit int searchAborted;
extern thread_local constinit int scoreDropped;
extern thread_local constinit int iterationDepth;
extern thread_local constinit int iterationValue[MAX_PLY];
extern thread_local constinit uint64_t nodeCount;
extern thread_local constinit uint64_t qnodeCount;
