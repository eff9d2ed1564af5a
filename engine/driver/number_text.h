// Reading decimal numbers from command text.
#pragma once

// Reads an optionally signed decimal integer the way "%d" does (leading
// blanks skipped, reading stops at the first non-digit), saturating at the
// int range instead of overflowing. Stores it and returns the position after
// it; returns nullptr and leaves *value alone when no number starts there.
const char* readDecimal(const char* text, int* value);

// The text starting offset characters into line, or nullptr when the line is
// shorter than that (so that a fixed offset never points past its end).
const char* textAtOffset(const char* line, int offset);
