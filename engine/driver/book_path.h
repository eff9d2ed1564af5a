// Where the opening book is read from: quorbook.pgn in the working directory,
// or, when there is none there, the copy installed with the engine.
#pragma once

// The file the installed engine falls back on ("" in a build without one).
extern const char* const installedBookFile;

// local when that file can be opened and read (an empty file counts), else
// installed when it is not empty, else local (which then gives the empty book
// of a missing file).
const char* chooseBookFile(const char* local, const char* installed);

// The book file to load now: chooseBookFile(bookFileName, installedBookFile).
// Asked again at every load, so "new" sees a book put in the folder meanwhile.
const char* openingBookFile();
