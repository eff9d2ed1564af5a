// Writing the annotated game, word by word, into lines of at most 79
// characters.
#include "annotate/pgn_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "annotate/game_review.h"
#include "annotate/move_classes.h"
#include "driver/text_chars.h"

char annotatedText[ANNOTATED_TEXT_MAX];
int annotatedLength = 0;

namespace {
constexpr int LINE_WIDTH = 79;
int lineLength = 0;
bool overflow = false;

void put(const char* text, int length) {
  if (length > ANNOTATED_TEXT_MAX - annotatedLength) {
    overflow = true;
    return;
  }
  std::memcpy(annotatedText + annotatedLength, text, static_cast<size_t>(length));
  annotatedLength += length;
}

void endLine() {
  put("\n", 1);
  lineLength = 0;
}

// A word of the move text, after a blank or at the start of a new line.
void word(const char* text, int length) {
  if (lineLength > 0 && lineLength + 1 + length > LINE_WIDTH) endLine();
  if (lineLength > 0) put(" ", 1);
  put(text, length);
  lineLength += (lineLength > 0 ? 1 : 0) + length;
}

void word(const char* text) { word(text, static_cast<int>(std::strlen(text))); }

// Comment text, whitespace runs as one blank, without "}" (which would end
// the comment), other control characters and [%eval ...] commands.
int cleanComment(const char* text, int length, char* out, int room) {
  int n = 0;
  bool blank = false;
  for (int i = 0; i < length && n < room - 1; i++) {
    if (std::strncmp(text + i, "[%eval", 6) == 0 && i + 6 < length && isBlank(text[i + 6])) {
      while (i < length && text[i] != ']') i++;
      blank = n > 0;
      continue;
    }
    const char c = text[i];
    if (isBlank(c)) {
      blank = n > 0;
      continue;
    }
    if (c == '}' || static_cast<unsigned char>(c) < ' ' || c == 127) continue;
    if (blank && n < room - 2) out[n++] = ' ';
    blank = false;
    out[n++] = c;
  }
  out[n] = 0;
  return n;
}

// A comment as words, so that long ones break between them.
void comment(const char* text) {
  char piece[512];
  const char* p = text;
  bool first = true;
  while (*p) {
    // An embedded command such as [%eval 0.34] stays on one line.
    const char* end = std::strchr(p, ' ');
    if (p[0] == '[' && p[1] == '%' && std::strchr(p, ']')) end = std::strchr(std::strchr(p, ']'), ' ');
    const int length = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    std::snprintf(piece, sizeof(piece), "%s%.*s%s", first ? "{" : "", length, p, end ? "" : "}");
    word(piece);
    first = false;
    p += length;
    if (*p == ' ') p++;
  }
}

char commentBuffer[1 << 20];

// The game's own comments after move `after` (-1: before the first), joined.
int gameComments(int after, char* out, int room) {
  int n = 0;
  for (int i = 0; i < pgnGame.commentCount; i++) {
    const GameComment& c = pgnGame.comments[i];
    if (c.after != after) continue;
    if (n > 0 && n < room - 1) out[n++] = ' ';
    n += cleanComment(pgnGame.commentText + c.offset, c.length, out + n, room - n);
    if (n > 0 && out[n - 1] == ' ') n--;
  }
  out[n] = 0;
  return n;
}

// Plies from the start of the game numbering of a position (its FEN's move
// number and side).
int numberingPly(const char* fen) {
  const bool black = std::strstr(fen, " b ") != nullptr;
  return 2 * (std::atoi(std::strrchr(fen, ' ') + 1) - 1) + (black ? 1 : 0);
}

// Every move carries a comment, so black's moves are numbered too ("12...").
void moveNumber(int ply, bool black) {
  char text[16];
  std::snprintf(text, sizeof(text), black ? "%d..." : "%d.", ply / 2 + 1);
  word(text);
}

void tag(const char* name, const char* value) {
  char line[2 * 2 * 256 + 16];
  int n = std::snprintf(line, sizeof(line), "[%s \"", name);
  for (const char* v = value; *v; v++) {
    if (*v == '"' || *v == '\\') line[n++] = '\\';
    line[n++] = *v;
  }
  n += std::snprintf(line + n, sizeof(line) - static_cast<size_t>(n), "\"]\n");
  put(line, n);
}

// The game's own comments before its first move and the review's summary,
// in one comment (some readers take no two comments in a row).
void summaryComment() {
  const int own = gameComments(-1, commentBuffer, sizeof(commentBuffer) - 512);
  char* text = commentBuffer + own;
  const size_t room = 512;
  int n = std::snprintf(text, room, "%sReview:", own ? " " : "");
  static const char* const sides[] = {"White", "Black"};
  for (int side = 0; side < 2; side++) {
    const SideSummary& s = reviewSummary[side];
    const int64_t average = s.moves ? s.lossSum / s.moves : 0;  // millionths
    const int i = s.marks[MOVE_INACCURACY], m = s.marks[MOVE_MISTAKE], b = s.marks[MOVE_BLUNDER];
    n += std::snprintf(text + n, room - static_cast<size_t>(n),
                       " %s %d %s, %d %s, %d %s, average loss %d.%d%%%s", sides[side], i,
                       i == 1 ? "inaccuracy" : "inaccuracies", m, m == 1 ? "mistake" : "mistakes", b,
                       b == 1 ? "blunder" : "blunders", static_cast<int>(average / 10000),
                       static_cast<int>(average / 1000 % 10), side == 0 ? ";" : ".");
  }
  comment(commentBuffer);
}

// "(" + the better line of the position before move ply, its first move
// with its evaluation, + ")"; a move number stays with its move.
void betterLine(int ply) {
  const ReviewedPosition& p = reviewedPositions[ply];
  if (p.lineLength == 0) return;
  char words[2 * REVIEW_LINE_MAX + 1][48] = {};
  int count = 0;
  const bool blackFirst = std::strstr(p.fen, " b ") != nullptr;
  for (int i = 0; i < p.lineLength; i++) {
    const bool black = ((i & 1) != 0) != blackFirst;
    const int fullMove = (numberingPly(p.fen) + i) / 2 + 1;
    char number[16] = "";
    if (!black) std::snprintf(number, sizeof(number), "%d. ", fullMove);
    else if (i == 0) std::snprintf(number, sizeof(number), "%d... ", fullMove);
    std::snprintf(words[count++], sizeof(words[0]), "%s%s%s", i == 0 ? "(" : "", number, p.lineSan[i]);
    if (i == 0) {
      char eval[16];
      evalText(ply, p.value, eval, sizeof(eval));
      std::snprintf(words[count++], sizeof(words[0]), "{[%%eval %s]}", eval);
    }
  }
  const size_t last = std::strlen(words[count - 1]);
  words[count - 1][last] = ')';
  words[count - 1][last + 1] = 0;
  for (int i = 0; i < count; i++) word(words[i]);
}
}  // namespace

