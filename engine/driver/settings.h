// Driver settings and game-level globals shared by the command loop, the
// command interpreter, the book and the search.
#pragma once

#include "board/types.h"

extern int engineSide;        // colour the engine plays, -1 = force mode
extern int maxDepth;          // iteration limit of the search
extern const char* const startFen;
extern int engineClock;       // engine's remaining time, centiseconds
extern int levelBaseMinutes;  // stored, read by nothing
extern int postThinking;
extern int ponderEnabled;
extern int pondering;
extern Move ponderMove;
extern int levelMoves;
extern int levelIncrement;
extern int fixedMoveTime;  // seconds per move, 0 or less = not set
extern int bookActive;
extern char pendingLine[LINE_BUF];

constexpr int DEFAULT_MAX_DEPTH = 32;
constexpr const char* bookFileName = "quorbook.pgn";
