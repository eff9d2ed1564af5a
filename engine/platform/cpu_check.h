// Start-up check that the processor has the instructions this binary was
// compiled for.
#pragma once

// Returns when the processor can run this build; otherwise prints which
// instruction set is missing on standard error and ends the program.
void requireBuildInstructions();
