// One game as the PGN reader leaves it: its text as read, its tags, the
// start position, the moves of its main line with their NAGs and comments,
// its result, and the first fault found in it. Variations of the text are
// read over and dropped. One game at a time lives in pgnGame.
#pragma once

#include "annotate/position_text.h"
#include "board/types.h"

// Bounds of one game; a game past them is refused with a clear reason.
constexpr int GAME_TEXT_MAX = 1 << 20;            // bytes of its text as read
constexpr int GAME_PLIES_MAX = HISTORY_SIZE - 1;  // moves of its main line
constexpr int GAME_TAGS_MAX = 64;
constexpr int TAG_TEXT_MAX = 255;                 // characters of a tag name or value
constexpr int GAME_COMMENTS_MAX = 4096;
constexpr int COMMENT_TEXT_MAX = 1 << 20;         // bytes of all its comments
constexpr int MOVE_NAGS_MAX = 4;
constexpr int WORD_MAX = 255;                     // characters of a move or other word
constexpr int VARIATION_DEPTH_MAX = 64;
constexpr int GAME_ERROR_SIZE = 128;

struct GameTag {
  char name[TAG_TEXT_MAX + 1];
  char value[TAG_TEXT_MAX + 1];  // without its quotes and escapes
};

struct GameMove {
  Move move;
  int nagCount;
  int nags[MOVE_NAGS_MAX];  // as read: $N and the marks ! ? !! ?? !? ?! as $1 to $6
};

// A comment of the main line: its text (without braces, or the text after a
// semicolon) and the move it follows, -1 for one before the first move.
struct GameComment {
  int after;
  int offset;
  int length;
};

struct PgnGame {
  int number;      // in its input, from 1
  int firstLine;   // line of its first character
  char text[GAME_TEXT_MAX];  // as read, from its first character
  int textLength;
  GameTag tags[GAME_TAGS_MAX];
  int tagCount;
  char startFen[TAG_TEXT_MAX + 1];  // the FEN tag's, or the start position
  GameMove moves[GAME_PLIES_MAX];
  int moveCount;
  GameComment comments[GAME_COMMENTS_MAX];
  int commentCount;
  char commentText[COMMENT_TEXT_MAX];
  int commentTextLength;
  char result[8];  // "1-0", "0-1", "1/2-1/2", "*", or "" when the text has none
  bool failed;     // the game could not be read: errorLine and error say why
  int errorLine;
  char error[GAME_ERROR_SIZE];
};

extern PgnGame pgnGame;

// The value of the tag named name, or nullptr.
const char* gameTag(const char* name);
