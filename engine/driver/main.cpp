// Program entry: start-up, then the command loop until "quit"; with the
// first argument "--uci" the UCI loop instead, with "bench" the bench.
#include <cstring>

#include "driver/bench.h"
#include "driver/book.h"
#include "driver/command_loop.h"
#include "driver/startup.h"
#include "uci/uci.h"
#include "driver/usage.h"

int main(int argc, char** argv) {
  if (answerInfoSwitch(argc, argv)) return 0;
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) return benchCommandLine(argc, argv);
  const bool uci = argc > 1 && std::strcmp(argv[1], "--uci") == 0;
  if (uci) bookMessages = 0;  // standard output carries nothing but UCI
  startEngine(argc, argv);
  if (uci) runUciLoop();
  else runCommandLoop();
  return 0;
}
