// Whether standard error is a terminal: the annotate command draws its
// progress bar there only then, and writes plain progress lines otherwise.
#pragma once

bool standardErrorIsTerminal();
