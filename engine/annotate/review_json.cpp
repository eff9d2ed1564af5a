// JSON lines of reviewed and unreadable games.
#include "annotate/review_json.h"

#include <cstdio>

#include "annotate/game_review.h"
#include "annotate/move_classes.h"
#include "annotate/pgn_game.h"
#include "annotate/pgn_writer.h"
#include "driver/move_text.h"

namespace {
// Bytes of a valid UTF-8 sequence starting at text[i] (1 to 4), 0 if none.
int utf8Length(const unsigned char* text, int length, int i) {
  const unsigned char c = text[i];
  // Leads 0xC0 and 0xC1 could only start overlong forms and those above 0xF4 lie past U+10FFFF, so
  // they yield 0, as does a stray continuation byte.
  const int n = c < 0x80                             ? 1
                : (c & 0xE0) == 0xC0 && c >= 0xC2      ? 2
                : (c & 0xF0) == 0xE0                   ? 3
                : (c & 0xF8) == 0xF0 && c <= 0xF4      ? 4
                                                       : 0;
  // A sequence cut off by the end of the text is invalid; this test also keeps the reads below
  // within length.
  if (n == 0 || i + n > length) return 0;
  for (int k = 1; k < n; k++)
    if ((text[i + k] & 0xC0) != 0x80) return 0;
  // After 0xE0 a second byte below 0xA0 is overlong; after 0xED one from 0xA0 up would encode a
  // surrogate.
  if (n == 3 && ((c == 0xE0 && text[i + 1] < 0xA0) || (c == 0xED && text[i + 1] >= 0xA0))) return 0;
  // The same for four bytes: overlong after 0xF0, beyond U+10FFFF after 0xF4.
  if (n == 4 && ((c == 0xF0 && text[i + 1] < 0x90) || (c == 0xF4 && text[i + 1] >= 0x90))) return 0;
  return n;
}

// A JSON string; bytes that are no UTF-8 (a Latin-1 file, say) become U+FFFD.
void printString(const char* text, int length) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
  // tests.
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
  std::putchar('"');
  // The step depends on the branch: a valid sequence skips all its bytes, a bad byte only itself.
  // Latin-1 0xE9 followed by "t" gives one U+FFFD, and the "t" is still printed.
  for (int i = 0; i < length;) {
    const unsigned char c = t[i];
    if (c == '"' || c == '\\') {
      std::printf("\\%c", c);
    } else if (c == '\n') {
      std::printf("\\n");
    } else if (c == '\r') {
      std::printf("\\r");
    } else if (c == '\t') {
      std::printf("\\t");
    } else if (c < 0x20 || c == 0x7F) {
      std::printf("\\u%04x", c);
    } else if (c >= 0x80) {
      const int n = utf8Length(t, length, i);
      if (n == 0) {
        std::printf("\\ufffd");
        i++;
        continue;
      }
      std::fwrite(text + i, 1, static_cast<size_t>(n), stdout);
      i += n;
      continue;
    } else {
      std::putchar(c);
    }
    i++;
  }
  std::putchar('"');
}

// Needs a terminated, non-null text; printFile tests for null before coming here.
void printString(const char* text) {
  int n = 0;
  while (text[n]) n++;
  printString(text, n);
}

void printFile(const char* file) {
  std::printf("\"file\":");
  if (file) printString(file);
  else std::printf("null");
}

// The position index is needed to turn the stored value to white's view. Mate is tested on the
// stored value, the distance taken from the turned one.
void printEval(int position, int value) {
  const int white = whiteView(position, value);
  if (isMateScore(value)) std::printf("{\"mate\":%d}", mateMoves(white));
  else std::printf("{\"cp\":%d}", white);
}

// Integer arithmetic keeps all six digits: 12300 prints as 0.012300. The amount must not be
// negative, or the remainder would put a minus sign after the point.
void printPoints(int64_t millionths) {
  std::printf("%d.%06d", static_cast<int>(millionths / EXPECTED_SCORE_SCALE),
              static_cast<int>(millionths % EXPECTED_SCORE_SCALE));
}

