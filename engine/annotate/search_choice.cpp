// The review's search: the classic one (search/think.h) is the only one yet.
#include "annotate/search_choice.h"

#include <cstring>

bool readSearchChoice(const char* word, int* search) {
  if (std::strcmp(word, "classic") == 0) {
    *search = SEARCH_CLASSIC;
    return true;
  }
  return false;
}

const char* searchChoiceWords() { return "classic"; }

const char* searchChoiceName(int) { return "classic"; }

void useSearchChoice(int) {}
