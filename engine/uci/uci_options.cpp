// UCI mode's options: "setoption name N value V", names compared without
// regard to case as the protocol has it. An unknown name, a value out of
// form (which changes nothing) and a number out of range (which is brought
// into it) are answered with an info string, since a front end shows those
// to the user.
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

// A word of the command (at most 63 characters) as an info string echoes it.
struct Shown {
  char text[64];
};
Shown shownWord(const char* word) {
  Shown shown;
  shownText(word, static_cast<int>(sizeof(shown.text)) - 1, shown.text);
  return shown;
}

// Reads "true" or "false"; false, after saying so, when the value is neither.
bool readCheck(const char* name, const char* value, int* setting) {
  if (sameWord(value, "true")) *setting = 1;
  else if (sameWord(value, "false")) *setting = 0;
  else {
    std::printf("info string %s takes true or false, not \"%s\"\n", name, shownWord(value).text);
    return false;
  }
  return true;
}

// Reads a spin option's number (the whole value when whole is set) and
// brings it into min..max, saying which number is used when it was outside;
// false, after saying so, when the value is no number.
bool readSpin(const char* name, const char* value, int min, int max, int* number, bool whole = false) {
  const Shown shown = shownWord(value);
  int v = 0;
  const char* end = readDecimal(value, &v);
  if (!end || (whole && *end)) {
    std::printf("info string %s takes a number from %d to %d, not \"%s\"\n", name, min, max, shown.text);
    return false;
  }
  if (v < min || v > max) {
    const int used = v < min ? min : max;
    std::printf("info string %s %s is out of range (%d to %d), using %d\n", name, shown.text, min, max, used);
    v = used;
  }
  *number = v;
  return true;
}
}  // namespace

void uciSetOption(const char* args) {
  // The name may have several words ("Move Overhead"): all words up to
  // "value", joined by single blanks (a name too long for any option is cut).
  char word[64], name[64] = "", value[64] = "";
  const char* p = nextWord(args, word, sizeof(word));
  size_t length = 0;
  bool cut = false;
  if (p && sameWord(word, "name")) {
    while ((p = nextWord(p, word, sizeof(word))) != nullptr && !sameWord(word, "value")) {
      const size_t add = std::strlen(word);
      cut = cut || length + add + 2 > sizeof(name);
      if (cut) continue;
      if (length) name[length++] = ' ';
      std::memcpy(name + length, word, add + 1);
      length += add;
    }
  }
  if (length == 0) {
    std::printf("info string setoption takes name N [value V]\n");
    return;
  }
  if (p) nextWord(p, value, sizeof(value));

  if (cut) {
    std::printf("info string unknown option: %s ...\n", shownWord(name).text);
  } else if (sameWord(name, "OwnBook")) {
    const int was = uciOwnBook;
    if (!readCheck("OwnBook", value, &uciOwnBook) || uciOwnBook == was) return;
    if (!uciOwnBook) bookActive = 0;
    // The book follows the game only while it is on: the next "position"
    // replays the game in full, which finds the book back for a game still
    // in it (and narrows it as the game went).
    uciForgetPosition();
  } else if (sameWord(name, "Ponder")) {
    readCheck("Ponder", value, &uciPonderOption);
  } else if (sameWord(name, "UCI_AnalyseMode")) {
    readCheck("UCI_AnalyseMode", value, &uciAnalyseMode);
  } else if (sameWord(name, "MultiPV")) {
    readSpin("MultiPV", value, 1, MAX_ROOT_LINES, &uciMultiPv);
  } else if (sameWord(name, "UCI_LimitStrength")) {
    readCheck("UCI_LimitStrength", value, &strengthLimited);
  } else if (sameWord(name, "UCI_Elo")) {
    int elo = 0;
    if (readSpin("UCI_Elo", value, LEVEL_MIN_ELO, TOP_LEVEL_ELO, &elo, true)) setLevelElo(elo);
  } else if (sameWord(name, "Move Overhead")) {
    readSpin("Move Overhead", value, 0, MOVE_OVERHEAD_MAX, &uciMoveOverhead);
  } else if (sameWord(name, "Threads")) {
    int threads = 0;
    if (readSpin("Threads", value, 1, MAX_SEARCH_THREADS, &threads)) useSearchThreads(threads, true);
  } else if (sameWord(name, "Hash")) {
    int megabytes = 0;
    if (!readSpin("Hash", value, MIN_HASH_MB, MAX_HASH_MB, &megabytes)) return;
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
  } else {
    std::printf("info string unknown option: %s\n", shownWord(name).text);
  }
}
