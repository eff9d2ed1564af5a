// UCI mode ("quorvane --uci"): the same engine behind the UCI protocol. The
// loop reads commands, "position" sets up the game, "go" runs the search of
// xboard mode under limits mapped onto its time budget.
#pragma once

#include "board/types.h"
#include "search/root_lines.h"
#include "uci/uci_input.h"

// Options: the opening book (quorbook.pgn, as in xboard mode) on or off; the
// front end's pondering setting, stored (the front end itself says "go
// ponder"); the milliseconds kept back from every clock and move time for
// the front end's and the pipes' delays.
extern int uciOwnBook;
extern int uciPonderOption;
extern int uciMoveOverhead;
// Lines per iteration (MultiPV, 1..MAX_ROOT_LINES) and analysis mode, in
// which the book is not used.
extern int uciMultiPv;
extern int uciAnalyseMode;
constexpr int MOVE_OVERHEAD_DEFAULT = 20;
constexpr int MOVE_OVERHEAD_MAX = 5000;

// The depth of the "bench" command is cut to this (a fuzzer keeps it small).
extern int uciBenchDepthCap;

// Set by "quit" or end of input, also when they arrive during a search.
extern int uciQuitRequested;
// A command that arrived during a search and waits for the loop (empty: none).
extern UciLine uciPendingLine;

// What one step of the loop carried out.
enum UciCommand {
  UCI_INPUT_END,  // end of input or "quit": the loop is over
  UCI_NOTHING,    // an empty line, or an unknown one
  UCI_UCI,
  UCI_ISREADY,
  UCI_NEWGAME,
  UCI_SETOPTION,
  UCI_POSITION,
  UCI_GO,
  UCI_BENCH,
  UCI_IGNORED,  // stop, ponderhit, debug, register: nothing to act on
};

// The loop's set-up: the search reports and listens the UCI way, the book
// is the one loaded at start-up, no line or position is remembered.
void startUciMode();

// One pass of the loop: the waiting command, else the next input line.
UciCommand uciStep();

// Runs the UCI loop until "quit" or end of input.
void runUciLoop();

// "setoption name N value V" with the text after "setoption".
void uciSetOption(const char* args);

// "position startpos|fen F [moves ...]" with the text after "position";
// cut when the line was too long to be read whole.
void uciPosition(const char* args, bool cut);

// Takes the book as just loaded as the one every "position startpos" starts
// from, and forgets the last position (after start-up and "ucinewgame").
void uciKeepLoadedBook();

// Forgets the last position, so that the next "position" sets the game up
// again in full (after the book option changed).
void uciForgetPosition();

// The limits of one "go" command.
struct GoLimits {
  int time[2] = {0, 0};
  int increment[2] = {0, 0};
  bool clockGiven[2] = {false, false};
  int movesToGo = 0;
  int moveTime = 0;  // 0: not given
  int depth = 0;     // 0: not given
  int nodes = 0;     // 0: not given
  bool infinite = false;
  bool ponder = false;
  // The words after "searchmoves", up to the next keyword.
  int searchMoveCount = 0;
  char searchMoves[MAX_MOVES][32];
  bool searchMovesCut = false;  // more words than the list holds
};

// Reads the words after "go". A depth, node count or move time below 1 asks
// for the smallest search: depth 1 (and no move time or node limit).
GoLimits parseGo(const char* args);

// Sets softTimeLimit and hardTimeLimit for side from the limits; returns the
// depth limit (1..63).
int setGoLimits(const GoLimits& g, int side);

// The widest poll interval of a UCI search, as a mask of node-count bits
// (65,535 by default); a fuzzer narrows it so that input comes during its
// short searches.
extern int uciPollMaskCap;

// "go ..." with the text after "go": searches and prints "bestmove".
void uciGo(const char* args);

// The poll hook of a search in UCI mode: the node limit, then the input.
void uciSearchInput();

// Takes the input waiting during a search without blocking and acts on a
// line once it is whole (uci_search_input.cpp).
void readSearchInput();

// A whole line that arrived during a search, or while a ponder or infinite
// search waits for its release. Returns 1 when the search is to end.
int uciSearchCommand(const UciLine& line);

// Marks the running search as a ponder ("go ponder", until "ponderhit") or
// infinite search ("go infinite", until "stop"); clears both marks.
void startSearchInput(bool ponder, bool infinite);
void endSearchInput();

// Whether stop, quit, end of input or a command for the loop ended the
// search since startSearchInput.
bool uciSearchEnded();

// Waits for the release of a ponder or infinite search whose deepening is
// over: "bestmove" comes only after "ponderhit" or "stop".
void waitForSearchRelease();

// The per-iteration "info depth ..." lines (one per root line), in place of
// xboard's thinking line.
void printUciInfoLine(int elapsedMs);

// The legal moves among the "searchmoves" words of g, each once, into set;
// the others are named in an info string and ignored. No legal move at all
// leaves the root unrestricted. Overwrites the ply-0 move list.
void readSearchMoves(GoLimits& g, int side, RootMoveSet& set);

// Reports of the root move being searched ("info currmove"): on from the
// start of a search (after startThinkClock) until it ends. Past the first
// second of the search, at most four a second; the poll reports a move
// whose start was passed over.
void startCurrentMoveReports();
void stopCurrentMoveReports();
void reportCurrentMove();

// Searches that run this long report the root move and the hash fill.
constexpr int64_t REPORT_AFTER_MS = 1000;
