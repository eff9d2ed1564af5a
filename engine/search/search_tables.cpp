// Definitions of the search tables shared with the driver, zero at start.
#include "search/search_tables.h"

thread_local constinit Move pvTable[MAX_PLY][MAX_PLY];
thread_local constinit int pvLength[MAX_PLY];
thread_local constinit int killerMove[KILLER_SLOTS];
thread_local constinit int historyTable[HISTORY_COUNTERS];
