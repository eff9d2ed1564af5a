// Definitions of the search tables shared with the driver, zero at start.
#include "search/search_tables.h"

SEARCH_THREAD_LOCAL Move pvTable[MAX_PLY][MAX_PLY];
SEARCH_THREAD_LOCAL int pvLength[MAX_PLY];
SEARCH_THREAD_LOCAL int killerMove[KILLER_SLOTS];
SEARCH_THREAD_LOCAL int historyTable[HISTORY_COUNTERS];
