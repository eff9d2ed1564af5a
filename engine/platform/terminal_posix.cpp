// Terminal query on descriptor 2.
#include "platform/terminal.h"

#include <unistd.h>

bool standardErrorIsTerminal() { return isatty(2) == 1; }
