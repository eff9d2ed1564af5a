// PGN reading, byte by byte: the game's text is kept as read while its
// tags, main-line moves, NAGs and comments are taken out of it. Variations
// are read over (their moves are not checked).
#include "annotate/pgn_reader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "board/fen.h"
#include "driver/move_text.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "driver/text_chars.h"

// Takes one game at a time from a byte stream into the global pgnGame, playing the main line on
// the shared board as it goes, so that a stored move has been matched against its position.
// readPgnGame resets the state, then chooses a helper by the first character of each token. After
// a fault, reading goes on to the end of the game, so that its text is kept up to the limit and
// the next game starts in the right place. The next call overwrites pgnGame.
PgnGame pgnGame;

// When a name occurs twice, the first tag wins.
const char* gameTag(const char* name) {
  for (int i = 0; i < pgnGame.tagCount; i++)
    if (std::strcmp(pgnGame.tags[i].name, name) == 0) return pgnGame.tags[i].value;
  return nullptr;
}

// The NAG is the place in the list plus one: "?!" has index 5 and gives 6. Other text, the empty
// string included, gives 0.
int nagOfMark(const char* mark) {
  static const char* const marks[] = {"!", "?", "!!", "??", "!?", "?!"};
  for (int i = 0; i < 6; i++)
    if (std::strcmp(mark, marks[i]) == 0) return i + 1;
  return 0;
}

