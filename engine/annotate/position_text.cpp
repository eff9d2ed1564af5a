// FEN and SAN text of the board and its moves.
#include "annotate/position_text.h"

#include <cstdio>

#include "board/board_state.h"
#include "movegen/movegen.h"

// Turns the shared board into text and its moves into notation. The position is written into the
// caller's buffer rank by rank from the eighth down, then its state fields. Notation has to be
// built before the move is played, since rival pieces are looked up in the current position; the
// check test then plays the move, looks for replies and takes it back. Move lists 0 and 1 serve as
// scratch space.
void positionToFen(char* text) {
  int n = 0;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int sq = rank * 8 + file;
      const int type = (board.byColor[WHITE] | board.byColor[BLACK]) & bitOf[sq] ? pieceTypeAt(sq) : NO_PIECE;
      if (type == NO_PIECE) {
        empty++;
        continue;
      }
      // An empty run is written once a piece or the rank's end closes it, so a lone white knight
      // on the c file gives "2N5".
      if (empty) text[n++] = static_cast<char>('0' + empty);
      empty = 0;
      const bool black = (board.byColor[BLACK] & bitOf[sq]) != 0;
      text[n++] = static_cast<char>(pieceLetters[type] + (black ? 32 : 0));
    }
    if (empty) text[n++] = static_cast<char>('0' + empty);
    if (rank > 0) text[n++] = '/';
  }
  text[n++] = ' ';
  text[n++] = board.sideToMove == BLACK ? 'b' : 'w';
  text[n++] = ' ';
  const int rights = board.boardFlags;
  const int before = n;
  if (rights & CASTLE_WK) text[n++] = 'K';
  if (rights & CASTLE_WQ) text[n++] = 'Q';
  if (rights & CASTLE_BK) text[n++] = 'k';
  if (rights & CASTLE_BQ) text[n++] = 'q';
  if (n == before) text[n++] = '-';
  text[n++] = ' ';
  // The en-passant square only where a pawn of the side to move could take
  // there, as most writers have it.
  const int ep = board.boardFlags & EP_MASK;
  const int side = board.sideToMove;
  // Attacks of an enemy pawn placed on the target square are the squares our pawns could capture
  // from: for e3 with black to move, d4 and f4. Zero means no square.
  if (ep && (pawnAttacks[side ^ 1][ep] & board.byColor[side] & board.byType[PAWN])) {
    text[n++] = static_cast<char>('a' + (ep & 7));
    text[n++] = static_cast<char>('1' + (ep >> 3));
  } else {
    text[n++] = '-';
  }
  std::snprintf(text + n, FEN_TEXT_SIZE - n, " %d %d", board.moveClock >> 10, (board.moveClock & HISTORY_MASK) / 2 + 1);
}

int checkKind(Move move) {
  const int side = board.sideToMove, other = side ^ 1;
  makeMove(move, side);
  const Bitboard checkers = checkersOf(board.kingSquare[other], other);
  int kind = 0;
  if (checkers) {
    // Slot 1 takes the replies, leaving the caller's list in slot 0 intact. No reply while in
    // check is mate.
    generateMoves(checkers, other, 1, true, true);
    kind = moveListCount[1] > 0 ? 1 : 2;
  }
  unmakeMove(move, side);
  return kind;
}

void moveToSan(Move move, char* text) {
  const int from = moveFrom(move), to = moveTo(move), piece = movePiece(move);
  int n = 0;
  if (piece == KING && (from - to == 2 || to - from == 2)) {
    const char* castle = to > from ? "O-O" : "O-O-O";
    while (*castle) text[n++] = *castle++;
  } else {
    const bool capture = moveCaptured(move) != NO_PIECE;
    if (piece == PAWN) {
      if (capture) text[n++] = static_cast<char>('a' + (from & 7));
    } else {
      text[n++] = pieceLetters[piece];
      // Other pieces of the kind that could go there too decide what of the
      // origin is written: its file if that tells them apart, else its rank,
      // else both.
      const int side = board.sideToMove;
      generateMoves(checkersOf(board.kingSquare[side], side), side, 0, true, true);
      bool rival = false, sameFile = false, sameRank = false;
      for (int i = 0; i < moveListCount[0]; i++) {
        const Move other = moveLists[0][i];
        // Only a different piece of the same kind reaching the same square counts as a rival.
        if (other == move || movePiece(other) != piece || moveTo(other) != to || moveFrom(other) == from) continue;
        rival = true;
        sameFile |= (moveFrom(other) & 7) == (from & 7);
        sameRank |= (moveFrom(other) >> 3) == (from >> 3);
      }
      // Knights on b1 and f3 give "Nbd2"; rooks on a1 and a5 give "R1a3"; a queen on h4 with
      // others on e4 and h1 needs both, "Qh4e1".
      if (rival && (!sameFile || sameRank)) text[n++] = static_cast<char>('a' + (from & 7));
      if (rival && sameFile) text[n++] = static_cast<char>('1' + (from >> 3));
    }
    if (capture) text[n++] = 'x';
    text[n++] = static_cast<char>('a' + (to & 7));
    text[n++] = static_cast<char>('1' + (to >> 3));
    if (movePromotion(move)) {
      text[n++] = '=';
      text[n++] = pieceLetters[movePromotion(move)];
    }
  }
  // Castling gets its suffix here too.
  const int check = checkKind(move);
  if (check) text[n++] = check == 2 ? '#' : '+';
  text[n] = 0;
}
