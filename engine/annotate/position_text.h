// The board as text for a reviewed game: its FEN (each position of the game
// is searched from it) and a move in standard algebraic notation, the form
// the annotated game and the better lines are written in.
#pragma once

#include "board/types.h"

// Room for a FEN text and its NUL.
constexpr int FEN_TEXT_SIZE = 96;

// The FEN text of the position on the board; an en-passant square only
// where a pawn of the side to move attacks it.
void positionToFen(char* text);

// Room for a SAN text ("Qh4xe1#", "exd8=Q+") and its NUL.
constexpr int SAN_TEXT_SIZE = 12;

// The standard algebraic text of a legal move of the side to move: piece
// letter, the file, rank or square of its origin where another piece of its
// kind could go there too, "x" for a capture, "=Q" for a promotion, "+" or
// "#" after a check or a mate; O-O and O-O-O for castling. Overwrites the
// move lists of slots 0 and 1; the board is left as it was.
void moveToSan(Move move, char* text);

// 1 when the move gives check, 2 when it mates, 0 otherwise (for the side to
// move; the board is left as it was; overwrites the move list of slot 1).
int checkKind(Move move);
