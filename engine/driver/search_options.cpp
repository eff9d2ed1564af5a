// Thread count and hash size from the command line and the UCI options. The
// tables and the helpers change only here, between searches.
#include "driver/search_options.h"

#include <cstdio>
#include <cstring>

#include "driver/number_text.h"
#include "driver/uci.h"

namespace {
int threadsWanted = 1;

// The whole text is one decimal number within min..max.
bool readSetting(const char* text, int min, int max, int* value) {
  int v = 0;
  const char* end = text ? readDecimal(text, &v) : nullptr;
  if (!end || *end != 0 || v < min || v > max) return false;
  *value = v;
  return true;
}
}  // namespace

bool takeSearchSwitches(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; i++) {
    const bool threads = std::strcmp(argv[i], "--threads") == 0;
    const bool hash = std::strcmp(argv[i], "--hash") == 0;
    if (!threads && !hash) {
      argv[kept++] = argv[i];
      continue;
    }
    const char* value = i + 1 < argc ? argv[++i] : nullptr;
    bool ok;
    if (threads) {
      ok = readSetting(value, 1, MAX_SEARCH_THREADS, &threadsWanted);
    } else {
      ok = readSetting(value, MIN_HASH_MB, MAX_HASH_MB, &hashMegabytes);
    }
    if (!ok) {
      std::fprintf(stderr, "quorvane: %s takes a number from %d to %d\n", threads ? "--threads" : "--hash",
                   threads ? 1 : MIN_HASH_MB, threads ? MAX_SEARCH_THREADS : MAX_HASH_MB);
      return false;
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return true;
}

void startSearchThreads() { setSearchThreadCount(threadsWanted); }

int threadsSetting() { return searchThreadCount(); }
int hashSetting() { return hashMegabytes; }

bool setSearchOption(const char* name, const char* value) {
  if (sameWord(name, "Clear Hash")) {
    clearHashTables();
    return true;
  }
  const bool threads = sameWord(name, "Threads");
  if (!threads && !sameWord(name, "Hash")) return false;
  int v = 0;
  if (!readDecimal(value, &v)) return true;  // no number: nothing changes
  if (threads) {
    setSearchThreadCount(v);
    return true;
  }
  v = clampHashMegabytes(v);
  if (!resizeHashTables(v))
    std::printf("info string not enough memory for a hash of %d MB, the tables keep %d MB\n", v, hashMegabytes);
  return true;
}

void printSearchOptions() {
  std::printf("option name Threads type spin default %d min 1 max %d\n", threadsSetting(), MAX_SEARCH_THREADS);
  std::printf("option name Hash type spin default %d min %d max %d\n", hashSetting(), MIN_HASH_MB, MAX_HASH_MB);
  std::printf("option name Clear Hash type button\n");
}
