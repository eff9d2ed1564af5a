// The informational command-line switches, answered before start-up.
#pragma once

// With "--help" or "--version" as the first argument: prints the usage text
// or the version on standard output and returns true (the program then exits
// with status 0 without building its tables). Any other command line: false.
bool answerInfoSwitch(int argc, char** argv);
