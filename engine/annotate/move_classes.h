// How much a move lost, and its mark. A search score (centipawns from the
// mover's side, or a mate) becomes an expected score on a win-probability
// curve, W(cp) = 1 / (1 + 10^(-cp / 400)), a mate for the mover 1 and
// against him 0, counted in millionths of a point and rounded, so that every
// build and the page get the same figures. The mover's loss is W before the
// move (the best move's score) minus W after it, never below 0; 0.05 or more
// is an inaccuracy (?!), 0.10 or more a mistake (?), 0.20 or more a blunder
// (??). The engine's best move and a move that was the only legal one are
// never marked (and lose nothing); a move that does not mate where a mate in
// one was there is a blunder whatever its loss.
#pragma once

constexpr int EXPECTED_SCORE_SCALE = 1000000;  // a whole point
constexpr int INACCURACY_LOSS = 50000;
constexpr int MISTAKE_LOSS = 100000;
constexpr int BLUNDER_LOSS = 200000;

constexpr int MOVE_UNMARKED = 0;
constexpr int MOVE_INACCURACY = 1;
constexpr int MOVE_MISTAKE = 2;
constexpr int MOVE_BLUNDER = 3;

// A search score that announces a mate (either way).
bool isMateScore(int value);

// Moves to the mate of a mate score: positive when the side to move mates,
// negative when it is mated, 0 for a side mated on the board.
int mateMoves(int value);

// W of a search score from the side to move's view, in millionths.
int expectedScore(int value);

struct MoveJudgement {
  int loss;       // millionths of a point
  int moveClass;  // MOVE_UNMARKED .. MOVE_BLUNDER
};

// valueBefore: the best move's score before the move, the mover's view;
// valueAfter: the score after it, the mover's view. bestMove: it was the
// engine's best (or the only legal move); mates: it mates on the board.
MoveJudgement judgeMove(int valueBefore, int valueAfter, bool bestMove, bool mates);

// "inaccuracy", "mistake", "blunder", nullptr for an unmarked move.
const char* moveClassName(int moveClass);

// The NAG of a class: $6 ?!, $2 ?, $4 ??; 0 for an unmarked move.
int moveClassNag(int moveClass);
