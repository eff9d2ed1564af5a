// The modern search's think: the iterative deepening both searches share
// (its time rules, output, helpers and several lines), with the modern
// search at the root of each iteration and its own table and history.
#pragma once

#include "board/types.h"
#include "search/root_lines.h"
#include "search/think.h"

// An iterative deepening over the root search set in rootPassSearch: deepen,
// or a level's own (which weighs its lines).
using Deepening = int (*)(Bitboard checkers, int side, int depthLimit, int lines, const RootMoveSet& moves);

// Iterative deepening for side from depth 1 up to depthLimit (1..63) under
// the limits already set, `lines` lines over the root moves of `moves`, with
// the modern search at the root of each iteration; returns the milliseconds
// since searchStartMs at the end of the last iteration, as deepen does.
int modernDeepen(Bitboard checkers, int side, int depthLimit, int lines, const RootMoveSet& moves,
                 Deepening deepening = deepen);

// Forgets the table and the history (a bench position, "Clear Hash").
void clearModernTables();
