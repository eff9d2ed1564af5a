// Move text: moves typed in coordinate notation (e2e4, e7e8q) or algebraic
// notation (Nf3, exd5, e8=Q, O-O) matched against the legal moves, and moves
// and the principal variation printed in coordinate notation.
#pragma once

#include "board/types.h"

// moveFromText's answer for a text that has no move form at all.
constexpr int NOT_A_MOVE = -1;

// The first legal move of colour, in generation order, that fits the text; 0
// when the text reads as a move but no legal move fits, NOT_A_MOVE when it is
// no move. With a candidate, nothing is generated: the candidate if it fits,
// else 0 (or NOT_A_MOVE). Castling texts are rewritten in place (O-O becomes
// Kg1 or Kg8, O-O-O becomes Kc1 or Kc8). Reads the text only up to its NUL.
int moveFromText(char* text, int colour, Move candidate);

// 1 when the move fits the parsed fields: destination square, origin square
// (-1 = not given), piece type (tested only without an origin), promotion
// type (0 = any) and a file letter or rank digit the origin lies on (0 = none).
int moveMatchesText(Move move, int destination, int origin, int pieceType, int promotion, int disambiguation);

// Room for a move's coordinate text and its NUL.
constexpr int MOVE_TEXT_SIZE = 6;

// Coordinate text of the move (e2e4, e7e8q) into text, NUL-terminated.
void moveToText(Move move, char* text);

// Coordinate text of the move on standard output, no blank, no line end.
void printMove(Move move);

// "(ponder move) " when pondering on one, then every root principal-variation
// move followed by a blank; no line end.
void printPrincipalVariation();
