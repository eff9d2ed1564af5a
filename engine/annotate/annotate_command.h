// "quorvane annotate [--movetime MS | --depth N] [--search MODE]
// [--json] [FILE.pgn ...]": every game of the files (standard input without
// one) reviewed and written as annotated PGN on standard output (with --json
// as a line of JSON per game instead); progress and the games that could not
// be read on standard error. --threads N, --hash MB and --search MODE are
// taken out of the command line before (driver/search_options.h).
#pragma once

// Without --depth or --movetime each position is searched this long.
constexpr int ANNOTATE_DEFAULT_MOVETIME_MS = 1000;

// Runs the command (argv[1] is "annotate"); returns the exit status: 0, 1
// when a game or file could not be read, 2 for a bad command line.
int annotateCommandLine(int argc, char** argv);
