// Position setup from FEN text.
#pragma once

// Limits of the FEN fields; longer fields are rejected.
constexpr int FEN_PLACEMENT_MAX = 127;
constexpr int FEN_CASTLING_MAX = 15;
constexpr int FEN_EP_MAX = 3;

// Replaces the whole position with the one the text describes and clears the
// key history below the new ply index. Returns 1 on success; on invalid text
// it returns 0 and changes nothing at all. What a new position means for the
// game (the book, its first key) is the caller's business.
int setBoardFromFen(const char* text);
