// Root move execution: every game move enters the game here, and the end of
// the game is announced. Also the look-up of principal-variation moves among
// the legal moves and the start of pondering.
#pragma once

#include "board/types.h"

// Result codes of a game move; every code above 0 ends the game.
constexpr int GAME_GOES_ON = 0;
constexpr int DRAW_BY_REPETITION = 1;
constexpr int DRAW_BY_FIFTY_MOVES = 2;
constexpr int DRAW_BY_MATERIAL = 3;
constexpr int STALEMATE = 4;
constexpr int WHITE_MATED = 5;  // 5 + colour of the mated side
constexpr int BLACK_MATED = 6;
constexpr int GAME_TOO_LONG = 7;

// The history arrays hold ply indexes 0..1023, so the last game position a
// game can reach is at ply index 1023: a move from there would wrap the
// 10-bit ply index into the reversible-ply counter.
constexpr int LAST_GAME_PLY = HISTORY_SIZE - 1;

// True while one more game move fits the history arrays.
inline bool gameHasRoom(int moveClock) { return (moveClock & HISTORY_MASK) < LAST_GAME_PLY; }

// Plays a legal move of the side to move into the game: history stack, book
// narrowing, key history, killer shift, history counters cleared, then the
// replies are generated into the ply-0 list. Returns a result code and prints
// its result line. A move that brings the game to ply index LAST_GAME_PLY
// ends it as a draw ("1/2-1/2 {Game too long}", GAME_TOO_LONG) unless it
// mates, stalemates or meets a draw rule. While pondering, or when quiet is
// set (a front end that sends whole games and referees them itself), it
// prints nothing and returns 1 when the side now to move has no legal move
// (or the game has no room left for its answer), else 0.
int playMoveAtRoot(Move move, bool quiet = false);

// The side to move has no legal move: prints the mate or stalemate result
// line and returns its result code.
int announceNoLegalMove(bool inCheck);

// The engine is to move at the last ply (a position set up there): prints
// the game's result once, mate or stalemate if there is no legal move, else
// "1/2-1/2 {Game too long}", and returns its code. When the result has been
// printed already, by the move that reached the last ply or by an earlier
// call since the position was set up, prints nothing and returns RESULT_NONE.
int announceLastPly();

// pvTable[0][index] when it is a legal move of colour now, else 0.
// Overwrites the ply-0 move list.
Move findLegalPvMove(int colour, int index);

// Plays the expected opponent reply with pondering set. 0 when a ponder
// search may start, -1 otherwise.
int ponderHint();

// Stores the key of a freshly set-up game position at its ply index, so that
// the set-up position counts as the first occurrence for repetitions.
void recordSetupPosition();

// A game position from FEN text ("setboard", the command line): the book is
// switched off and the position recorded. 0 when the text is refused, and
// then nothing has changed.
int setUpGamePosition(const char* fen);
