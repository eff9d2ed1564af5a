// The search's periodic look at the clock and at standard input.
#pragma once

#include <cstdint>

#include "platform/search_thread_local.h"

// 0 turns the look at standard input off (benchmarks, tests); the clock is
// still watched.
extern int inputPollEnabled;

// When set, the poll hands everything after the clock check to it (a protocol
// with rules of its own for input during a search, and for node limits);
// nullptr keeps the xboard rules below.
extern void (*searchInputHandler)();

// alphaBeta polls when its node count has none of these bits set: every
// 65,536 nodes unless a node limit wants a finer grain, or helper threads
// search beside the main search (search_threads.h).
extern SEARCH_THREAD_LOCAL int pollIntervalMask;

// Sets searchAborted when the hard limit, or the soft one without a dropped
// score, has passed since searchStartMs.
void checkSearchClock();

// A think of a limited strength ends after this many nodes (main and
// quiescence; 0 = no such limit); nodeLimitReached then says that the nodes,
// not the clock or input, ended it.
extern uint64_t thinkNodeLimit;
extern int nodeLimitReached;

// Sets searchAborted on a time limit or on input; while pondering it reads and
// handles the waiting line itself, with helper threads every waiting line
// (see poll.cpp).
void pollTimeAndInput();
