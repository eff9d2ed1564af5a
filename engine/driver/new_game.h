// The start of a game, the same for both protocols.
#pragma once

// Loads the opening book (loadNewGameBook), which resets the game to the
// start position. The hash tables keep what earlier games stored.
void startNewGame();

// The book a new game loads: by default from the file chosen now (the working
// folder's, else the installed copy); a fuzzer puts its fixed book here, so
// that no input depends on the folder it runs in.
extern void (*loadNewGameBook)();
