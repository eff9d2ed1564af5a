// Move text parsing and printing. The parser extracts what the text says and
// takes the first legal move that fits it; it never judges legality itself.
#include "driver/move_text.h"

#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/settings.h"
#include "movegen/movegen.h"
#include "search/search_tables.h"

namespace {
bool isFile(char c) { return c >= 'a' && c <= 'h'; }
bool isRank(char c) { return c >= '1' && c <= '8'; }

// Piece type of a letter in either case, 0 for anything else (colour ignored).
int pieceTypeOfLetter(char c) {
  int colour = 0;
  return letterToType(c, &colour);
}
}  // namespace

int moveMatchesText(Move move, int destination, int origin, int pieceType, int promotion, int disambiguation) {
  if (moveTo(move) != destination) return 0;
  const int from = moveFrom(move);
  if (origin >= 0) {
    if (from != origin) return 0;
  } else if (movePiece(move) != pieceType) {
    return 0;
  }
  if (isFile(static_cast<char>(disambiguation)) && (from & 7) != disambiguation - 'a') return 0;
  if (isRank(static_cast<char>(disambiguation)) && (from >> 3) != disambiguation - '1') return 0;
  if (promotion != 0 && movePromotion(move) != promotion) return 0;
  return 1;
}

// Every character is read only after the one before it was found to be a
// particular non-NUL character, so the parser never runs past the text's end.
int moveFromText(char* text, int colour, Move candidate) {
  if (std::strncmp(text, "O-O-O", 5) == 0) {
    std::memcpy(text, colour == BLACK ? "Kc8" : "Kc1", 3);
  } else if (std::strncmp(text, "O-O", 3) == 0) {
    std::memcpy(text, colour == BLACK ? "Kg8" : "Kg1", 3);
  }

  int p = 0;
  int pieceType = PAWN;
  int origin = -1;
  int promotion = 0;
  int disambiguation = 0;
  if (text[0] >= 'A' && text[0] <= 'Z') {
    pieceType = pieceTypeOfLetter(text[0]);
    if (pieceType == 0) return NOT_A_MOVE;
    p = 1;
  }
  if (text[p] == 'x') p++;
  if (isRank(text[p])) {
    disambiguation = text[p++];
    if (text[p] == 'x') p++;
  }
  char c = text[p];
  if (!isFile(c)) return NOT_A_MOVE;
  int q = p + 1;  // index of n, the character after the file letter
  if (text[q] == 'x') q++;
  if (isFile(text[q])) {
    disambiguation = c;
    c = text[q++];
  }
  if (!isRank(text[q])) return NOT_A_MOVE;
  int destination = (c - 'a') + 8 * (text[q] - '1');

  // Compared as a signed char: the line end, blanks, check and mate marks and
  // bytes above 127 all end the move.
  const signed char e = static_cast<signed char>(text[q + 1]);
  if (e == '=') {
    promotion = pieceTypeOfLetter(text[q + 2]);
  } else if (e >= '0') {
    // What was read so far is the origin of a coordinate move.
    if (!isFile(text[q + 1]) || !isRank(text[q + 2])) return NOT_A_MOVE;
    origin = destination;
    destination = (text[q + 1] - 'a') + 8 * (text[q + 2] - '1');
    promotion = pieceTypeOfLetter(text[q + 3]);
  }

  if (candidate) {
    return moveMatchesText(candidate, destination, origin, pieceType, promotion, disambiguation) ? candidate : 0;
  }
  const int king = board.kingSquare[colour];
  generateMoves(checkersOf(king, colour), colour, 0, true, true);
  for (int i = 0; i < moveListCount[0]; i++) {
    const Move m = moveLists[0][i];
    if (moveMatchesText(m, destination, origin, pieceType, promotion, disambiguation)) return m;
  }
  return 0;
}

void moveToText(Move move, char* text) {
  const int from = moveFrom(move), to = moveTo(move);
  text[0] = static_cast<char>('a' + (from & 7));
  text[1] = static_cast<char>('1' + (from >> 3));
  text[2] = static_cast<char>('a' + (to & 7));
  text[3] = static_cast<char>('1' + (to >> 3));
  text[4] = movePromotion(move) ? static_cast<char>(pieceLetters[movePromotion(move)] + 32) : 0;
  text[5] = 0;
}

void printMove(Move move) {
  char text[MOVE_TEXT_SIZE];
  moveToText(move, text);
  std::printf("%s", text);
}

void printPrincipalVariation() {
  if (ponderMove) {
    std::printf("(");
    printMove(ponderMove);
    std::printf(") ");
  }
  int length = pvLength[0];
  if (length > MAX_PLY) length = MAX_PLY;
  for (int i = 0; i < length; i++) {
    printMove(pvTable[0][i]);
    std::printf(" ");
  }
}
