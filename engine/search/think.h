// The engine's think: book move or iterative-deepening search, then the move
// is announced and played.
#pragma once

// Thinks for the side to move within the depth limit and the clock
// (centiseconds), prints "move ..." and plays the move. Returns the game
// move's result code (0 when the game goes on); after an abandoned ponder
// search 1 when the engine is then not to move, else 0.
int thinkAndPlay(int depthLimit, int clock);
