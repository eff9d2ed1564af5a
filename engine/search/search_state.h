// Search-wide state: time limits, abort flags, counters and the results of
// the iterations of one think.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "platform/search_thread_local.h"

constexpr int MATE_SCORE = 32000;

extern int64_t searchStartMs;
extern uint64_t softTimeLimit;
extern uint64_t hardTimeLimit;
extern SEARCH_THREAD_LOCAL int searchAborted;
extern SEARCH_THREAD_LOCAL int scoreDropped;
extern SEARCH_THREAD_LOCAL int iterationDepth;
extern SEARCH_THREAD_LOCAL int iterationValue[MAX_PLY];
extern SEARCH_THREAD_LOCAL uint64_t nodeCount;
extern SEARCH_THREAD_LOCAL uint64_t qnodeCount;