namespace {
// Borrowed from the caller of readPgnGame and set anew by startGame.
PgnInput* input = nullptr;
int textDropped = 0;  // bytes past GAME_TEXT_MAX, not kept
bool movetextStarted = false;
// The board is set up only when the first move or the end of the game needs it, after the tags
// have been read.
bool boardReady = false;
int variationDepth = 0;
int variationLine = 0;  // where the outermost open variation began
int fenTagLine = 0;

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isSymbolChar(int c) {
  // strchr also finds the closing zero of its string, so a zero byte has to be ruled out first.
  return isLetter(c) || isDigit(c) || (c != 0 && std::strchr("_+#=:-/.!?", c) != nullptr);
}

void fail(int line, const char* format, ...) {
  // Only the first fault is kept, since later ones may merely follow from it.
  if (pgnGame.failed) return;
  pgnGame.failed = true;
  pgnGame.errorLine = line;
  va_list args;
  va_start(args, format);
  std::vsnprintf(pgnGame.error, sizeof(pgnGame.error), format, args);
  va_end(args);
}

int next() {
  const int c = takeByte(*input);
  if (c == EOF) return EOF;
  if (pgnGame.textLength < GAME_TEXT_MAX) {
    pgnGame.text[pgnGame.textLength++] = static_cast<char>(c);
  } else {
    // Reported once, at the first byte that does not fit; the count goes on so that back knows
    // which kind of byte it is undoing.
    if (textDropped == 0) fail(input->line, "game longer than %d bytes", GAME_TEXT_MAX);
    textDropped++;
  }
  return c;
}

void back(int c) {
  if (c == EOF) return;
  giveBack(*input, c);
  // Mirrors next: a dropped byte lowers the count, a kept one leaves the text. Otherwise a byte
  // read again would be stored twice.
  if (textDropped > 0) textDropped--;
  else pgnGame.textLength--;
}

void skipRestOfLine() {
  for (int c = next(); c != EOF && c != '\n'; c = next()) {
  }
}

void addComment(int line, const char* text, int length) {
  if (variationDepth > 0) return;
  if (pgnGame.commentCount == GAME_COMMENTS_MAX) {
    fail(line, "more than %d comments", GAME_COMMENTS_MAX);
    return;
  }
  if (length > COMMENT_TEXT_MAX - pgnGame.commentTextLength) {
    fail(line, "comments longer than %d bytes together", COMMENT_TEXT_MAX);
    return;
  }
  GameComment& comment = pgnGame.comments[pgnGame.commentCount++];
  // Gives -1 while no move has been played.
  comment.after = pgnGame.moveCount - 1;
  comment.offset = pgnGame.commentTextLength;
  comment.length = length;
  std::memcpy(pgnGame.commentText + pgnGame.commentTextLength, text, static_cast<size_t>(length));
  pgnGame.commentTextLength += length;
}

// A comment's text goes straight into the pool, past what is stored.
void readComment(int line, bool braces) {
  const int start = pgnGame.textLength;
  int c;
  while ((c = next()) != EOF && c != (braces ? '}' : '\n')) {
  }
  if (c == EOF && braces) fail(line, "comment not closed");
  // next has already stored the closing brace or line end, which is not part of the comment; at
  // the end of input nothing was stored.
  int end = pgnGame.textLength - (c == EOF ? 0 : 1);
  if (!braces && end > start && pgnGame.text[end - 1] == '\r') end--;
  // With bytes dropped the text may be cut short, and the game has failed already.
  if (textDropped == 0) addComment(line, pgnGame.text + start, end - start);
}

void readTag(int line) {
  // Filled locally and copied into pgnGame only once the whole tag has been read, so a faulty tag
  // leaves no half entry.
  GameTag tag;
  int c = next();
  while (c == ' ' || c == '\t') c = next();
  int n = 0;
  while (isLetter(c) || isDigit(c) || c == '_') {
    if (n == TAG_TEXT_MAX) {
      fail(line, "tag name longer than %d characters", TAG_TEXT_MAX);
      skipRestOfLine();
      return;
    }
    tag.name[n++] = static_cast<char>(c);
    c = next();
  }
  tag.name[n] = 0;
  while (c == ' ' || c == '\t') c = next();
  if (n == 0 || c != '"') {
    fail(line, n == 0 ? "tag without a name" : "tag %s without a quoted value", tag.name);
    // If the line end has been taken already, skipping would swallow the following line.
    if (c != '\n') skipRestOfLine();
    return;
  }
  n = 0;
  for (c = next(); c != '"'; c = next()) {
    // The byte after a backslash is taken as it stands, so \" does not end the value. The
    // end-of-line test comes afterwards to catch a backslash that ends the line.
    if (c == '\\') c = next();
    if (c == EOF || c == '\n') {
      fail(line, "tag %s not closed on its line", tag.name);
      return;
    }
    if (n == TAG_TEXT_MAX) {
      fail(line, "tag %s longer than %d characters", tag.name, TAG_TEXT_MAX);
      skipRestOfLine();
      return;
    }
    tag.value[n++] = static_cast<char>(c);
  }
  tag.value[n] = 0;
  c = next();
  while (c == ' ' || c == '\t') c = next();
  if (c != ']') {
    fail(line, "tag %s not closed by ]", tag.name);
    if (c != '\n') skipRestOfLine();
    return;
  }
  if (pgnGame.tagCount == GAME_TAGS_MAX) {
    fail(line, "more than %d tags", GAME_TAGS_MAX);
    return;
  }
  if (std::strcmp(tag.name, "FEN") == 0) fenTagLine = line;
  pgnGame.tags[pgnGame.tagCount++] = tag;
}

// The board of the first move: the FEN tag's position (with or without
// SetUp), else the start position.
void setUpBoard() {
  // Called before each main-line move and at the end of the game; only the first call may act, or
  // the moves played would be lost.
  if (boardReady) return;
  boardReady = true;
  const char* fen = gameTag("FEN");
  if (!fen) fen = startFen;
  if (!setBoardFromFen(fen)) {
    fail(fenTagLine, "bad FEN %s", fen);
    return;
  }
  std::snprintf(pgnGame.startFen, sizeof(pgnGame.startFen), "%s", fen);
}

void addNag(int nag) {
  // A NAG before the first move has nothing to attach to and is ignored, as are those past
  // MOVE_NAGS_MAX.
  if (variationDepth > 0 || pgnGame.moveCount == 0) return;
  GameMove& m = pgnGame.moves[pgnGame.moveCount - 1];
  if (m.nagCount < MOVE_NAGS_MAX) m.nags[m.nagCount++] = nag;
}

// A result, which ends the game when it stands in the main line; the rest
// of its line, when blank, belongs to the game.
bool takeResult(const char* word) {
  if (variationDepth > 0) return false;
  const size_t length = std::strlen(word);  // one of the four results
  // "1/2-1/2" with its closing zero fills the 8 bytes exactly.
  if (length >= sizeof(pgnGame.result)) return false;
  std::memcpy(pgnGame.result, word, length + 1);
  for (int c = next(); c != '\n'; c = next()) {
    if (c == EOF) break;
    if (!isBlank(c)) {
      // Something else on the line belongs to the next game, so it goes back to the input.
      back(c);
      break;
    }
  }
  return true;
}

// A move of the main line: annotation, check and mate marks stripped, the
// forms the engine's parser does not read rewritten (0-0, long algebraic's
// hyphen, a promotion without "="), then matched and played.
void playMoveText(const char* word, int line) {
  char text[WORD_MAX + 1];
  std::snprintf(text, sizeof(text), "%s", word);
  int length = static_cast<int>(std::strlen(text));
  char marks[WORD_MAX + 1];
  int markLength = 0;
  // Works from the end, so "Nf3+!?" collects "?!" and drops the "+"; the swap below restores "!?".
  while (length > 0 && std::strchr("!?+#", text[length - 1])) {
    const char c = text[--length];
    if (c == '!' || c == '?') marks[markLength++] = c;
  }
  text[length] = 0;
  // Read backwards: reverse the marks.
  for (int i = 0; i < markLength / 2; i++) {
    const char t = marks[i];
    marks[i] = marks[markLength - 1 - i];
    marks[markLength - 1 - i] = t;
  }
  marks[markLength] = 0;
  if (std::strncmp(text, "0-0", 3) == 0) {
    for (char* p = text; *p; p++)
      if (*p == '0') *p = 'O';
  }
  if (std::strcmp(text, "--") == 0 || std::strcmp(text, "Z0") == 0) {
    fail(line, "null move %s", word);
    return;
  }
  // Castling needs its hyphens; elsewhere they go, and "e2-e4" becomes "e2e4".
  if (text[0] != 'O') {
    int k = 0;
    for (int i = 0; text[i]; i++)
      if (text[i] != '-') text[k++] = text[i];
    text[k] = 0;
    length = k;
  }
  // e8Q, exd8Q: the promotion without its "=".
  const bool pawnForm = text[0] >= 'a' && text[0] <= 'h' && (length == 3 || (length == 5 && text[1] == 'x'));
  // "exd8Q" becomes "exd8=Q". A five-character form needs the "x", so "e7e8q" is left alone. The
  // new closing zero is written first, then the letter moves right, then "=" takes its place.
  if (pawnForm && (text[length - 2] == '1' || text[length - 2] == '8') && std::strchr("QRBNqrbn", text[length - 1])) {
    text[length + 1] = 0;
    text[length] = text[length - 1];
    text[length - 1] = '=';
  }
  setUpBoard();
  if (pgnGame.failed) return;
  // Tested before the move is made, so that moves is not written past its end.
  if (pgnGame.moveCount == GAME_PLIES_MAX || !gameHasRoom(board.moveClock)) {
    fail(line, "game longer than the %d plies a game can have", LAST_GAME_PLY);
    return;
  }
  const int side = board.sideToMove;
  const int m = moveFromText(text, side, 0);
  if (m == NOT_A_MOVE) {
    fail(line, "not a move: %s", word);
    return;
  }
  if (m == 0) {
    fail(line, "illegal move %s", word);
    return;
  }
  makeMove(m, side);
  // makeMove leaves the side to move to its caller.
  board.sideToMove = side ^ 1;
  GameMove& stored = pgnGame.moves[pgnGame.moveCount++];
  stored.move = m;
  stored.nagCount = 0;
  if (const int nag = nagOfMark(marks)) stored.nags[stored.nagCount++] = nag;
}

// A word of the move text: a result (true: the game ends), a move number
// (with dots, or glued to its move), or a move.
bool takeWord(const char* word, int line) {
  if (std::strcmp(word, "1-0") == 0 || std::strcmp(word, "0-1") == 0 || std::strcmp(word, "1/2-1/2") == 0)
    return takeResult(word);
  const char* move = word;
  // Castling written with zeros starts with a digit too, but is no move number. "12.e4" leaves
  // "e4", "12..." leaves nothing, and "12e4" is refused for want of a dot.
  if (isDigit(word[0]) && std::strncmp(word, "0-0", 3) != 0) {
    while (isDigit(*move)) move++;
    const char* digitsEnd = move;
    while (*move == '.') move++;
    if (*move == 0) return false;
    if (move == digitsEnd) {
      if (variationDepth == 0) fail(line, "not a move: %s", word);
      return false;
    }
  }
  while (*move == '.') move++;
  // After a fault the board may no longer match the text, so further moves are not tried.
  if (*move == 0 || variationDepth > 0 || pgnGame.failed) return false;
  playMoveText(move, line);
  return false;
}

// Resets the counts and not the large arrays, so entries past a count are left over from earlier
// games.
void startGame(PgnInput& in) {
  input = &in;
  // Failed games are numbered too.
  pgnGame.number = ++in.gamesRead;
  pgnGame.firstLine = in.line;
  pgnGame.textLength = 0;
  pgnGame.tagCount = 0;
  pgnGame.moveCount = 0;
  pgnGame.commentCount = 0;
  pgnGame.commentTextLength = 0;
  pgnGame.result[0] = 0;
  pgnGame.failed = false;
  pgnGame.errorLine = 0;
  pgnGame.error[0] = 0;
  std::snprintf(pgnGame.startFen, sizeof(pgnGame.startFen), "%s", startFen);
  textDropped = 0;
  movetextStarted = boardReady = false;
  variationDepth = 0;
  fenTagLine = 0;
}
}  // namespace

