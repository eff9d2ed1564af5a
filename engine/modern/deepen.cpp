// The modern think: the table sized by the "Hash" budget and aged, the
// history aged, and the modern root search plugged into the shared
// deepening (or a level's) for the length of the think (helpers included).
#include "modern/deepen.h"

#include "modern/history.h"
#include "modern/search.h"
#include "modern/transposition.h"
#include "search/hash_tables.h"
#include "search/think.h"

int modernDeepen(Bitboard checkers, int side, int depthLimit, int lines, const RootMoveSet& moves,
                 Deepening deepening) {
  // Without the memory for a table of this size the old one serves (or none).
  sizeTranspositionTable(hashMegabytes);
  ageTranspositionTable();
  ageModernHistory();
  const RootPassSearch saved = rootPassSearch;
  rootPassSearch = modernRootSearch;
  // A mate found by a search that prunes and reduces this much need not be
  // the shortest: deeper iterations go on looking for a shorter one (the
  // time rules still end the think).
  const int savedPastMate = deepenPastMate;
  deepenPastMate = 1;
  const int elapsedMs = deepening(checkers, side, depthLimit, lines, moves);
  deepenPastMate = savedPastMate;
  rootPassSearch = saved;
  return elapsedMs;
}

void clearModernTables() {
  clearTranspositionTable();
  clearModernHistory();
}
