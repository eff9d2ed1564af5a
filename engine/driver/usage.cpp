// "--help", "--version" and the word about an unknown switch: the habits of
// command-line programs, reached only through words that the engine's own
// command line never uses.
#include "driver/usage.h"

#include <cstdio>
#include <cstring>

#include "annotate/annotate_command.h"
#include "driver/book_path.h"
#include "driver/settings.h"
#include "driver/version.h"
#include "search/hash_tables.h"
#include "search/search_threads.h"
#include "search/strength.h"

namespace {
// Nearly the whole text is one format string, so the arguments after it must keep the order of its
// conversions: seven %d (the move time, the thread limit, three hash sizes, two Elo bounds), then
// %s for the book. A new number in the text needs its argument at the same place in that list, and
// a literal percent sign has to be doubled.
void printUsage() {
  std::printf(
      "Usage: quorvane [-sd [DEPTH [FEN]]] [--threads N] [--hash MB] [--search MODE] [--elo N]\n"
      "       quorvane --uci [--threads N] [--hash MB] [--search MODE] [--elo N]\n"
      "       quorvane [--search MODE] bench [DEPTH]\n"
      "       quorvane annotate [--movetime MS | --depth N] [--search MODE] [--json]\n"
      "                [--threads N] [--hash MB] [FILE.pgn ...]\n"
      "       quorvane --help | --version\n"
      "\n"
      "A chess engine for front ends such as xboard. It reads xboard protocol\n"
      "commands and moves (e2e4, e7e8q, Nf3, exd5, O-O) from standard input and\n"
      "answers on standard output.\n"
      "\n"
      "  -sd [DEPTH [FEN]]  unlimited clock and search depth DEPTH; with FEN, start\n"
      "                     from that position and wait for \"go\"\n"
      "  --uci              speak the UCI protocol instead of xboard\n"
      "  bench [DEPTH]      search the bench positions to DEPTH (default 10, 13 with\n"
      "                     --search modern) with one thread and the default hash,\n"
      "                     print the node total and the speed, and exit\n"
      "  annotate [FILE.pgn ...]\n"
      "                     review every game of the files (standard input without\n"
      "                     one) and write each as annotated PGN: evaluations,\n"
      "                     ?! ? ?? marks with the better lines; the games' own\n"
      "                     variations are dropped. Progress and unreadable games\n"
      "                     go to standard error; exit status 1 when a game could\n"
      "                     not be read\n"
      "  --movetime MS      annotate: search each position MS milliseconds (default\n"
      "                     %d)\n"
      "  --depth N          annotate: search each position to depth N instead\n"
      "  --json             annotate: a line of JSON per game instead of PGN\n"
      "  --threads N        search with N threads (1 to %d, default 1)\n"
      "  --hash MB          hash tables of MB megabytes together (%d to %d,\n"
      "                     default %d)\n"
      "  --search MODE      think with the classic search (the default) or the\n"
      "                     modern one; in UCI mode the Threads, Hash and Search\n"
      "                     options start from these values\n"
      "  --elo N            play at a level of about N Elo (%d to %d) instead of\n"
      "                     full strength\n"
      "  --help             print this text and exit\n"
      "  --version          print the version and exit\n"
      "\n"
      "Opening book: %s in the working directory",
      ANNOTATE_DEFAULT_MOVETIME_MS, MAX_SEARCH_THREADS, MIN_HASH_MB, MAX_HASH_MB, DEFAULT_HASH_MB, LEVEL_MIN_ELO, TOP_LEVEL_ELO, bookFileName);
  // The text above stops without a full stop so that this clause can continue its last sentence;
  // with an empty path the clause drops out and the next call closes the sentence either way.
  if (installedBookFile[0]) std::printf(", else the installed book %s", installedBookFile);
  std::printf(".\nSee quorvane(6) for the commands.\n");
}
}  // namespace

// Looks at argv[1] alone, so "--uci --help" returns false here, and warnUnknownSwitches passes
// over that "--help" as a known word.
bool answerInfoSwitch(int argc, char** argv) {
  // With no argument argv[1] is the null pointer that ends argv, which strcmp must not be given.
  if (argc < 2) return false;
  if (std::strcmp(argv[1], "--help") == 0) {
    printUsage();
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", engineName, engineVersion);
    return true;
  }
  return false;
}

// Checks spelling only, not position or values. A new switch that begins with two dashes has to
// join this list, or it is reported even where other code acts on it.
void warnUnknownSwitches(int argc, char** argv) {
  // A typo such as "--thread 4" would otherwise go unnoticed.
  static const char* const known[] = {"--uci", "--threads", "--hash", "--search", "--elo", "--help", "--version"};
  for (int i = 1; i < argc; i++) {
    // Single-dash words such as "-sd", the "-" fields of a FEN, plain numbers and file names are
    // passed over here.
    if (std::strncmp(argv[i], "--", 2) != 0) continue;
    bool isKnown = false;
    // The whole word must match, case included: "--threads" is known, while "--thread" and
    // "--threads=4" are reported.
    for (const char* word : known) isKnown |= std::strcmp(argv[i], word) == 0;
    // Standard output carries the protocol's replies, so the warning stays out of what a front end
    // reads there.
    if (!isKnown) std::fprintf(stderr, "quorvane: unknown option %s (see --help)\n", argv[i]);
  }
}
