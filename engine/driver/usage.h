// The informational command-line switches, answered before start-up, and the
// word about a switch the program does not know.
#pragma once

// With "--help" or "--version" as the first argument: prints the usage text
// or the version on standard output and returns true (the program then exits
// with status 0 without building its tables). Any other command line: false.
bool answerInfoSwitch(int argc, char** argv);

// Says on standard error, for each argument that begins with "--" and is none
// of the program's switches, "quorvane: unknown option --bogus (see --help)".
// The program goes on as before: other arguments stay ignored.
void warnUnknownSwitches(int argc, char** argv);
