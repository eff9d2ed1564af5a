// Definitions of the search-wide state.
#include "search/search_state.h"

int64_t searchStartMs;
uint64_t softTimeLimit;
uint64_t hardTimeLimit;
int searchAborted;
int scoreDropped;
int iterationDepth;
int iterationValue[MAX_PLY];
uint64_t nodeCount;
uint64_t qnodeCount;
