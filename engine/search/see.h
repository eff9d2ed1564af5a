// Static exchange evaluation: the material outcome of a capture when both
// sides keep recapturing on the target square with their cheapest piece.
#pragma once

#include "board/types.h"

// Expected gain of the capture for its mover in centipawns (negative when it
// loses material). Reads only the move word and the global position, which it
// leaves as it found it.
int staticExchange(Move move);

// The exchange after its first capture, for the search that finds the
// attackers its own way: attackers holds every piece that reaches `to` once
// the mover has left (kings never), occ and colour the board without the
// mover (colour is used up), side the colour that may take next, victim the
// value of the first piece taken and onSquare that of the mover. Returns the
// mover's gain, as staticExchange does.
int playOutExchange(int to, int side, Bitboard attackers, Bitboard occ, Bitboard colour[2], int victim,
                    int onSquare);
