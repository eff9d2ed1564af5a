// Terminal query of the C runtime's standard error (a console).
#include "platform/terminal.h"

#include <io.h>

#include <cstdio>

bool standardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
