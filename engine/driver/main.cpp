// Program entry: start-up, then the command loop until "quit".
#include "driver/command_loop.h"
#include "driver/startup.h"

int main(int argc, char** argv) {
  startEngine(argc, argv);
  runCommandLoop();
  return 0;
}
