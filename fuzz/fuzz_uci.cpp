// Fuzz entry of UCI mode, fed whole input streams: the loop's steps run on
// the input as standard input would deliver it, and during a search the
// bytes arrive a few at a time at the search's polls, so that commands,
// half lines and line ends come at every point of a search.
//
// Byte 0 sets the pace: bits 0-2 the polls between arrivals (1 to 8), bits
// 3-7 the bytes per arrival (1 to 32). The rest is the input. The polls come
// every 16 nodes; a search that has polled 16 times or counted 256 nodes
// (quiescence nodes too) is stopped at its next poll as a clock would stop
// it, and after 32 polls in one input every search stops at its first poll;
// a level's wait for a person's time ends at its second poll. The tables are
// of 1 MB and cleared for each input, a bench searches its first position
// at depth 1 on them, and "ucinewgame" loads the fixed book: an input takes
// about a millisecond.
//
// Checked beyond the sanitizers: every output line is a UCI reply of
// printable characters (or a line of the bench, after "bench"); each "go" prints exactly one bestmove, as the last
// line of its step, and nothing else prints one; every bestmove, ponder
// move and principal variation is legal from the position searched (0000
// only without a legal move or at the history's last ply); every "isready",
// in the loop or during a search, is answered by one readyok in the step in
// which its line became whole (a last line without a line end becomes whole
// when the end of input is read); only a search reads past the line of its
// step; the board stays consistent.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "board/board_state.h"
#include "driver/bench.h"
#include "driver/book.h"
#include "driver/move_text.h"
#include "driver/new_game.h"
#include "driver/root_moves.h"
#include "driver/settings.h"
#include "driver/text_chars.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "movegen/movegen.h"
#include "search/hash_tables.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "uci/uci.h"

