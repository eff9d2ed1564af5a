// The command loop: thinking, pondering and reading one input line per pass.
#pragma once

// Result codes of the loop's steps.
constexpr int RESULT_NONE = -1;
constexpr int RESULT_QUIT = -2;
constexpr int RESULT_NEW = -3;
constexpr int RESULT_REMOVE = -4;

// Reads (or takes the pending) line and handles it as a command or a move of
// the given colour. Returns a result code; end of input counts as "quit".
int processInputLine(int color);

// Runs the loop until "quit" or end of input.
void runCommandLoop();
