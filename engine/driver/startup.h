// Program start-up: stream modes, signals, table building in start-up order,
// the opening book and the command line.
#pragma once

// Builds every table that exists before the book is loaded (bit tables, keys,
// hash tables, attack tables, castling masks, pawn tables and masks).
void initCoreTables();

// Builds the tables that come after the book (evaluation square values, the
// modern search's reductions).
void initLateTables();

// The whole start-up sequence of the program, command line included.
void startEngine(int argc, char** argv);

// Applies the "-sd [depth [fen]]" command line.
void applyCommandLine(int argc, char** argv);

// Takes "--elo N" out of the command line, wherever it stands, and plays at
// that level (either protocol). Returns false, having said why on standard
// error, when N is missing or no number.
bool takeLevelSwitch(int* argc, char** argv);
