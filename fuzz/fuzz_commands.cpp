// Fuzz entry of the command interpreter, fed whole input streams: each line
// goes through the command loop's steps as the loop takes them (the
// engine's think when it is on move, the input step, then "new" and
// "remove"), from the state the program has after start-up.
//
// Kept fast and reproducible: search and perft depths are capped (at 2 for
// the first few deep steps of an input, at 1 after them, also a depth given
// after "perft" or "divide"), a think stops at a poll (every 16 nodes) once
// it has counted 256 nodes, quiescence nodes too, and once the input's
// thinks have counted 512 each stops at its first node; the tables are of
// 1 MB, standard input is never looked at, pondering stays off (a ponder
// search would read standard input), and "new" loads a fixed book from
// memory instead of the working directory's file.
#include <cstring>

#include "board/board_state.h"
#include "driver/command_loop.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "driver/text_chars.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "search/think.h"

namespace {
constexpr int DEEP_DEPTH = 2;
constexpr int SHALLOW_DEPTH = 1;
constexpr int DEEP_STEPS = 8;        // perft, divide and thinks per input at DEEP_DEPTH
constexpr int LINE_MAX = LINE_BUF - 2;  // the loop's reader takes 254 characters at a time
constexpr int FUZZ_POLL_MASK = 0xF;
constexpr uint64_t NODES_PER_THINK = 256;
constexpr uint64_t NODES_PER_INPUT = 512;

int deepStepsLeft = 0;
uint64_t nodesLeft = 0;

void capDepth() {
  const int cap = deepStepsLeft > 0 ? DEEP_DEPTH : SHALLOW_DEPTH;
  if (maxDepth > cap) maxDepth = cap;
}

// The settings at program start that the commands change.
void resetDriverSettings() {
  engineClock = 30000;
  levelBaseMinutes = 5;
  postThinking = 1;
  ponderEnabled = 0;
  pondering = 0;
  ponderMove = 0;
  levelMoves = 0;
  levelIncrement = 0;
  fixedMoveTime = 0;
  pendingLine[0] = 0;
}

bool isDeepCommand(const char* line) { return std::strncmp(line, "perft", 5) == 0 || std::strncmp(line, "divid", 5) == 0; }

// The loop's think step. Its result only matters to the pondering
// condition, and pondering stays off.
void thinkStep() {
  if (engineSide != board.sideToMove || !gameHasRoom(board.moveClock)) return;
  capDepth();
  deepStepsLeft--;
  // The node limit is looked at in the search's polls (with the clock, which
  // only a short "time", "level" or "st" of the input brings near). Once the
  // input's nodes are spent a think stops at its first node and plays the
  // first legal move.
  const int savedMask = pollIntervalMask, savedPoll = inputPollEnabled;
  thinkNodeLimit = nodesLeft == 0 ? 1 : nodesLeft < NODES_PER_THINK ? nodesLeft : NODES_PER_THINK;
  pollIntervalMask = nodesLeft == 0 ? 0 : FUZZ_POLL_MASK;
  inputPollEnabled = 0;
  thinkAndPlay(maxDepth, engineClock);
  const uint64_t counted = nodeCount + qnodeCount;
  nodesLeft -= counted < nodesLeft ? counted : nodesLeft;
  thinkNodeLimit = 0;
  pollIntervalMask = savedMask;
  inputPollEnabled = savedPoll;
  checkBoardConsistent();
}

// "perft 9" names its own depth, past the search depth's cap: a deep command
// whose text goes on after its word is cut to the word and the cap, which
// still reaches the reading of a number.
void copyDeepCommand(const char* line, int cap) {
  size_t word = 0;
  while (line[word] && !isBlank(line[word]) && word + 4 < LINE_BUF) word++;
  size_t rest = word;
  while (isBlank(line[rest])) rest++;
  if (line[rest] == '\0') {
    std::memcpy(pendingLine, line, std::strlen(line) + 1);
    return;
  }
  std::memcpy(pendingLine, line, word);
  pendingLine[word] = ' ';
  pendingLine[word + 1] = static_cast<char>('0' + cap);
  pendingLine[word + 2] = '\n';
  pendingLine[word + 3] = '\0';
}

// The loop's input step and dispatch for one line; false after "quit".
bool lineStep(const char* line) {
  const bool deep = isDeepCommand(line);
  if (deep) deepStepsLeft--;
  capDepth();
  if (deep) copyDeepCommand(line, deepStepsLeft > 0 ? DEEP_DEPTH : SHALLOW_DEPTH);
  else std::memcpy(pendingLine, line, std::strlen(line) + 1);
  const int result = processInputLine(board.sideToMove);
  ponderEnabled = 0;
  capDepth();
  if (result > 0) {
    engineSide = -1;
  } else if (result == RESULT_QUIT) {
    return false;
  } else if (result == RESULT_NEW) {
    loadFixedBook();
    capDepth();
  } else if (result == RESULT_REMOVE) {
    takeBackLastMove();
    takeBackLastMove();
  }
  checkBoardConsistent();
  return true;
}
}  // namespace

int fuzzCommandsInput(const uint8_t* data, size_t size) {
  resetDriverSettings();
  useFuzzTables();
  loadFixedBook();
  deepStepsLeft = DEEP_STEPS;
  nodesLeft = NODES_PER_INPUT;
  capDepth();

  char line[LINE_BUF];
  size_t at = 0;
  while (at < size) {
    // One line as the loop's reader delivers it: up to the line end (kept)
    // or 254 characters. A NUL ends the text early, as it would for fgets'
    // caller; a line that starts with one reads as empty and is skipped,
    // since an empty pending line would make the loop read standard input.
    int length = 0;
    while (at < size && length < LINE_MAX) {
      const char c = static_cast<char>(data[at++]);
      line[length++] = c;
      if (c == '\n') break;
    }
    line[length] = 0;

    thinkStep();
    if (line[0] == 0) continue;
    if (!lineStep(line)) return 0;
  }
  thinkStep();
  return 0;
}
