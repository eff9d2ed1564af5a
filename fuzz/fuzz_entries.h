// Per-input entry code of the fuzz targets, one function per reader. The
// libFuzzer build wraps each in its own fuzzer; the unit tests replay the
// stored inputs through the same functions. Each call starts from a clean
// state of its own, allocates nothing, and aborts when a check fails.
#pragma once

#include <cstddef>
#include <cstdint>

// FEN reader: the input as FEN text. A refused text must change nothing; an
// accepted one must give a consistent position whose move tree (two plies)
// can be walked, made and unmade.
int fuzzFenInput(const uint8_t* data, size_t size);

// Move text in a set of positions: byte 0 picks the position, byte 1 a
// candidate (bit 0 set: the legal move numbered by the other bits), the rest
// is the text. The answer must be "no move", 0, or a legal move that fits the
// text, the candidate's test must agree with the search, and the board must
// stay as it was.
int fuzzMoveTextInput(const uint8_t* data, size_t size);

// Command stream: the input's lines go through the command loop's steps
// (input step, "new", "remove", the engine's think) from the start-up state,
// with search and perft depths kept small. The board must stay consistent
// and legal after every line.
int fuzzCommandsInput(const uint8_t* data, size_t size);

// Book reader: the input as the book file. The loaded book must keep its
// counts in step with its markers, hold only playable lines, leave the start
// position, and choosing and narrowing must play only legal moves.
int fuzzBookInput(const uint8_t* data, size_t size);

// UCI command stream: byte 0 sets how fast the rest arrives during a
// search, the rest runs through UCI mode's loop steps. Every output line
// must be a UCI reply, each go give one legal bestmove, each isready one
// readyok, and the board stay consistent (see fuzz_uci.cpp).
int fuzzUciInput(const uint8_t* data, size_t size);

// PGN reader of quorvane annotate: the input as a PGN file. Games read must
// replay legally, refused ones name a line of the input, and a short game
// reviewed at depth 1 and written annotated must read back with its moves.
int fuzzPgnInput(const uint8_t* data, size_t size);
