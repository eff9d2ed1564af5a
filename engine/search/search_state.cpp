// Definitions of the search-wide state.
#include "search/search_state.h"

// The start time and limits are shared by all threads; everything below exists once per search
// thread.
int64_t searchStartMs;
uint64_t softTimeLimit;
uint64_t hardTimeLimit;
SEARCH_THREAD_LOCAL int searchAborted;
SEARCH_THREAD_LOCAL int scoreDropped;
SEARCH_THREAD_LOCAL int iterationDepth;
// Indexed by depth; helpers zero entry 0, which depth 1 copies when skipping ahead.
SEARCH_THREAD_LOCAL int iterationValue[MAX_PLY];
SEARCH_THREAD_LOCAL uint64_t nodeCount;
SEARCH_THREAD_LOCAL uint64_t qnodeCount;
