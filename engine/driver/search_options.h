// The search's thread count, hash size and search mode from the command
// line: the "--threads N", "--hash MB" and "--search classic|modern"
// switches, the only way xboard mode has to them, and the starting values of
// UCI mode's Threads, Hash and Search options.
#pragma once

// Removes "--threads N", "--hash MB" and "--search MODE" from the command
// line wherever they stand (argc and argv are compacted). The hash size is
// taken for the tables' first allocation at start-up; the thread count waits
// for startSearchThreads; the mode holds from now on. Returns false, after a
// message on standard error, when a switch lacks its number or the number is
// out of range. A mode other than classic or modern is refused on standard
// error and the search stays the classic one.
bool takeSearchSwitches(int& argc, char** argv);

// Creates the helpers the command line asked for (after start-up).
void startSearchThreads(bool uci);

// Searches with count threads (clamped to the range the search has); when
// the system refuses some, those made search and a line says so, an info
// string in UCI mode, on standard error in xboard mode.
void useSearchThreads(int count, bool uci);
