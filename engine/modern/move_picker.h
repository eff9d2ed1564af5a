// The modern search's move picker: a small state machine that hands out the
// moves of a node one at a time, generating each stage only when it is
// reached. Not in check: the table move, the captures that do not lose
// material (by static exchange, most valuable victim first, least valuable
// attacker next), the killers, the counter move, the other quiet moves by
// history, then the losing captures. In check: every evasion, the table move
// first, then captures, then quiet moves by history. The quiescence search
// asks for captures and queen promotions alone (every evasion in check).
#pragma once

#include "board/board_state.h"

enum PickStage {
  PICK_TABLE_MOVE,
  PICK_GENERATE_CAPTURES,
  PICK_GOOD_CAPTURES,
  PICK_GENERATE_QUIETS,
  PICK_QUIETS,
  PICK_BAD_CAPTURES,
  PICK_EVASION_TABLE_MOVE,
  PICK_GENERATE_EVASIONS,
  PICK_EVASIONS,
  PICK_GENERATE_QUIESCENCE,
  PICK_QUIESCENCE_CAPTURES,
  PICK_DONE,
};

struct MovePicker {
  Move* list;   // the ply's move list
  int* score;   // the scores beside it
  int stage;
  int cur, end;
  int badCount;  // losing captures, kept at the front of the list
  int badNext;
  Move tableMove, killer1, killer2, counter;
  int side, king;
  Bitboard checkers, pinned;
  bool skipQuiets;  // set by the search: the quiet moves left are not wanted
  // The move last handed out is a capture the picker found not to lose
  // material by exchange, so that the search need not play it out again.
  bool exchangeSafe;
};

// A node of the main search at ply; tableMove must be legal here (or 0).
void startMainPicker(MovePicker& p, int side, Bitboard checkers, int ply, Move tableMove, Move killer1, Move killer2,
                     Move counter);

// A node of the quiescence search at ply.
void startQuiescencePicker(MovePicker& p, int side, Bitboard checkers, int ply);

// The next move, or 0 when none is left.
Move nextMove(MovePicker& p);

// Whether a move changes material (a capture or a promotion).
inline bool isTactical(Move m) { return moveCaptured(m) != 0 || movePromotion(m) != 0; }
