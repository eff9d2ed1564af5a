// The command interpreter: commands are recognised by their leading characters.
#include "driver/commands.h"

#include <cstring>

#include "driver/command_loop.h"

int interpretCommand(const char* line) {
  if (std::strncmp(line, "quit", 4) == 0) return RESULT_QUIT;
  return RESULT_NONE;
}