bool readPgnGame(PgnInput& in) {
  int c;
  do {
    // Blanks between games are taken directly, not through next, and so stay out of the game's
    // text.
    c = takeByte(in);
  } while (c != EOF && isBlank(c));
  if (c == EOF) return false;
  giveBack(in, c);
  startGame(in);
  for (;;) {
    // Both are noted before next, which moves them on to the following byte.
    const int line = in.line;
    const bool lineStart = in.atLineStart;
    c = next();
    if (c == EOF) break;
    if (isBlank(c)) continue;
    if (c == '%' && lineStart) {
      skipRestOfLine();
      continue;
    }
    if (c == '[') {
      if (movetextStarted) {
        // Giving the bracket back also removes it from this game's text.
        back(c);  // the next game's first tag: this one has no result
        break;
      }
      readTag(line);
      continue;
    }
    if (c == '{' || c == ';') {
      readComment(line, c == '{');
      continue;
    }
    movetextStarted = true;
    if (c == '(') {
      if (variationDepth == VARIATION_DEPTH_MAX) fail(line, "variations nested deeper than %d", VARIATION_DEPTH_MAX);
      else if (variationDepth++ == 0) variationLine = line;
      continue;
    }
    if (c == ')') {
      if (variationDepth == 0) fail(line, "\")\" without \"(\"");
      else variationDepth--;
      continue;
    }
    if (c == '$') {
      int nag = 0, digits = 0;
      // The value stops growing once it reaches 1000, so a long run of digits cannot overflow:
      // "$12345" stays at 1234 and is refused as above 255.
      for (c = next(); isDigit(c); c = next(), digits++) nag = nag < 1000 ? nag * 10 + (c - '0') : nag;
      back(c);
      if (digits == 0 || nag > 255) fail(line, "bad NAG");
      else addNag(nag);
      continue;
    }
    if (c == '<') {
      while ((c = next()) != EOF && c != '>') {
      }
      continue;
    }
    if (c == '*') {
      if (takeResult("*")) break;
      continue;
    }
    if (!isSymbolChar(c)) {
      if (c >= ' ' && c < 127) fail(line, "unexpected character %c", c);
      else fail(line, "unexpected byte 0x%02x", c);
      continue;
    }
    char word[WORD_MAX + 1];
    int n = 0;
    bool tooLong = false;
    // An overlong word is still read to its end, so that its tail is not taken for another word.
    for (; isSymbolChar(c); c = next()) {
      if (n < WORD_MAX) word[n++] = static_cast<char>(c);
      else tooLong = true;
    }
    // The byte that ended the word may open a comment or a variation.
    back(c);
    word[n] = 0;
    if (tooLong) {
      fail(line, "word longer than %d characters", WORD_MAX);
      continue;
    }
    if (word[0] == '!' || word[0] == '?') {
      // Marks standing apart, as in "e4 !?", go to the last move played.
      addNag(nagOfMark(word));
      continue;
    }
    if (takeWord(word, line)) break;
  }
  // Results inside a variation do not end the game, so an unclosed one runs on to the next tag or
  // the end of input; the line given is where it opened.
  if (variationDepth > 0) fail(variationLine, "variation not closed");
  // A game without moves has not set up its board yet, and a bad FEN tag would go unnoticed.
  setUpBoard();
  return true;
}
