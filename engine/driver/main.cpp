// Program entry: start-up, then the command loop until "quit"; with the
// first argument "--uci" the UCI loop instead.
#include <cstring>

#include "driver/command_loop.h"
#include "driver/startup.h"
#include "driver/uci.h"

int main(int argc, char** argv) {
  startEngine(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--uci") == 0) runUciLoop();
  else runCommandLoop();
  return 0;
}
