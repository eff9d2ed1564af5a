// The search's periodic look at the clock and at standard input.
#pragma once

// 0 turns the look at standard input off (benchmarks, tests); the clock is
// still watched.
extern int inputPollEnabled;

// Sets searchAborted on a time limit or on input; while pondering it reads and
// handles the waiting line itself (see poll.cpp).
void pollTimeAndInput();
