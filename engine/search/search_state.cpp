// Definitions of the search-wide state.
#include "search/search_state.h"

int64_t searchStartMs;
uint64_t softTimeLimit;
uint64_t hardTimeLimit;
thread_local constinit int searchAborted;
thread_local constinit int scoreDropped;
thread_local constinit int iterationDepth;
thread_local constinit int iterationValue[MAX_PLY];
thread_local constinit uint64_t nodeCount;
thread_local constinit uint64_t qnodeCount;
