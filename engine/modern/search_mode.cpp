// The search mode setting and its names.
#include "modern/search_mode.h"

// Holds the mode setting and maps modes to names and back through one table indexed by enum value.
int searchMode = SEARCH_CLASSIC;

namespace {
const char* const modeNames[2] = {"classic", "modern"};

bool sameWordIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    // Only a is folded, so b must be lower case.
    const char ca = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
    if (ca != *b) return false;
  }
  // Both must end together: "class" does not match "classic".
  return *a == *b;
}
}  // namespace

const char* searchModeName(int mode) { return modeNames[mode == SEARCH_MODERN ? 1 : 0]; }

bool readSearchMode(const char* text, int* mode) {
  if (!text) return false;
  for (int m = SEARCH_CLASSIC; m <= SEARCH_MODERN; m++) {
    if (sameWordIgnoringCase(text, modeNames[m])) {
      *mode = m;
      return true;
    }
  }
  return false;
}
