// Where PGN text comes from: a file, standard input (the platform's, so that
// a browser build reads what its host sends), or text in memory.
#pragma once

#include <cstddef>
#include <cstdio>

struct PgnInput {
  std::FILE* file = nullptr;   // read when set
  const char* text = nullptr;  // else read when set (length bytes)
  size_t length = 0;
  bool standardInput = false;  // else standard input
  size_t position = 0;         // bytes taken so far
  int line = 1;                // line of the next byte
  bool atLineStart = true;     // the next byte starts a line
  bool wasAtLineStart = true;  // atLineStart before the last byte taken
  int pushed[4] = {};          // bytes given back, last one on top
  int pushedCount = 0;
  int gamesRead = 0;
};

// The next byte (EOF at the end); a UTF-8 byte-order mark at the start of
// the input is skipped.
int takeByte(PgnInput& in);

// Gives the byte back: the next takeByte returns it again.
void giveBack(PgnInput& in, int c);
