// Opening book reader, narrowing and choice.
//
// The reader keeps to its own tokenizer over each line: words are runs of
// non-blank characters, at most BOOK_WORD_MAX long, so nothing is read past
// the line or past a word buffer. A move line is replayed from the start
// position through the move parser and the root; it ends at the end of the
// text line, at the first word that does not fit "number.move move", at the
// end mark "*" or a result word, and at the first text that is no legal move,
// so every stored entry is a playable move. A line without a legal first move
// makes no game.
#include "driver/book.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "driver/text_chars.h"
#include "movegen/movegen.h"

Move bookMoves[BOOK_GAMES][BOOK_PLIES];
int bookGameSide[BOOK_GAMES];
int bookGameCount[2];
int bookMessages = 1;

namespace {
constexpr int BOOK_LINE_MAX = LINE_BUF - 2;  // 254 characters, as the line reader's limit

// Reads one line of the file into line (NUL-terminated, line end dropped).
// A line longer than BOOK_LINE_MAX is cut after its last whole word within
// the limit (a word that ends exactly at the limit is whole when a blank
// follows it) and the rest of it is skipped, so that neither a half word nor
// the rest of the line is read as something else. NUL bytes read as blanks.
// Returns 0 at the end of the file.
int readBookLine(FILE* file, char* line) {
  int n = 0, c = 0;
  bool cut = false, cutInWord = false;
  while ((c = std::getc(file)) != EOF && c != '\n') {
    if (n < BOOK_LINE_MAX) {
      line[n++] = c == 0 ? ' ' : static_cast<char>(c);
    } else {
      if (!cut) cutInWord = c != 0 && !isBlank(c);
      cut = true;
    }
  }
  if (cutInWord) {
    while (n > 0 && !isBlank(static_cast<unsigned char>(line[n - 1]))) n--;
  }
  line[n] = 0;
  return n > 0 || c != EOF;
}

// Copies the next word of the line from pos into word, at most BOOK_WORD_MAX
// characters of it. Returns the word's full length (0 when none is left).
int nextWord(const char* line, int& pos, char* word) {
  while (line[pos] && isBlank(static_cast<unsigned char>(line[pos]))) pos++;
  int length = 0;
  while (line[pos] && !isBlank(static_cast<unsigned char>(line[pos]))) {
    if (length < BOOK_WORD_MAX) word[length] = line[pos];
    length++;
    pos++;
  }
  word[length < BOOK_WORD_MAX ? length : BOOK_WORD_MAX] = 0;
  return length;
}

bool isResultWord(const char* word) {
  return std::strcmp(word, "*") == 0 || std::strcmp(word, "1-0") == 0 || std::strcmp(word, "0-1") == 0 ||
         std::strcmp(word, "1/2-1/2") == 0;
}

// [Name "Value ...]: a value beginning with the engine's name (a version
// suffix allowed) names the colour it played, black for a Black tag and
// white for any other tag.
void readTagLine(const char* line, int game) {
  char name[BOOK_WORD_MAX + 1], value[BOOK_WORD_MAX + 1];
  int pos = 0;
  if (nextWord(line, pos, name) == 0 || nextWord(line, pos, value) == 0) return;
  if (std::strncmp(value, "\"Quorvane", 8) != 0) return;
  bookGameSide[game] = std::strncmp(name, "[Black", 6) == 0 ? BLACK : WHITE;
}

// Parses text as colour's move, stores it and plays it. False (after the
// loader's message) when the text is no legal move.
bool storeBookPly(int game, int ply, char* text, int colour) {
  const int move = moveFromText(text, colour, 0);
  if (move == NOT_A_MOVE) {
    if (bookMessages) std::printf("UNKNOWN COMMAND: %s\n", text);
    return false;
  }
  if (move == 0) {
    if (bookMessages) std::fprintf(stderr, "Illegal move: %s\n", text);
    return false;
  }
  bookMoves[game][ply] = move;
  playMoveAtRoot(move);
  return true;
}

// White's move text of a word "number.move": the part after the first period
// up to the next one. False when the word has no such part.
bool whiteMoveText(const char* word, char* text) {
  if (word[0] < '1' || word[0] > '9') return false;
  const char* dot = std::strchr(word, '.');
  if (!dot) return false;
  int n = 0;
  for (const char* c = dot + 1; *c && *c != '.'; c++) text[n++] = *c;
  text[n] = 0;
  return n > 0;
}

// Replays one move line from the start position into row game; returns the
// number of plies stored.
int readMoveLine(const char* line, int game) {
  setBoardFromFen(startFen);
  char white[BOOK_WORD_MAX + 1], black[BOOK_WORD_MAX + 1], text[BOOK_WORD_MAX + 1];
  int pos = 0, ply = 0;
  for (;;) {
    const int whiteLength = nextWord(line, pos, white);
    if (whiteLength == 0 || whiteLength > BOOK_WORD_MAX || !whiteMoveText(white, text)) break;
    if (!storeBookPly(game, ply, text, WHITE)) break;
    if (++ply == BOOK_PLIES - 1) break;
    const int blackLength = nextWord(line, pos, black);
    if (blackLength == 0 || blackLength > BOOK_WORD_MAX || isResultWord(black)) break;
    if (black[0] == '*') break;
    if (!storeBookPly(game, ply, black, BLACK)) break;
    ply++;
  }
  bookMoves[game][ply] = 0;
  return ply;
}
}  // namespace

