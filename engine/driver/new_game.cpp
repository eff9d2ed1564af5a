// The start of a game: at start-up, on "new" and on "ucinewgame".
#include "driver/new_game.h"

#include "driver/book.h"
#include "driver/book_path.h"

namespace {
void loadChosenBook() { loadOpeningBook(openingBookFile()); }
}  // namespace

void (*loadNewGameBook)() = loadChosenBook;

void startNewGame() { loadNewGameBook(); }
