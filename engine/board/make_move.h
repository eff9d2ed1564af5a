// Making and taking back moves on the global board, the history stack and the
// key history, and the draw rules that read them.
#pragma once

#include <cstdint>

#include "board/bits.h"
#include "board/zobrist.h"

extern SEARCH_THREAD_LOCAL UndoEntry undoStack[HISTORY_SIZE];
extern SEARCH_THREAD_LOCAL uint64_t keyHistory[HISTORY_SIZE];
extern int castleMask[64];

void initCastleMask();

// Where the rook starts and lands in the castling whose king lands on kingTo.
struct CastlingRook {
  int from, to;
};
inline CastlingRook castlingRook(int kingTo) {
  switch (kingTo) {
    case 6: return {7, 5};
    case 2: return {0, 3};
    case 62: return {63, 61};
    default: return {56, 59};
  }
}

// Toggles move m into the board for the mover c. Pieces, king squares and the
// key are pure toggles, so a second application takes them back; flags, clock
// and material are restored from the UndoEntry instead.
inline void applyMove(Move m, int c) {
  const int from = moveFrom(m);
  const int to = moveTo(m);
  const int piece = movePiece(m);
  const int captured = moveCaptured(m);
  int rights = board.boardFlags & CASTLE_ALL;
  board.boardFlags = rights;
  board.moveClock += 1025;

  const Bitboard fromTo = bitOf[from] | bitOf[to];
  board.byColor[c] ^= fromTo;
  board.byType[piece] ^= fromTo;
  board.pieceKey ^= zobristKeys[pieceKeyIndex(c, piece, from)] ^ zobristKeys[pieceKeyIndex(c, piece, to)];

  if (captured) {
    int victimSquare = to;
    int victimType = captured;
    if (captured == EP_MARKER) {
      victimSquare = (to & 7) | (from & 56);
      victimType = PAWN;
    } else if (captured == ROOK && rights) {
      rights &= castleMask[to];
      board.boardFlags = rights;
    }
    board.moveClock &= HISTORY_MASK;
    board.byType[victimType] ^= bitOf[victimSquare];
    board.byColor[c ^ 1] ^= bitOf[victimSquare];
    board.pieceKey ^= zobristKeys[pieceKeyIndex(c ^ 1, victimType, victimSquare)];
    board.materialBalance += c == WHITE ? pieceValue[victimType] : -pieceValue[victimType];
  }

  if (piece == PAWN) {
    if (((to ^ from) & 8) == 0) {
      board.boardFlags = rights | (from ^ 24);
    } else if ((to & 56) == 0 || (to & 56) == 56) {
      const int promotion = movePromotion(m);
      board.byType[PAWN] ^= bitOf[to];
      board.byType[promotion] ^= bitOf[to];
      board.pieceKey ^= zobristKeys[pieceKeyIndex(c, promotion, to)] ^ zobristKeys[pieceKeyIndex(c, PAWN, to)];
      const int gain = pieceValue[promotion] - pieceValue[PAWN];
      board.materialBalance += c == WHITE ? gain : -gain;
    }
    board.moveClock &= HISTORY_MASK;
  } else if (piece == KING) {
    board.kingSquare[c] = board.kingSquare[c] == from ? to : from;
    rights &= ~(0x140 << c);
    board.boardFlags = rights;
    if (((to ^ from) & 3) == 2) {
      const CastlingRook rook = castlingRook(to);
      const Bitboard rookBits = bitOf[rook.from] | bitOf[rook.to];
      board.byColor[c] ^= rookBits;
      board.byType[ROOK] ^= rookBits;
      board.pieceKey ^= zobristKeys[pieceKeyIndex(c, ROOK, rook.from)] ^ zobristKeys[pieceKeyIndex(c, ROOK, rook.to)];
    }
  } else if (piece == ROOK && rights) {
    board.boardFlags = rights & castleMask[from];
  }
}

// History indexes are masked so that a ply index that wraps past 1023 still
// stays inside the arrays and make/unmake stay in step.
inline int undoIndexOfLastMove() { return (board.moveClock - 1) & HISTORY_MASK; }

inline void restoreFromUndo(UndoEntry e) {
  board.moveClock = undoClock(e);
  board.boardFlags = undoFlags(e);
  board.materialBalance = undoMaterial(e);
}

inline void makeMove(Move m, int c) {
  undoStack[board.moveClock & HISTORY_MASK] =
      packUndo(board.moveClock, board.boardFlags, board.materialBalance, m);
  applyMove(m, c);
}

inline void unmakeMove(Move m, int c) {
  const UndoEntry e = undoStack[undoIndexOfLastMove()];
  applyMove(m, c);
  restoreFromUndo(e);
}

// Ply index of the position last set up from FEN; no game move lies below it.
extern int setupPlyIndex;

// Undoes the last game move and flips the side to move back. Returns 0 and
// does nothing when no move has been played since the position was set up.
int takeBackLastMove();

// 0 no draw, 1 repetition (count earlier occurrences), 2 fifty-move rule,
// 3 insufficient material, for the current position whose key is given.
int drawByRule(uint64_t key, int count);

// True when neither side can ever mate: bare kings, a single knight or
// bishop, or bishops only, all on squares of one colour. The game ends there;
// the other endings drawByRule calls insufficient (a minor piece each) can
// still be lost and are played on at the root.
bool deadPosition();