// An empty line prints as [], so readers get an array in either notation.
void printMoveList(const ReviewedPosition& p, bool san) {
  std::putchar('[');
  for (int i = 0; i < p.lineLength; i++) {
    if (i) std::putchar(',');
    char text[MOVE_TEXT_SIZE];
    moveToText(p.line[i], text);
    printString(san ? p.lineSan[i] : text);
  }
  std::putchar(']');
}

// Prints bare members without braces or a leading comma; the caller supplies both.
void printSearch(int position) {
  const ReviewedPosition& p = reviewedPositions[position];
  std::printf("\"depth\":%d,\"nodes\":%llu", p.depth, static_cast<unsigned long long>(p.nodes));
}

void printSide(const SideSummary& s) {
  std::printf("{\"moves\":%d,\"inaccuracies\":%d,\"mistakes\":%d,\"blunders\":%d,\"averageLoss\":", s.moves,
              s.marks[MOVE_INACCURACY], s.marks[MOVE_MISTAKE], s.marks[MOVE_BLUNDER]);
  // A side without moves would divide by zero, so its average is 0.
  printPoints(s.moves ? s.lossSum / s.moves : 0);
  std::putchar('}');
}
}  // namespace

// Reads the shared game, review and annotated text, which must all belong to the same game at the
// time of the call. Position i stands before move i and position i + 1 after it, so there is one
// more position than moves.
void printReviewJson(const char* file, bool annotated) {
  std::printf("{\"game\":%d,", pgnGame.number);
  printFile(file);
  std::printf(",\"ok\":true,\"moves\":[");
  for (int i = 0; i < pgnGame.moveCount; i++) {
    const ReviewedPosition& before = reviewedPositions[i];
    const ReviewedMove& m = reviewedMoves[i];
    char uci[MOVE_TEXT_SIZE];
    moveToText(pgnGame.moves[i].move, uci);
    std::printf("%s{\"ply\":%d,\"san\":", i ? "," : "", i);
    printString(m.san);
    std::printf(",\"uci\":\"%s\",\"fen\":", uci);
    printString(before.fen);
    std::printf(",\"eval\":");
    // This is the search of the next position, so a move's eval equals the bestEval of the move
    // that follows it.
    printEval(i + 1, reviewedPositions[i + 1].value);
    std::printf(",\"class\":");
    if (moveClassName(m.moveClass)) std::printf("\"%s\"", moveClassName(m.moveClass));
    else std::printf("null");
    std::printf(",\"loss\":");
    printPoints(m.loss);
    std::printf(",\"bestMove\":");
    if (before.lineLength) printString(before.lineSan[0]);
    else std::printf("null");
    std::printf(",\"bestMoveUci\":");
    char best[MOVE_TEXT_SIZE];
    if (before.lineLength) moveToText(before.line[0], best);
    // best is filled only when the line has a move, hence the same test again before it is read.
    if (before.lineLength) printString(best);
    else std::printf("null");
    std::printf(",\"bestLine\":");
    printMoveList(before, true);
    std::printf(",\"bestLineUci\":");
    printMoveList(before, false);
    std::printf(",\"bestEval\":");
    printEval(i, before.value);
    std::putchar(',');
    printSearch(i);
    std::putchar('}');
  }
  // In a game without moves this is index 0, the starting position.
  const int last = pgnGame.moveCount;
  std::printf("],\"final\":{\"fen\":");
  printString(reviewedPositions[last].fen);
  std::printf(",\"eval\":");
  printEval(last, reviewedPositions[last].value);
  std::putchar(',');
  printSearch(last);
  std::printf("},\"summary\":{\"white\":");
  printSide(reviewSummary[0]);
  std::printf(",\"black\":");
  printSide(reviewSummary[1]);
  std::printf("},\"pgn\":");
  if (annotated) printString(annotatedText, annotatedLength);
  else std::printf("null");
  std::printf("}\n");
}

void printFailedGameJson(const char* file) {
  std::printf("{\"game\":%d,", pgnGame.number);
  printFile(file);
  std::printf(",\"ok\":false,\"line\":%d,\"error\":", pgnGame.errorLine);
  printString(pgnGame.error);
  std::printf(",\"pgn\":");
  // The game as read goes out with its explicit length; its line breaks are escaped, which keeps
  // the record on one output line.
  printString(pgnGame.text, pgnGame.textLength);
  std::printf("}\n");
}
