// UCI mode's input: whole lines assembled from standard input, blocking in
// the command loop and without blocking during a search, so that a line
// that arrives in pieces never holds a search up.
#pragma once

// UCI sends whole games on one line ("position startpos moves ..."): room
// for the longest game the history arrays hold, with its line end and NUL.
constexpr int UCI_LINE_SIZE = 8192;
// Lines of up to this many characters are read whole.
constexpr int UCI_LINE_MAX = UCI_LINE_SIZE - 2;

struct UciLine {
  char text[UCI_LINE_SIZE];  // without its line end; a NUL byte in the input ends the text early
  bool cut = false;          // longer than UCI_LINE_MAX: text holds its first whole words
};

// Where the bytes come from: standard input, or a test's or fuzzer's
// script. waiting() is a count of bytes that can be taken without blocking
// (a closed input counts as waiting); nextByte() gives EOF at its end.
struct UciInputSource {
  unsigned (*waiting)();
  int (*nextByte)();
};
extern UciInputSource uciInputSource;

// Forgets a half-read line and an input end seen (the start of the mode).
void resetUciInput();

// Waits for a whole line. 0 at the end of input; a last line without a line
// end still counts as a line.
int uciReadLine(UciLine* line);

// Takes the bytes that are waiting, up to the end of one line, and never
// blocks: 1 when a line is whole, 0 when it is not (what has arrived is
// kept for the next call or for uciReadLine), -1 at the end of input.
int uciPollLine(UciLine* line);

// Copies the next blank-separated word of text into word (cut to size - 1
// characters) and returns the text after it; nullptr when no word is left.
const char* nextWord(const char* text, char* word, int size);

// Input text as an info string may echo it: at most max characters of text
// (out holds max + 1), blanks at either end dropped, a tab shown as a blank
// and any other byte that is not printable ASCII as '?', so that no line end
// or control byte from the input reaches the front end.
void shownText(const char* text, int max, char* out);
