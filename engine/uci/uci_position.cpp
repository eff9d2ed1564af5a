// UCI "position": the start position or a FEN position, then the game's
// moves in coordinate notation, played into the game as in xboard mode (book
// narrowing, key history for repetitions, killer shift). A command that only
// adds moves to the last one plays just the new moves, so that a game played
// over UCI leaves the search tables as the same game in xboard mode does.
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/book.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "driver/text_chars.h"
#include "uci/uci.h"

namespace {
// The book as loaded: narrowing drops games for good, and every
// "position startpos" starts from the whole book again.
int loadedBookGameSide[BOOK_GAMES];
int loadedBookGameCount[2];

// The set-up text and the moves (each with a blank before it) of the last
// position command that was carried out in full; empty start = none.
char lastStart[UCI_LINE_SIZE];
char lastMoves[UCI_LINE_SIZE];

void restoreLoadedBook() {
  std::memcpy(bookGameSide, loadedBookGameSide, sizeof(bookGameSide));
  std::memcpy(bookGameCount, loadedBookGameCount, sizeof(bookGameCount));
  bookActive = uciOwnBook && (bookGameCount[WHITE] > 0 || bookGameCount[BLACK] > 0);
}

void printShown(const char* format, const char* text) {
  char shown[201];
  shownText(text, 200, shown);
  std::printf(format, shown);
}

// A defined state after a refused set-up: the start position, book off.
void refuseSetup(const char* why, const char* text) {
  std::printf("info string %s: ", why);
  printShown("%s; start position set\n", text);
  setUpGamePosition(startFen);
  lastStart[0] = 0;
}

// Sets up the start text ("startpos" or "fen F"); 0 when it is refused.
int setUp(const char* start) {
  char word[16];
  const char* p = nextWord(start, word, sizeof(word));
  if (p && std::strcmp(word, "startpos") == 0 && !nextWord(p, word, sizeof(word))) {
    setUpGamePosition(startFen);
    restoreLoadedBook();
    return 1;
  }
  if (p && std::strcmp(word, "fen") == 0) {
    // The book's lines start from the start position: a FEN leaves it off.
    if (!setUpGamePosition(p)) {
      refuseSetup("invalid FEN", p);
      return 0;
    }
    return 1;
  }
  refuseSetup("position needs startpos or fen", start);
  return 0;
}

bool isFile(char c) { return c >= 'a' && c <= 'h'; }
bool isRank(char c) { return c >= '1' && c <= '8'; }

// A word the move parser reads whole: coordinate notation with at most a
// promotion letter after it, or algebraic notation's characters only. The
// parser itself stops at the first character that ends a move and would
// take "e7e5" followed by junk for e7e5.
bool isMoveWord(const char* w) {
  if (isFile(w[0]) && isRank(w[1]) && isFile(w[2]) && isRank(w[3]))
    return w[4] == 0 || (std::strchr("qrbnQRBN", w[4]) && w[5] == 0);
  for (; *w; w++) {
    if (!std::strchr("KQRBNabcdefgh12345678x=+#O-", *w)) return false;
  }
  return true;
}

// Plays the moves of the text; stops at the first that is no legal move (or
// that the game has no room for) and says so. 1 when all were played.
int playMoves(const char* moves) {
  char word[16];
  const char* p = moves;
  while ((p = nextWord(p, word, sizeof(word))) != nullptr) {
    const Move move = isMoveWord(word) ? moveFromText(word, board.sideToMove, 0) : NOT_A_MOVE;
    if (move == NOT_A_MOVE || move == 0) {
      printShown("info string illegal move %s; position after the last legal move\n", word);
      return 0;
    }
    if (!gameHasRoom(board.moveClock)) {
      printShown("info string game too long at %s; position after the last move that fits\n", word);
      return 0;
    }
    playMoveAtRoot(move, true);
  }
  return 1;
}

// The move words of text joined with single blanks, each with a blank before
// it, into out (the same size as the input line, which it never outgrows).
void normaliseMoves(const char* text, char* out) {
  char word[UCI_LINE_SIZE];
  size_t n = 0;
  out[0] = 0;
  while ((text = nextWord(text, word, sizeof(word))) != nullptr) {
    const size_t length = std::strlen(word);
    if (n + length + 2 > UCI_LINE_SIZE) break;
    out[n++] = ' ';
    std::memcpy(out + n, word, length + 1);
    n += length;
  }
}
}  // namespace

void uciKeepLoadedBook() {
  std::memcpy(loadedBookGameSide, bookGameSide, sizeof(bookGameSide));
  std::memcpy(loadedBookGameCount, bookGameCount, sizeof(bookGameCount));
  lastStart[0] = 0;
}

void uciForgetPosition() { lastStart[0] = 0; }

void uciPosition(const char* args, bool cut) {
  static char start[UCI_LINE_SIZE];
  static char moves[UCI_LINE_SIZE];
  // The set-up part ends at the word "moves", which no FEN contains.
  const char* movesWord = nullptr;
  char word[16];
  for (const char* p = args; (p = nextWord(p, word, sizeof(word))) != nullptr;) {
    if (std::strcmp(word, "moves") == 0) {
      movesWord = p;
      break;
    }
  }
  const char* startEnd = movesWord ? movesWord - 5 : args + std::strlen(args);
  const char* startText = args;
  while (startText < startEnd && isBlank(*startText)) startText++;
  while (startEnd > startText && isBlank(startEnd[-1])) startEnd--;
  // Part of an input line, so it always fits; the bound is for the compiler.
  size_t startLength = static_cast<size_t>(startEnd - startText);
  if (startLength > UCI_LINE_MAX) startLength = UCI_LINE_MAX;
  std::memcpy(start, startText, startLength);
  start[startLength] = 0;
  normaliseMoves(movesWord ? movesWord : "", moves);

  // The same game with moves added: only the new ones are played.
  const size_t known = std::strlen(lastMoves);
  if (!cut && lastStart[0] && std::strcmp(start, lastStart) == 0 && std::strncmp(moves, lastMoves, known) == 0 &&
      (moves[known] == 0 || moves[known] == ' ')) {
    if (playMoves(moves + known)) std::memcpy(lastMoves, moves, sizeof(lastMoves));
    else lastStart[0] = 0;
    return;
  }
  lastStart[0] = 0;
  if (!setUp(start)) return;
  if (!playMoves(moves)) return;
  if (cut) {
    // A game too long to be read whole that still has room: the moves past
    // the cut were never seen.
    std::printf("info string line too long; position after the last move that fits\n");
    return;
  }
  std::memcpy(lastStart, start, sizeof(lastStart));
  std::memcpy(lastMoves, moves, sizeof(lastMoves));
}
