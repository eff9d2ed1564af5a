// The bench: a fixed set of positions, each searched to a fixed depth from a
// fresh state. Its node total changes only when the search's behaviour
// changes; at the default depth it is the engine's signature. Run as
// "quorvane bench [DEPTH]", as the UCI command "bench [DEPTH]" and by
// bench/search_bench.
#pragma once

#include <cstdint>

constexpr int BENCH_POSITION_COUNT = 16;
constexpr int BENCH_DEFAULT_DEPTH = 10;
// The modern search goes deeper in the same time: its bench searches to this.
constexpr int MODERN_BENCH_DEFAULT_DEPTH = 13;
extern const char* const benchPositions[BENCH_POSITION_COUNT];

// The depth of a bench without one: that of the search mode in use.
int benchDefaultDepth();

// Sets up the FEN position with cleared hash tables, killers, history and
// line (the modern search's too, in its mode); false for a refused FEN.
bool setUpBenchPosition(const char* fen);

// Searches the position set up to depth (brought into 1..63), one line over
// every root move, with the search mode and the threads in use, no book, no clock, no input and
// no output; returns its nodes (main search and quiescence, all threads). The
// board is left at the position.
uint64_t benchSearch(int depth);

// Every bench position at depth, a line each, then "Total time (ms): T",
// "Nodes searched: N" and "Nodes/second: M", with one thread and tables of
// benchHashMegabytes whatever the settings, which are restored afterwards
// (the tables cleared). The board is left at the last position.
void runBench(int depth);

// The bench's hash budget and how many of its positions it searches, from
// the first: the default budget and all of them, whose node counts the
// signature is. A fuzzer makes both small, since the bench clears its tables
// before every position.
extern int benchHashMegabytes;
extern int benchPositionLimit;

// "quorvane bench [DEPTH]": builds the tables (no book) and runs the bench at
// DEPTH, benchDefaultDepth() without one; returns the exit status, 0, or 2
// for a DEPTH that is no number.
int benchCommandLine(int argc, char** argv);
