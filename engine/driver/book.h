// Opening book: whole game lines read from a small PGN file, kept only for
// the colour the engine played in them, narrowed by every game move.
#pragma once

#include "board/types.h"

constexpr int BOOK_GAMES = 1024;
constexpr int BOOK_PLIES = 32;      // a row holds at most 31 plies and its end mark
constexpr int BOOK_NO_GAME = 2;     // marker of an empty, untagged or dropped slot
constexpr int BOOK_WORD_MAX = 63;   // longer words in the book file are cut (tags) or end the line (moves)

// Row g: book game g's moves by ply index; the first 0 ends the line. Every
// stored entry is a legal move in the position the line reaches.
extern Move bookMoves[BOOK_GAMES][BOOK_PLIES];
// Colour the engine played in game g, or BOOK_NO_GAME.
extern int bookGameSide[BOOK_GAMES];
// Number of games with marker 0 and 1.
extern int bookGameCount[2];

// Whether the loader reports book texts that are no legal move, as the xboard
// loop's own messages (1, the default). UCI mode keeps standard output to its
// protocol and sets it to 0 before start-up.
extern int bookMessages;

// Reads the book from the file (a missing file gives an empty book) and
// resets the game with startBookGame.
void loadOpeningBook(const char* path);

// Resets the game to play from the book as it stands: start position,
// engineSide 1, maxDepth 32, bookActive set when a usable game exists.
void startBookGame();

// Drops the games that do not continue with the move just played from ply
// index ply, or that have no move after it. Never switches the book off.
void narrowBook(int ply, Move move);

// The next move of a randomly chosen (rand()) game of side that matches the
// game so far. Returns 0 and switches the book off when side has no game left.
Move chooseBookMove(int side);
