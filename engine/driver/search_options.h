// The search's thread count and hash size: the "--threads N" and "--hash MB"
// switches of the command line (the only way xboard mode has to them) and the
// UCI options Threads, Hash and Clear Hash.
#pragma once

#include "search/hash_tables.h"
#include "search/search_threads.h"

// Removes "--threads N" and "--hash MB" from the command line wherever they
// stand (argc and argv are compacted). The hash size is taken for the tables'
// first allocation at start-up; the thread count waits for
// startSearchThreads. Returns false, after a message on standard error, when
// a switch lacks its number or the number is out of range.
bool takeSearchSwitches(int& argc, char** argv);

// Creates the helpers the command line asked for (after start-up).
void startSearchThreads();

// The thread count and hash size in use, for the UCI option defaults.
int threadsSetting();
int hashSetting();

// Applies a UCI option of the search: "Threads", "Hash" (a value that cannot
// be allocated keeps the old tables and says so in an info string) or
// "Clear Hash". Returns false when the name is none of them.
bool setSearchOption(const char* name, const char* value);

// The option lines of "uci" for these options.
void printSearchOptions();
