// The command loop: thinking, pondering and reading one input line per pass.
#pragma once

#include "board/types.h"

// Result codes of the loop's steps.
constexpr int RESULT_NONE = -1;
constexpr int RESULT_QUIT = -2;
constexpr int RESULT_NEW = -3;
constexpr int RESULT_REMOVE = -4;

// The move half of the input step: parses text as a move of colour into
// *move and plays it. A text that is no move prints "UNKNOWN COMMAND: %s\n",
// one that no legal move fits (or any move once the game is at its last
// ply) prints "Illegal move: %s\n" on standard error; both return
// RESULT_NONE and change nothing. Otherwise playMoveAtRoot's result.
int executeMoveText(char* text, int colour, Move* move);

// Reads (or takes the pending) line and handles it as a command or a move of
// the given colour. Returns a result code; end of input counts as "quit".
int processInputLine(int colour);

// Runs the loop until "quit" or end of input.
void runCommandLoop();
