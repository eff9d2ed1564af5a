// The PGN reader: games as people have them (tags, comments in braces and
// after semicolons, variations, NAGs and annotation marks, move numbers with
// dots or none, O-O or 0-0, check marks, CR LF, a byte-order mark, % escape
// lines, several games, a game without a result, a FEN start). Moves are
// matched against the legal moves by the engine's own move parser.
#pragma once

#include "annotate/pgn_game.h"
#include "annotate/pgn_input.h"

// Reads the next game of the input into pgnGame and leaves the board at its
// last position. False when the input holds no more game. A game that cannot
// be read comes back with failed set, its text read to its end (its result,
// or the next game's first tag), so that the next call reads the next game.
bool readPgnGame(PgnInput& in);

// The annotation mark of a NAG from $1 to $6 ("!", "?", "!!", "??", "!?",
// "?!"), the NAG of such a mark, 0 for anything else.
int nagOfMark(const char* mark);
