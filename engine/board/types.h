// Basic encodings shared by the whole engine: squares, bitboards, colours,
// piece types, the 22-bit move word and the size constants of every table.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;
using Square = int;  // rank * 8 + file, a1 = 0, h8 = 63
using Color = int;   // 0 white, 1 black
using Move = int;    // 22-bit word, 0 = no move

constexpr Color WHITE = 0;
constexpr Color BLACK = 1;

// Piece type codes; the king sits between knight and the en-passant marker.
constexpr int NO_PIECE = 0;
constexpr int PAWN = 1;
constexpr int KNIGHT = 2;
constexpr int KING = 3;
constexpr int EP_MARKER = 4;  // captured type of an en-passant capture only
constexpr int BISHOP = 5;
constexpr int ROOK = 6;
constexpr int QUEEN = 7;

// Table sizes, named once.
constexpr int MAX_PLY = 64;           // search plies and move-list slots
constexpr int MAX_MOVES = 256;        // moves per move-list slot
constexpr int HISTORY_SIZE = 1024;    // game plies in the history arrays
constexpr int HISTORY_MASK = HISTORY_SIZE - 1;
constexpr int KEY_COUNT = 4096;       // zobrist keys
constexpr int LINE_BUF = 256;         // input line buffers (254 chars, line end, NUL)

constexpr int pieceValue[8] = {0, 100, 290, 0, 100, 310, 500, 950};
inline constexpr char pieceLetters[] = "*PNK.BRQ";

// Move word layout:
//   bits 0-5 from, 6-11 to, 12-14 promotion type, 15-17 moving piece type,
//   bit 18 mover's colour, 19-21 captured type (4 = en passant).
constexpr int MOVE_MASK = 0x3FFFFF;

constexpr Move encodeMove(int from, int to, int promotion, int piece, int color, int captured) {
  return from | to << 6 | promotion << 12 | piece << 15 | color << 18 | captured << 19;
}
constexpr int moveFrom(Move m) { return m & 63; }
constexpr int moveTo(Move m) { return (m >> 6) & 63; }
constexpr int movePromotion(Move m) { return (m >> 12) & 7; }
constexpr int movePiece(Move m) { return (m >> 15) & 7; }
constexpr int moveColor(Move m) { return (m >> 18) & 1; }
constexpr int moveCaptured(Move m) { return (m >> 19) & 7; }

static_assert(encodeMove(12, 28, 0, PAWN, WHITE, 0) == (12 | 28 << 6 | 1 << 15));
static_assert(moveTo(encodeMove(60, 58, 0, KING, BLACK, 0)) == 58);
static_assert(moveColor(encodeMove(60, 58, 0, KING, BLACK, 0)) == BLACK);
static_assert(moveCaptured(encodeMove(36, 43, 0, PAWN, WHITE, EP_MARKER)) == EP_MARKER);
static_assert(movePromotion(encodeMove(52, 60, QUEEN, PAWN, WHITE, 0)) == QUEEN);
static_assert((encodeMove(63, 63, 7, 7, 1, 7) & ~MOVE_MASK) == 0, "a move fits in 22 bits");

// boardFlags: bits 0-5 en-passant square, bits 6-9 castling rights.
constexpr int CASTLE_WK = 64;
constexpr int CASTLE_BK = 128;
constexpr int CASTLE_WQ = 256;
constexpr int CASTLE_BQ = 512;
constexpr int CASTLE_ALL = 0x3C0;
constexpr int EP_MASK = 63;