void loadOpeningBook(const char* path) {
  bookActive = 0;  // no narrowing while the book's own games are replayed
  for (int& side : bookGameSide) side = BOOK_NO_GAME;
  bookGameCount[WHITE] = bookGameCount[BLACK] = 0;

  if (FILE* file = std::fopen(path, "r")) {
    char line[BOOK_LINE_MAX + 1];
    int game = 0;
    while (game < BOOK_GAMES && readBookLine(file, line)) {
      if (line[0] == '[') {
        readTagLine(line, game);
      } else if (line[0] == '1') {
        if (readMoveLine(line, game) == 0) {
          // No playable move: no game; the slot stays free for the next one.
          bookGameSide[game] = BOOK_NO_GAME;
          continue;
        }
        if (bookGameSide[game] != BOOK_NO_GAME) bookGameCount[bookGameSide[game]]++;
        game++;
      }
    }
    // Tags that no move line followed make no game.
    if (game < BOOK_GAMES) bookGameSide[game] = BOOK_NO_GAME;
    std::fclose(file);
  }
  startBookGame();
}

void startBookGame() {
  setBoardFromFen(startFen);
  recordSetupPosition();
  bookActive = bookGameCount[WHITE] > 0 || bookGameCount[BLACK] > 0;
  maxDepth = DEFAULT_MAX_DEPTH;
  engineSide = BLACK;
}

void narrowBook(int ply, Move move) {
  for (int game = 0; game < BOOK_GAMES; game++) {
    const int side = bookGameSide[game];
    if (side == BOOK_NO_GAME) continue;
    if (ply + 1 < BOOK_PLIES && bookMoves[game][ply] == move && bookMoves[game][ply + 1] != 0) continue;
    bookGameSide[game] = BOOK_NO_GAME;
    bookGameCount[side]--;
  }
}

Move chooseBookMove(int side) {
  if (!bookActive) return 0;
  if (bookGameCount[side] <= 0) {
    bookActive = 0;
    return 0;
  }
  int rank = std::rand() % bookGameCount[side];
  int chosen = 0;
  while (chosen < BOOK_GAMES && (bookGameSide[chosen] != side || rank-- > 0)) chosen++;
  const int ply = board.moveClock & HISTORY_MASK;
  const Move move = chosen < BOOK_GAMES && ply < BOOK_PLIES ? bookMoves[chosen][ply] : 0;

  // Narrowing keeps every remaining game in step with the game on the board;
  // a move that is not legal here would mean it is not, so leave the book.
  generateMoves(checkersOf(board.kingSquare[side], side), side, 0, true, true);
  for (int i = 0; move && i < moveListCount[0]; i++) {
    if (moveLists[0][i] == move) return move;
  }
  bookActive = 0;
  return 0;
}