namespace {
constexpr int FUZZ_POLL_MASK = 0xF;
constexpr int POLLS_PER_SEARCH = 16;
constexpr uint64_t NODES_PER_SEARCH = 256;
constexpr int POLLS_PER_INPUT = 32;
constexpr int CHECK_SLOT = 50;  // move lists of the checks, clear of the search's and perft's

const uint8_t* input = nullptr;
size_t inputSize = 0, taken = 0, arrived = 0;
unsigned pollsBetweenArrivals = 1, bytesPerArrival = 1, pollsSinceArrival = 0;
int searchPolls = 0, inputPolls = 0;
uint64_t nodesAtLastPoll = ~0ull;

// The command word of a line as both UCI parsers find it: the first known
// word, unknown words before it skipped.
const char* commandOf(const char* text, size_t length) {
  static const char* const words[] = {"uci",  "isready", "ucinewgame", "setoption", "position", "go",
                                      "quit", "stop",    "ponderhit",  "debug",     "register", "bench"};
  static char word[32];
  size_t at = 0;
  while (at < length) {
    while (at < length && isBlank(text[at])) at++;
    size_t n = 0;
    while (at < length && !isBlank(text[at])) {
      if (n < sizeof(word) - 1) word[n++] = text[at];
      at++;
    }
    word[n] = 0;
    for (const char* w : words) {
      if (n && std::strcmp(word, w) == 0) return w;
    }
  }
  return "";
}

// Lines are whole as the engine's line assembly sees them: when their line
// end is handed out, and a last line without one when the end of input is
// (its last byte alone does not end it: more of it could still come). The
// lines and the "isready" lines among them are counted; a NUL byte ends a
// line's text.
size_t lineStart = 0;
bool endGiven = false;
int wholeLines = 0, wholeIsreadyLines = 0;

void lineMadeWhole(size_t end) {
  const char* text = reinterpret_cast<const char*>(input + lineStart);
  const void* nul = std::memchr(text, 0, end - lineStart);
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : end - lineStart;
  if (std::strcmp(commandOf(text, length), "isready") == 0) wholeIsreadyLines++;
  wholeLines++;
  lineStart = end + 1;
}

// The input source. In the loop (uciReadLine) every byte is there when it
// is asked for; a search asks waiting() at each poll, and only then do new
// bytes arrive.
int fuzzNextByte() {
  if (taken >= inputSize) {
    if (!endGiven && lineStart < inputSize) lineMadeWhole(inputSize);
    endGiven = true;
    return EOF;
  }
  if (arrived <= taken) arrived = taken + 1;
  if (input[taken] == '\n') lineMadeWhole(taken);
  return input[taken++];
}

unsigned fuzzWaiting() {
  ++searchPolls;
  // A poll with no node searched since the last one is a level's wait for a
  // person's time, which sleeps between its polls: it ends there.
  const uint64_t nodes = totalNodeCount() + totalQnodeCount();
  if (++inputPolls > POLLS_PER_INPUT || searchPolls > POLLS_PER_SEARCH || nodes >= NODES_PER_SEARCH ||
      nodes == nodesAtLastPoll)
    searchAborted = 1;
  nodesAtLastPoll = nodes;
  if (++pollsSinceArrival >= pollsBetweenArrivals) {
    pollsSinceArrival = 0;
    arrived += bytesPerArrival;
    if (arrived > inputSize) arrived = inputSize;
  }
  if (taken >= inputSize) return 1;  // the end of input polls as input
  return static_cast<unsigned>(arrived > taken ? arrived - taken : 0);
}

// The engine's standard output goes to a memory file for the checks.
int outputFd = -1;
size_t outputRead = 0;
char output[1 << 16];

// The output of one step, NUL-terminated (a step prints far less than the
// buffer holds; the rest of a longer one is not checked).
const char* stepOutput() {
  std::fflush(stdout);
  const ssize_t n = pread(outputFd, output, sizeof(output) - 1, static_cast<off_t>(outputRead));
  const size_t got = n > 0 ? static_cast<size_t>(n) : 0;
  outputRead += got;
  output[got] = 0;
  return output;
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The legal move of colour whose coordinate text is word, or 0.
Move legalMoveOfText(const char* word, int colour) {
  generateMoves(checkersOf(board.kingSquare[colour], colour), colour, CHECK_SLOT, true, true);
  for (int i = 0; i < moveListCount[CHECK_SLOT]; i++) {
    char text[MOVE_TEXT_SIZE];
    moveToText(moveLists[CHECK_SLOT][i], text);
    if (std::strcmp(text, word) == 0) return moveLists[CHECK_SLOT][i];
  }
  return 0;
}

// The moves of text (blank-separated coordinate words, up to the line end)
// must be legal one after the other from the board; the board is left as it was.
void checkLegalLine(const char* text, const char* what) {
  Move played[MAX_PLY];
  int count = 0;
  char word[16];
  const char* p = text;
  while (count < MAX_PLY && *p && *p != '\n') {
    int n = 0;
    while (*p == ' ') p++;
    while (*p && *p != ' ' && *p != '\n' && n < 15) word[n++] = *p++;
    word[n] = 0;
    if (n == 0) break;
    const Move m = legalMoveOfText(word, board.sideToMove);
    fuzzCheck(m != 0, what);
    makeMove(m, board.sideToMove);
    board.sideToMove ^= 1;
    played[count++] = m;
  }
  while (count > 0) {
    board.sideToMove ^= 1;
    unmakeMove(played[--count], board.sideToMove);
  }
}

bool hasLegalMove() {
  const int side = board.sideToMove;
  generateMoves(checkersOf(board.kingSquare[side], side), side, CHECK_SLOT, true, true);
  return moveListCount[CHECK_SLOT] > 0;
}

// One output line of a step; returns 1 for a bestmove line and counts readyok.
int checkLine(const char* line, size_t length, UciCommand done, int* readyoks) {
  for (size_t i = 0; i < length; i++) fuzzCheck(isPrintable(static_cast<unsigned char>(line[i])), "unprintable output");
  const auto is = [&](const char* word) { return length == std::strlen(word) && startsWith(line, word); };
  if (is("readyok")) {
    ++*readyoks;
    return 0;
  }
  if (is("uciok") || startsWith(line, "id name ") || startsWith(line, "id author ") ||
      startsWith(line, "option name ") || (startsWith(line, "info string ") && length > 12))
    return 0;
  if (done == UCI_BENCH && (startsWith(line, "Position ") || startsWith(line, "Total time (ms): ") ||
                            startsWith(line, "Nodes searched: ") || startsWith(line, "Nodes/second: ")))
    return 0;
  if (startsWith(line, "info currmove ")) {
    const char* number = std::strstr(line, " currmovenumber ");
    fuzzCheck(number && number < line + length, "currmove line out of form");
    char move[16];
    const size_t n = static_cast<size_t>(number - (line + 14));
    fuzzCheck(n > 0 && n < sizeof(move), "currmove line out of form");
    std::memcpy(move, line + 14, n);
    move[n] = 0;
    checkLegalLine(move, "illegal current move");
    return 0;
  }
  if (startsWith(line, "info depth ")) {
    const char* pv = std::strstr(line, " pv ");
    fuzzCheck(pv && pv < line + length && std::strstr(line, " score ") && std::strstr(line, " nodes "),
              "info line out of form");
    checkLegalLine(pv + 4, "illegal move in a principal variation");
    return 0;
  }
  fuzzCheck(startsWith(line, "bestmove "), "output that is no UCI reply");
  if (is("bestmove 0000")) {
    fuzzCheck(!hasLegalMove() || !gameHasRoom(board.moveClock), "bestmove 0000 with a legal move to play");
    return 1;
  }
  // "bestmove B" or "bestmove B ponder P": both legal in turn.
  char moves[64];
  const size_t n = length - 9 < sizeof(moves) - 1 ? length - 9 : sizeof(moves) - 1;
  std::memcpy(moves, line + 9, n);
  moves[n] = 0;
  char* ponder = std::strstr(moves, " ponder ");
  if (ponder) std::memmove(ponder + 1, ponder + 8, std::strlen(ponder + 8) + 1);
  const char* blank = std::strchr(moves, ' ');
  fuzzCheck(blank == nullptr || (ponder && !std::strchr(blank + 1, ' ')), "bestmove out of form");
  checkLegalLine(moves, "illegal bestmove or ponder move");
  return 1;
}

// linesBefore, isreadyBefore: the whole lines, and "isready" lines, before
// the step.
void checkStep(UciCommand done, int linesBefore, int isreadyBefore) {
  const char* out = stepOutput();
  int bestmoves = 0, readyoks = 0;
  bool bestmoveLast = false;
  for (const char* line = out; *line;) {
    const char* end = std::strchr(line, '\n');
    fuzzCheck(end != nullptr, "output line without its line end");
    const int best = checkLine(line, static_cast<size_t>(end - line), done, &readyoks);
    bestmoves += best;
    bestmoveLast = best != 0;
    line = end + 1;
  }
  fuzzCheck(bestmoves == (done == UCI_GO ? 1 : 0), "not one bestmove per go");
  fuzzCheck(bestmoves == 0 || bestmoveLast, "output after the bestmove");
  // Only a search reads on past the step's own line, and each "isready" made
  // whole in the step is answered in it: the step's own line by the loop,
  // the others by the search.
  fuzzCheck(done == UCI_GO || wholeLines - linesBefore <= 1, "a line read past the step's own");
  fuzzCheck(readyoks == wholeIsreadyLines - isreadyBefore, "not one readyok per isready");
  checkBoardConsistent();
}
}  // namespace

int fuzzUciInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  pollsBetweenArrivals = 1 + (data[0] & 7);
  bytesPerArrival = 1 + (data[0] >> 3);
  input = data + 1;
  inputSize = size - 1;
  taken = arrived = 0;
  lineStart = 0;
  endGiven = false;
  wholeLines = wholeIsreadyLines = 0;
  pollsSinceArrival = 0;
  inputPolls = 0;

