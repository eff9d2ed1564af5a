// Thread count, hash size and search mode from the command line.
#include "driver/search_options.h"

#include <cstdio>
#include <cstring>

#include "driver/number_text.h"
#include "modern/search_mode.h"
#include "search/hash_tables.h"
#include "search/search_threads.h"

namespace {
// Carries the --threads value from takeSearchSwitches to startSearchThreads; stays 1 without the
// switch.
int threadsWanted = 1;

// The whole text is one decimal number within min..max.
bool readSetting(const char* text, int min, int max, int* value) {
  int v = 0;
  const char* end = text ? readDecimal(text, &v) : nullptr;
  // The end test refuses trailing characters, so "8x" fails; an oversized number arrives saturated
  // at the int limit instead of wrapped into range.
  if (!end || *end != 0 || v < min || v > max) return false;
  *value = v;
  return true;
}
}  // namespace

// Compacts argv in place: kept is the next free slot and never passes i, so no unread argument is
// overwritten. "prog --threads 4 --uci" ends as "prog --uci" with argc 2.
bool takeSearchSwitches(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--search") == 0) {
      const char* mode = i + 1 < argc ? argv[++i] : nullptr;
      if (!readSearchMode(mode, &searchMode)) {
        // Also undoes a mode accepted from an earlier --search; unlike a bad number, this does not
        // stop the parsing.
        searchMode = SEARCH_CLASSIC;
        std::fprintf(stderr, "quorvane: --search takes classic or modern%s%s; searching with classic\n",
                     mode ? ", not " : "", mode ? mode : "");
      }
      continue;
    }
    const bool threads = std::strcmp(argv[i], "--threads") == 0;
    const bool hash = std::strcmp(argv[i], "--hash") == 0;
    if (!threads && !hash) {
      argv[kept++] = argv[i];
      continue;
    }
    const char* value = i + 1 < argc ? argv[++i] : nullptr;
    const bool ok = threads ? readSetting(value, 1, MAX_SEARCH_THREADS, &threadsWanted)
                            : readSetting(value, MIN_HASH_MB, MAX_HASH_MB, &hashMegabytes);
    if (!ok) {
      std::fprintf(stderr, "quorvane: %s takes a number from %d to %d\n", threads ? "--threads" : "--hash",
                   threads ? 1 : MIN_HASH_MB, threads ? MAX_SEARCH_THREADS : MAX_HASH_MB);
      // argc still has its old value here, though argv may already be partly shifted.
      return false;
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return true;
}

void useSearchThreads(int count, bool uci) {
  const int wanted = count < 1 ? 1 : count > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : count;
  const int made = setSearchThreadCount(wanted);
  // Compared with the clamped count, so a request above the maximum alone prints nothing. With 8
  // wanted and 5 made, the line reports 3 not started.
  if (made < wanted)
    std::fprintf(uci ? stdout : stderr, "info string could not start %d threads, searching with %d\n", wanted - made,
                 made);
}

void startSearchThreads(bool uci) { useSearchThreads(threadsWanted, uci); }
