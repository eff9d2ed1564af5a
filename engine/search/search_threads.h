// Helper threads of the search (lazy SMP): besides the thread that runs the
// game, N - 1 helpers search the same root with boards of their own and meet
// the main search only in the two hash tables. The main thread keeps every
// other duty (clock, input, output, the move played).
#pragma once

#include <cstdint>

#include "board/types.h"
#include "platform/search_thread_local.h"
#include "search/root_lines.h"

constexpr int MAX_SEARCH_THREADS = SEARCH_THREADS_SUPPORTED;

// 0 in the thread that runs the game, 1.. in the helpers.
extern SEARCH_THREAD_LOCAL int searchThreadIndex;

// Threads that search, the main one included (1 = no helpers).
int searchThreadCount();

// Makes the pool count threads (clamped to 1..MAX_SEARCH_THREADS), ending
// the old helpers and creating new ones; between searches only. Returns the
// count now in use, fewer when the system refused a thread.
int setSearchThreadCount(int count);

// Called by the main thread when it starts a search of side from its own
// position: the helpers take a copy of the board, its history and the
// move-ordering counters and deepen until stopHelpers, each iteration with
// the main search's lines over its root moves. Until then the main search
// polls every 1,024 of its own nodes (pollIntervalMask), or more often if it
// already did. Nothing without helpers.
void startHelpers(Bitboard checkers, int side, int lines, const RootMoveSet& moves);

// True from startHelpers to stopHelpers when there are helpers: the main
// search then shares the machine with them.
bool helpersSearching();

// Forgets the counts the helpers published in the last search, for a search
// of the main thread alone (a strength level's).
void clearHelperCounts();

// Tells the helpers to stop and waits until every one has; the main search's
// poll interval is again the one it had before startHelpers.
void stopHelpers();

// A helper's poll: publishes its counts and tells whether to stop.
int helperShouldStop();

// The main thread's poll: true when a helper has finished an iteration at
// the depth the main search is in (searches of one line only); the main
// search then ends its iteration and takes the helper's.
bool helperIterationAhead();

// After an iteration of the main thread (finished, or ended by the clock, by
// input or by helperIterationAhead), in a search of one line: when helpers
// have finished the next depth (or that of an unfinished iteration), shows
// the main one's line if it finished, then takes the helpers' iterations of
// that depth and of each next one they finished, up to depthLimit, in turn
// into iterationDepth, iterationValue, the root line and pvTable row 0,
// showing each line (while postThinking is on); clears an abort that
// helperIterationAhead caused and returns true. False, and nothing changes
// or is shown, without such iterations.
bool takeHelperIterations(int elapsedMs, int depthLimit);

// How many iterations the main thread has taken from the helpers (a benchmark's
// measure of the helpers' share).
extern uint64_t helperIterationsTaken;

// Nodes, quiescence nodes and evaluations of the current search summed over
// all threads (the helpers' as last published, at most a poll behind while
// they run, exact once stopHelpers has returned).
uint64_t totalNodeCount();
uint64_t totalQnodeCount();
uint64_t totalEvalCount();
