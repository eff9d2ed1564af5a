// UCI mode's command loop: identification and options, "isready",
// "ucinewgame", "setoption", "position" and "go"; "stop" and "ponderhit" only
// mean something while a search runs (uci_go.cpp). Nothing but UCI lines goes
// to standard output.
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/book.h"
#include "driver/search_options.h"
#include "driver/settings.h"
#include "driver/uci.h"
#include "driver/version.h"
#include "platform/input.h"
#include "search/poll.h"
#include "search/think.h"

int uciOwnBook = 1;
int uciPonderOption = 0;
int uciQuitRequested = 0;
char uciPendingLine[UCI_LINE_SIZE];

namespace {
char line[UCI_LINE_SIZE];

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "setoption name N value V": option names are compared without regard to
// case, as the protocol has it; unknown names are ignored.
void setOption(const char* args) {
  char word[64], name[64] = "", value[64] = "";
  const char* p = nextWord(args, word, sizeof(word));
  if (!p || !sameWord(word, "name")) return;
  // A name may have several words ("Clear Hash"): all up to "value".
  size_t nameLength = 0;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr) {
    if (sameWord(word, "value")) {
      nextWord(p, value, sizeof(value));
      break;
    }
    const size_t wordLength = std::strlen(word);
    if (nameLength + wordLength + 2 > sizeof(name)) continue;
    if (nameLength) name[nameLength++] = ' ';
    std::memcpy(name + nameLength, word, wordLength + 1);
    nameLength += wordLength;
  }
  if (setSearchOption(name, value)) return;
  const bool on = sameWord(value, "true");
  if (!on && !sameWord(value, "false")) return;
  if (sameWord(name, "OwnBook")) {
    uciOwnBook = on;
    if (!on) bookActive = 0;  // until the next "position startpos" finds it back on
  } else if (sameWord(name, "Ponder")) {
    uciPonderOption = on;
  }
}

void identify() {
  std::printf("id name %s %s\n", engineName, engineVersion);
  std::printf("id author the %s developers\n", engineName);
  std::printf("option name Ponder type check default false\n");
  std::printf("option name OwnBook type check default true\n");
  printSearchOptions();
  std::printf("uciok\n");
}

// One command line. Unknown words before a command are skipped, as the
// protocol asks ("joho isready" is "isready").
void handleLine(const char* text) {
  char word[32];
  const char* p = text;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr) {
    if (std::strcmp(word, "uci") == 0) return identify();
    if (std::strcmp(word, "isready") == 0) {
      std::printf("readyok\n");
      return;
    }
    if (std::strcmp(word, "ucinewgame") == 0) {
      // As "new" in xboard mode: the book is read again, the hash tables stay.
      loadOpeningBook(bookFileName);
      uciKeepLoadedBook();
      return;
    }
    if (std::strcmp(word, "setoption") == 0) return setOption(p);
    if (std::strcmp(word, "position") == 0) return uciPosition(p);
    if (std::strcmp(word, "go") == 0) return uciGo(p);
    if (std::strcmp(word, "quit") == 0) {
      uciQuitRequested = 1;
      return;
    }
    // Without a search to end or release these change nothing.
    if (std::strcmp(word, "stop") == 0 || std::strcmp(word, "ponderhit") == 0 ||
        std::strcmp(word, "debug") == 0 || std::strcmp(word, "register") == 0)
      return;
  }
  const char* shown = text;
  while (isBlank(*shown)) shown++;
  if (*shown) {
    const size_t length = std::strcspn(shown, "\r\n");
    std::printf("info string unknown command: %.*s\n", static_cast<int>(length > 200 ? 200 : length), shown);
  }
}
}  // namespace

bool sameWord(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    const char ca = *a >= 'A' && *a <= 'Z' ? *a + 32 : *a;
    const char cb = *b >= 'A' && *b <= 'Z' ? *b + 32 : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

const char* nextWord(const char* text, char* word, int size) {
  while (isBlank(*text)) text++;
  if (*text == 0) return nullptr;
  int n = 0;
  for (; *text && !isBlank(*text); text++) {
    if (n < size - 1) word[n++] = *text;
  }
  word[n] = 0;
  return text;
}

int uciReadLine(char* text) {
  if (!readInputLine(text, UCI_LINE_SIZE - 1)) return 0;
  const size_t length = std::strlen(text);
  if (length < UCI_LINE_SIZE - 2 || text[length - 1] == '\n') return 1;
  // Too long for any game the engine can hold: drop the rest of the line too.
  char rest[LINE_BUF];
  while (readInputLine(rest, LINE_BUF) && rest[std::strlen(rest) - 1] != '\n') {
  }
  text[0] = 0;
  std::printf("info string line too long, ignored\n");
  return 1;
}

void runUciLoop() {
  // The search reports and listens the UCI way; the book is the one loaded at
  // start-up, and game moves from "position" print no result lines.
  printThinkingLine = printUciInfoLine;
  searchInputHandler = uciSearchInput;
  postThinking = 1;
  uciKeepLoadedBook();
  uciPendingLine[0] = 0;
  while (!uciQuitRequested) {
    if (uciPendingLine[0]) {
      std::memcpy(line, uciPendingLine, sizeof(line));
      uciPendingLine[0] = 0;
    } else if (!uciReadLine(line)) {
      return;  // end of input ends the program, as "quit" does
    }
    handleLine(line);
  }
}
