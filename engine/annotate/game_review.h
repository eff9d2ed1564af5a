// The review of one game (pgnGame): every position of it, before each move
// and after the last, searched from a clean state (hash tables, killers and
// history cleared, one line, no book), exactly as "ucinewgame", "position
// fen F" and "go depth N" (or "go movetime MS") of a fresh engine search it;
// then each move judged (move_classes.h).
#pragma once

#include <cstdint>

#include "annotate/pgn_game.h"
#include "annotate/position_text.h"

// Either a depth or a move time (milliseconds). The search reviewed with is
// the one --search chose (modern/search_mode.h).
struct ReviewLimits {
  int depth = 0;
  int moveTimeMs = 0;
};

// The better lines are cut after this many moves.
constexpr int REVIEW_LINE_MAX = 16;

struct ReviewedPosition {
  char fen[FEN_TEXT_SIZE];
  int legalMoves;
  bool mated;       // no legal move, in check
  int value;        // search score, side to move's view (mated: -MATE_SCORE; stalemate: 0)
  int depth;        // of the line; 0 without a legal move
  uint64_t nodes;
  int lineLength;   // the principal variation, its first move the best move
  Move line[REVIEW_LINE_MAX];
  char lineSan[REVIEW_LINE_MAX][SAN_TEXT_SIZE];
};

struct ReviewedMove {
  char san[SAN_TEXT_SIZE];
  int loss;         // millionths of a point, the mover's
  int moveClass;    // MOVE_UNMARKED .. MOVE_BLUNDER
};

// Position i is the one before move i; position moveCount the last.
extern ReviewedPosition reviewedPositions[GAME_PLIES_MAX + 1];
extern ReviewedMove reviewedMoves[GAME_PLIES_MAX];

// Per side: the marks and the average loss over the side's moves.
struct SideSummary {
  int moves;
  int marks[4];      // by class; [0] unmarked
  int64_t lossSum;   // millionths
};
extern SideSummary reviewSummary[2];

// Searches every position of pgnGame and judges its moves; calls progress
// with the position about to be searched and the number of positions.
void reviewGame(const ReviewLimits& limits, void (*progress)(int position, int positions));

// A score from white's view: the value as the side to move of position i sees it.
int whiteView(int position, int value);
