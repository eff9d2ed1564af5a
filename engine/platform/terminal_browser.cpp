// In a browser or under node the engine's standard error is a stream of
// lines handed to the host, never a terminal.
#include "platform/terminal.h"

bool standardErrorIsTerminal() { return false; }
