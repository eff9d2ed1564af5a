// Program entry: start-up, then the command loop until "quit"; with the
// first argument "--uci" the UCI loop instead, with "bench" the bench, with
// "annotate" the review of games (which reads its own switches).
// "--threads N" and "--hash MB" may stand anywhere and are taken out first;
// "--elo N" may stand anywhere on the other command lines.
#include <cstring>

#include "annotate/annotate_command.h"
#include "driver/bench.h"
#include "driver/book.h"
#include "driver/command_loop.h"
#include "driver/search_options.h"
#include "driver/startup.h"
#include "uci/uci.h"
#include "driver/usage.h"
#include "search/search_threads.h"

int main(int argc, char** argv) {
  if (!takeSearchSwitches(argc, argv)) return 2;
  if (answerInfoSwitch(argc, argv)) return 0;
  if (argc > 1 && std::strcmp(argv[1], "annotate") == 0) return annotateCommandLine(argc, argv);
  warnUnknownSwitches(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) return benchCommandLine(argc, argv);
  if (!takeLevelSwitch(&argc, argv)) return 2;
  const bool uci = argc > 1 && std::strcmp(argv[1], "--uci") == 0;
  if (uci) bookMessages = 0;  // standard output carries nothing but UCI
  startEngine(argc, argv);
  startSearchThreads(uci);
  if (uci) runUciLoop();
  else runCommandLoop();
  setSearchThreadCount(1);  // the helpers end before the program does
  return 0;
}
