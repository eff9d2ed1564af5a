// Standard input: the non-blocking probe used while searching and the
// line reader of the command loop.
#pragma once

// 0 when nothing is waiting on standard input, otherwise a positive count of
// waiting bytes. Never blocks; a closed or failing input counts as input.
unsigned inputWaiting();

// Takes one byte, waiting for it when none is there; EOF at end of input or
// on a read error.
int readInputByte();

// Reads one line of at most size - 1 characters, line end kept. Returns 0 at
// end of input or on a read error, leaving line empty.
int readInputLine(char* line, int size);
