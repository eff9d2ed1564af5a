// The weights of the modern evaluation, each a (middle game, end game) pair,
// in one table that the tuner (tools/tuner) can walk and print back in this
// source's own format. Square tables are laid out from white's side, a1
// first; black reads them mirrored.
#pragma once

#include "modern/eval_score.h"

struct EvalWeights {
  Score material[8];  // by piece type: pawn, knight, -, -, bishop, rook, queen
  Score pawnSquare[64];
  Score knightSquare[64];
  Score bishopSquare[64];
  Score rookSquare[64];
  Score queenSquare[64];
  Score kingSquare[64];
  Score knightMobility[9];  // by squares reached that no enemy pawn guards
  Score bishopMobility[14];
  Score rookMobility[15];
  Score queenMobility[28];
  Score doubledPawn;
  Score isolatedPawn;
  Score backwardPawn;
  Score connectedPawn[8];  // by rank from the own side: beside or guarded by an own pawn
  Score passedPawn[8];
  Score passedFreePath[8];   // nothing stands on the squares ahead
  Score passedOwnKing[8];    // per square of the own king's distance to the stop square
  Score passedEnemyKing[8];  // per square of the enemy king's distance to it
  Score bishopPair;
  Score rookOpenFile;
  Score rookHalfOpenFile;
  Score rookSeventh;
  Score knightOutpost;
  Score bishopOutpost;
  Score threatByPawn[8];   // by the type of the piece a pawn attacks
  Score threatByMinor[8];  // by the type attacked by a knight or bishop
  Score threatByRook[8];
  Score hangingPiece;      // attacked and guarded by nothing
  Score pawnShelter[8];    // own pawn in front of the king, by ranks ahead (0: none on the file)
  Score pawnStorm[8];      // enemy pawn coming at the king, by ranks away (0: none)
  Score kingAttackWeight[8];  // middle-game half: danger units per attacker of the king's zone, by type
  Score kingSafeCheck[8];     // danger units per safe check, by the checking type
  Score kingZoneHit;          // danger units per attack on a zone square
  Score kingDangerNoQueen;    // units taken off when the attacker has no queen
  Score tempo;
};

extern EvalWeights evalWeights;

// What the tuner reads to walk the table: each array of the table by name.
struct EvalWeightGroup {
  const char* name;
  Score* first;
  int count;
  bool middleGameOnly;  // only the middle-game half is read
};
constexpr int EVAL_WEIGHT_GROUPS = 36;
extern const EvalWeightGroup evalWeightGroups[EVAL_WEIGHT_GROUPS];
