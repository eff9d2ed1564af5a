// The annotated game as PGN, the one format of the command, the npm package
// and the page: the game's tags (an Annotator tag naming the setting added,
// or replacing one), a comment with the review's summary, each move in SAN
// with the mark of its class ($6 ?!, $2 ?, $4 ??) and the game's other NAGs,
// then a comment that begins with its evaluation, [%eval 0.34] (white's view
// in pawns, #N / #-N a mate in N moves for white / black, #0 / #-0 after
// white / black mates), and holds the game's own comments of the move (their
// [%eval] taken out, [%clk] kept); after each marked move a variation with
// the better line. The game's variations are dropped. Lines of at most 79
// characters.
#pragma once

constexpr int ANNOTATED_TEXT_MAX = 4 << 20;

extern char annotatedText[ANNOTATED_TEXT_MAX];
extern int annotatedLength;

// The text of an evaluation: "0.34", "-1.20", "#3", "#-2", "#0", "#-0", from
// white's view; position is the reviewed position the value belongs to.
void evalText(int position, int value, char* text, int size);

// Writes the annotated pgnGame (reviewed by reviewGame) into annotatedText;
// false when it does not fit.
bool writeAnnotatedGame(const char* annotator);