void evalText(int position, int value, char* text, int size) {
  const int white = whiteView(position, value);
  if (isMateScore(value)) {
    const int moves = mateMoves(white);
    if (moves == 0) std::snprintf(text, static_cast<size_t>(size), white > 0 ? "#0" : "#-0");
    else std::snprintf(text, static_cast<size_t>(size), "#%d", moves);
    return;
  }
  std::snprintf(text, static_cast<size_t>(size), "%s%d.%02d", white < 0 ? "-" : "", std::abs(white) / 100,
                std::abs(white) % 100);
}

bool writeAnnotatedGame(const char* annotator) {
  annotatedLength = 0;
  lineLength = 0;
  overflow = false;
  bool annotated = false;
  for (int i = 0; i < pgnGame.tagCount; i++) {
    const bool replaced = std::strcmp(pgnGame.tags[i].name, "Annotator") == 0;
    tag(pgnGame.tags[i].name, replaced ? annotator : pgnGame.tags[i].value);
    annotated |= replaced;
  }
  if (!annotated) tag("Annotator", annotator);
  put("\n", 1);

  summaryComment();
  for (int i = 0; i < pgnGame.moveCount; i++) {
    const ReviewedPosition& before = reviewedPositions[i];
    const bool black = std::strstr(before.fen, " b ") != nullptr;
    moveNumber(numberingPly(before.fen), black);
    word(reviewedMoves[i].san);
    char nag[8];
    const int classNag = moveClassNag(reviewedMoves[i].moveClass);
    if (classNag) {
      std::snprintf(nag, sizeof(nag), "$%d", classNag);
      word(nag);
    }
    for (int k = 0; k < pgnGame.moves[i].nagCount; k++) {
      const int n = pgnGame.moves[i].nags[k];
      if (n >= 1 && n <= 6) continue;  // the game's own marks give way to the review's
      std::snprintf(nag, sizeof(nag), "$%d", n);
      word(nag);
    }
    char eval[32];
    evalText(i + 1, reviewedPositions[i + 1].value, eval, sizeof(eval));
    const int n = std::snprintf(commentBuffer, sizeof(commentBuffer), "[%%eval %s]", eval);
    if (gameComments(i, commentBuffer + n + 1, static_cast<int>(sizeof(commentBuffer)) - n - 1) > 0)
      commentBuffer[n] = ' ';
    comment(commentBuffer);
    if (reviewedMoves[i].moveClass != MOVE_UNMARKED) betterLine(i);
  }
  const char* result = pgnGame.result[0] ? pgnGame.result : gameTag("Result");
  if (!result || (std::strcmp(result, "1-0") && std::strcmp(result, "0-1") && std::strcmp(result, "1/2-1/2")))
    result = "*";
  word(result);
  endLine();
  return !overflow;
}
