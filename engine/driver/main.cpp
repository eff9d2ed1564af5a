// Program entry: start-up, then the command loop until "quit".
#include "driver/command_loop.h"
#include "driver/startup.h"
#include "driver/usage.h"

int main(int argc, char** argv) {
  if (answerInfoSwitch(argc, argv)) return 0;
  startEngine(argc, argv);
  runCommandLoop();
  return 0;
}