  if (outputFd < 0) outputFd = memfd_create("fuzz-uci-output", 0);
  fuzzCheck(outputFd >= 0, "no memory file for the output");
  std::fflush(stdout);
  const int savedStdout = dup(1);
  // A fresh memory file each input: emptied, and written from its start.
  if (ftruncate(outputFd, 0) != 0 || lseek(outputFd, 0, SEEK_SET) != 0) fuzzFailure("memory file not reset");
  outputRead = 0;
  dup2(outputFd, 1);

  const UciInputSource savedSource = uciInputSource;
  void (*const savedBookLoad)() = loadNewGameBook;
  uciInputSource = {fuzzWaiting, fuzzNextByte};
  uciPollMaskCap = FUZZ_POLL_MASK;
  uciOwnBook = 1;
  uciPonderOption = 0;
  uciMoveOverhead = MOVE_OVERHEAD_DEFAULT;
  uciMultiPv = 1;
  uciAnalyseMode = 0;
  // A bench as it comes would take seconds: one position at depth 1, on the
  // small tables.
  uciBenchDepthCap = 1;
  benchPositionLimit = 1;
  benchHashMegabytes = FUZZ_HASH_MB;
  loadNewGameBook = loadFixedBook;  // "ucinewgame" too
  strengthLimited = 0;
  setLevelElo(LEVEL_DEFAULT_ELO);
  useFuzzTables();
  bookMessages = 0;
  loadFixedBook();
  startUciMode();

  for (;;) {
    const int linesBefore = wholeLines, isreadyBefore = wholeIsreadyLines;
    searchPolls = 0;
    nodesAtLastPoll = ~0ull;
    const UciCommand done = uciStep();
    checkStep(done, linesBefore, isreadyBefore);
    if (done == UCI_INPUT_END || uciQuitRequested) break;
  }

  std::fflush(stdout);
  dup2(savedStdout, 1);
  close(savedStdout);
  uciInputSource = savedSource;
  uciPollMaskCap = 0xFFFF;
  uciBenchDepthCap = MAX_PLY - 1;
  benchHashMegabytes = DEFAULT_HASH_MB;
  benchPositionLimit = BENCH_POSITION_COUNT;
  loadNewGameBook = savedBookLoad;
  bookMessages = 1;
  return 0;
}
