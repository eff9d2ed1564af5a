// UCI mode's options: "setoption name N value V", names compared without
// regard to case as the protocol has it; unknown names and values out of
// form are ignored.
#include <cstdio>
#include <cstring>

#include "driver/number_text.h"
#include "driver/search_options.h"
#include "driver/settings.h"
#include "modern/deepen.h"
#include "modern/search_mode.h"
#include "search/hash_tables.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "uci/uci.h"

int uciOwnBook = 1;
int uciPonderOption = 0;
int uciMoveOverhead = MOVE_OVERHEAD_DEFAULT;
int uciMultiPv = 1;
int uciAnalyseMode = 0;

namespace {
bool sameWord(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    const char ca = *a >= 'A' && *a <= 'Z' ? *a + 32 : *a;
    const char cb = *b >= 'A' && *b <= 'Z' ? *b + 32 : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

// Reads "true" or "false"; false when the value is neither.
bool readCheck(const char* value, int* setting) {
  if (sameWord(value, "true")) *setting = 1;
  else if (sameWord(value, "false")) *setting = 0;
  else return false;
  return true;
}
}  // namespace

void uciSetOption(const char* args) {
  // The name may have several words ("Move Overhead"): all words up to
  // "value", joined by single blanks.
  char word[64], name[64] = "", value[64] = "";
  const char* p = nextWord(args, word, sizeof(word));
  if (!p || !sameWord(word, "name")) return;
  size_t length = 0;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr && !sameWord(word, "value")) {
    const size_t add = std::strlen(word);
    if (length + add + 2 > sizeof(name)) return;  // no option has so long a name
    if (length) name[length++] = ' ';
    std::memcpy(name + length, word, add + 1);
    length += add;
  }
  if (p) nextWord(p, value, sizeof(value));

  if (sameWord(name, "OwnBook")) {
    const int was = uciOwnBook;
    if (!readCheck(value, &uciOwnBook) || uciOwnBook == was) return;
    if (!uciOwnBook) bookActive = 0;
    // The book follows the game only while it is on: the next "position"
    // replays the game in full, which finds the book back for a game still
    // in it (and narrows it as the game went).
    uciForgetPosition();
  } else if (sameWord(name, "Ponder")) {
    readCheck(value, &uciPonderOption);
  } else if (sameWord(name, "UCI_AnalyseMode")) {
    readCheck(value, &uciAnalyseMode);
  } else if (sameWord(name, "MultiPV")) {
    int lines = 0;
    if (!readDecimal(value, &lines)) return;
    uciMultiPv = lines < 1 ? 1 : lines > MAX_ROOT_LINES ? MAX_ROOT_LINES : lines;
  } else if (sameWord(name, "UCI_LimitStrength")) {
    readCheck(value, &strengthLimited);
  } else if (sameWord(name, "UCI_Elo")) {
    int elo = 0;
    const char* end = readDecimal(value, &elo);
    if (end && *end == 0) setLevelElo(elo);
  } else if (sameWord(name, "Move Overhead")) {
    int ms = 0;
    if (!readDecimal(value, &ms)) return;
    uciMoveOverhead = ms < 0 ? 0 : ms > MOVE_OVERHEAD_MAX ? MOVE_OVERHEAD_MAX : ms;
  } else if (sameWord(name, "Threads")) {
    int threads = 0;
    if (readDecimal(value, &threads)) useSearchThreads(threads, true);
  } else if (sameWord(name, "Hash")) {
    int megabytes = 0;
    if (!readDecimal(value, &megabytes)) return;
    megabytes = clampHashMegabytes(megabytes);
    if (!resizeHashTables(megabytes))
      std::printf("info string not enough memory for a hash of %d MB, the tables keep %d MB\n", megabytes,
                  hashMegabytes);
  } else if (sameWord(name, "Clear Hash")) {
    clearHashTables();
    clearModernTables();
  } else if (sameWord(name, "Search")) {
    // Read at the start of each search: the game goes on with the other one.
    if (!readSearchMode(value, &searchMode))
      std::printf("info string Search takes the values classic and modern; it stays %s\n", searchModeName(searchMode));
  }
}
