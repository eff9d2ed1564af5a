// Shared helpers of the unit tests: position set-up, board comparison and
// running the real engine binary on a scripted standard input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/board_state.h"

// Defined in sanitizer builds, where tests scale their work down.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORVANE_SANITIZED 1
#endif
#endif

// Sets a FEN position and fails the test if it is refused.
void setFen(const char* fen);

bool boardEquals(const BoardState& a, const BoardState& b);

// Bitboard of the named squares, e.g. squares({"e2", "e4"}).
Bitboard squares(std::initializer_list<const char*> names);
int squareOf(const char* name);

// A move in coordinate notation (e2e4, e7e8q), for messages and comparisons.
std::string coordinateText(Move m);

// Calls check(m, colour) for every legal move of the tree depth plies deep
// below the position, before the move is made, and leaves the board as it
// was. Returns the number of moves checked, or -1 at the first move check
// refuses, with the moves leading to it (and it) appended to line.
long checkEveryMove(int colour, int depth, std::string& line, const std::function<bool(Move, int)>& check);

// The same position with ranks flipped and colours swapped, as FEN text.
std::string mirroredFen(const std::string& fen);

struct EngineRun {
  std::string out;
  std::string err;
  int status = -1;   // exit status, or -1 if it did not exit normally
  bool timedOut = false;
};

// Starts the engine binary with the arguments, feeds it input and closes its
// standard input, waits at most timeoutSeconds. workDir "" = a fresh empty
// temporary directory (so no opening book is found).
EngineRun runEngine(const std::string& input, const std::vector<std::string>& args = {},
                    const std::string& workDir = "", int timeoutSeconds = 60);

// While it lives, engines started get the shared library preloaded (before
// the sanitizers' runtime, which is told to allow it); the environment is
// restored after.
struct PreloadedLibrary {
  explicit PreloadedLibrary(const char* library);
  ~PreloadedLibrary();
  PreloadedLibrary(const PreloadedLibrary&) = delete;
  PreloadedLibrary& operator=(const PreloadedLibrary&) = delete;
  std::string savedAsan;
  bool hadAsan;
};

// Lines of a text, line ends removed.
std::vector<std::string> splitLines(const std::string& text);

// An output line without what changes from run to run: the time of an xboard
// thinking line, the time and speed of the summary (kibitz) line and of a UCI
// info line, and the hash fill that a UCI info line gains once the search has
// run a second. What is left is the same for every run of one search.
std::string withoutTimes(const std::string& line);

// The word after the name in a UCI info line ("" when the name is missing).
std::string infoField(const std::string& line, const std::string& name);

// The score of an info line as text: "cp 296", "mate 1".
std::string infoScore(const std::string& line);

// The lines of an engine's output, each withoutTimes, and without the lines
// that only a search slower than a second prints ("info currmove").
std::vector<std::string> untimedLines(const std::string& out);

// Each line of a perft EPD file: FEN and the counts by depth (index 1 = D1).
struct PerftCase {
  std::string fen;
  std::vector<unsigned long long> counts;
};
std::vector<PerftCase> loadPerftFile(const std::string& path);

std::string makeTempDir();

// An engine process driven line by line over pipes, for tests where the
// timing of input matters (input while thinking, pondering).
struct EngineSession {
  int pid = -1;
  int toEngine = -1;
  int fromEngine = -1;
  std::string out;  // everything read from its standard output so far
  std::string statusFile;  // where the relay leaves the exit status under wine
};
// The engine is the one under test (see QUORVANE_ENGINE_COMMAND in
// test_support.cpp); native = true starts the native binary whatever it is.
// True when the engine under test is the Windows build (under wine).
bool windowsEngineUnderTest();
bool startSession(EngineSession& s, const std::vector<std::string>& args = {}, const std::string& workDir = "",
                  bool native = false);
void sendLine(EngineSession& s, const std::string& line);
// Sends each line of a text of lines separated by line ends.
void sendLines(EngineSession& s, const std::string& lines);
// Reads output until it contains text at or after offset from, and on to the
// end of that line; returns the position just after the match, or
// std::string::npos on time-out or exit.
size_t waitForOutput(EngineSession& s, const std::string& text, int timeoutMs, size_t from = 0);
// Closes the engine's input and waits for it to exit; returns its exit status
// (-1 when it had to be killed).
int endSession(EngineSession& s, int timeoutMs = 10000);

