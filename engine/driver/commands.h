// The command interpreter of the xboard protocol subset.
#pragma once

// Recognises and carries out one input line (line end included). Returns 0
// when handled, -2 "quit", -3 "new", -4 "remove", -1 when it is no command.
int interpretCommand(const char* line);
