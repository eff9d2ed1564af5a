// Definitions of the search tables shared with the driver, zero at start.
#include "search/search_tables.h"

Move pvTable[MAX_PLY][MAX_PLY];
int pvLength[MAX_PLY];
int killerMove[KILLER_SLOTS];
int historyTable[HISTORY_COUNTERS];
