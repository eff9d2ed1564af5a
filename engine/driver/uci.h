// UCI mode ("quorvane --uci"): the same engine behind the UCI protocol. The
// loop reads commands, "position" sets up the game, "go" runs the search of
// xboard mode under limits mapped onto its time budget.
#pragma once

#include "board/types.h"

// UCI sends whole games on one line ("position startpos moves ..."): room
// for the longest game the history arrays hold, with its line end and NUL.
constexpr int UCI_LINE_SIZE = 8192;

// Options: the opening book (quorbook.pgn, as in xboard mode) on or off; the
// front end's pondering setting, stored (the front end itself says "go ponder").
extern int uciOwnBook;
extern int uciPonderOption;
// Set by "quit" or end of input, also when they arrive during a search.
extern int uciQuitRequested;
// A command that arrived during a search and waits for the loop (empty: none).
extern char uciPendingLine[UCI_LINE_SIZE];

// Reads one input line of at most UCI_LINE_SIZE - 2 characters and its line
// end. A longer line is dropped whole (line left empty, an info string says
// so). Returns 0 at end of input or on a read error.
int uciReadLine(char* line);

// Copies the next blank-separated word of text into word (cut to size - 1
// characters) and returns the text after it; nullptr when no word is left.
const char* nextWord(const char* text, char* word, int size);

// Words (option names, values) compared without regard to case.
bool sameWord(const char* a, const char* b);

// Runs the UCI loop until "quit" or end of input.
void runUciLoop();

// "position startpos|fen F [moves ...]" with the text after "position".
void uciPosition(const char* args);

// Takes the book as just loaded as the one every "position startpos" starts
// from, and forgets the last position (after start-up and "ucinewgame").
void uciKeepLoadedBook();

// "go ..." with the text after "go": searches and prints "bestmove".
void uciGo(const char* args);

// The poll hook of a search in UCI mode (see uci_go.cpp).
void uciSearchInput();

// The per-iteration "info depth ..." line, in place of xboard's thinking line.
void printUciInfoLine(int elapsedMs);

// Coordinate text of a move (e2e4, e7e8q) into text (at least 6 bytes).
void uciMoveText(Move move, char* text);
