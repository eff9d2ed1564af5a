// The start of a game: at start-up, on "new" and on "ucinewgame".
#include "driver/new_game.h"

#include "driver/book.h"
#include "driver/book_path.h"

void startNewGame() { loadOpeningBook(openingBookFile()); }
