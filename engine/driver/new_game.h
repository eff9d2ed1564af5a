// The start of a game, the same for both protocols.
#pragma once

// Loads the opening book from the file chosen now (the working folder's, else
// the installed copy), which resets the game to the start position. The hash
// tables keep what earlier games stored.
void startNewGame();
