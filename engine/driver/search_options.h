// The search's thread count and hash size from the command line: the
// "--threads N" and "--hash MB" switches, the only way xboard mode has to
// them, and the starting values of UCI mode's Threads and Hash options.
#pragma once

// Removes "--threads N" and "--hash MB" from the command line wherever they
// stand (argc and argv are compacted). The hash size is taken for the tables'
// first allocation at start-up; the thread count waits for
// startSearchThreads. Returns false, after a message on standard error, when
// a switch lacks its number or the number is out of range.
bool takeSearchSwitches(int& argc, char** argv);

// Creates the helpers the command line asked for (after start-up).
void startSearchThreads(bool uci);

// Searches with count threads (clamped to the range the search has); when
// the system refuses some, those made search and a line says so, an info
// string in UCI mode, on standard error in xboard mode.
void useSearchThreads(int count, bool uci);
