// Helpers shared by the fuzzers' per-input entry code: the check that ends a
// run on a broken invariant, copying input into fixed text buffers, board
// consistency and move-tree checks, and the in-memory files the book reader
// is handed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board_state.h"

// Reports the broken invariant on fuzzReportFd (standard error unless the
// fuzzer's wrapper keeps a copy of it) and aborts, so that the fuzzer
// records the input as a crash.
extern int fuzzReportFd;
[[noreturn]] void fuzzFailure(const char* what);

inline void fuzzCheck(bool condition, const char* what) {
  if (!condition) fuzzFailure(what);
}

// Copies the input as a C string into the last bytes of buffer (at most
// capacity - 1 of them, cut at the first NUL as a C reader would), so that
// any read or write past the text's end leaves the buffer and is caught by
// AddressSanitizer. Returns the start of the text.
char* copyToBufferEnd(char* buffer, size_t capacity, const uint8_t* data, size_t size);

bool sameBoard(const BoardState& a, const BoardState& b);

// Aborts unless the global board is self-consistent: disjoint colours and
// types, one king per colour on its kingSquare, the piece key and material
// recomputed from the pieces, flags and clock in range, and the side that is
// not to move not in check.
void checkBoardConsistent();

// True when move is in the legal move list of colour (generated into slot).
bool isLegalMove(Move move, int colour, int slot);

// Walks the legal move tree of colour to the given depth (at most 3): every
// generated move must be made by the right piece of colour, capture what
// stands on its target, leave the mover's king safe and the board
// consistent, and unmaking it must restore the board exactly.
void checkMoveTree(int colour, int depth);

// The tables an input of the command fuzzers runs with, whatever an earlier
// input set: hash tables of FUZZ_HASH_MB and one search thread, and nothing
// of an earlier input's searches (hash entries, killers, history, lines, the
// level's choices), so that an input searches alone as it did among others
// and a failure found in a run replays on its own. The unit tests that
// replay inputs size the tables back afterwards.
constexpr int FUZZ_HASH_MB = 1;
void useFuzzTables();

// In-memory files for readers that take a path. Each of the few slots is a
// memory file created on first use; writing replaces its contents. Returns
// a path that fopen can open.
constexpr int SCRATCH_FILES = 2;
const char* writeScratchFile(int slot, const uint8_t* data, size_t size);

// The small fixed book that the command fuzzers load instead of the working
// folder's file, kept in scratch file FIXED_BOOK_FILE and read only once; the
// load resets the game as loadOpeningBook does.
constexpr int FIXED_BOOK_FILE = 0;
void loadFixedBook();
