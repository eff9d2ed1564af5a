// Choice of the opening-book file. The data folder of an installed engine is
// fixed when the build is configured (QUORVANE_BOOK_DIR, an absolute path);
// a build without it reads only the working directory's book.
#include "driver/book_path.h"

#include <cstdio>

#include "driver/settings.h"

#ifdef QUORVANE_BOOK_DIR
const char* const installedBookFile = QUORVANE_BOOK_DIR "/quorbook.pgn";
#else
const char* const installedBookFile = "";
#endif

const char* chooseBookFile(const char* local, const char* installed) {
  if (FILE* file = std::fopen(local, "r")) {
    // A folder of that name opens too but cannot be read: it is no book.
    const bool readable = std::getc(file) != EOF || !std::ferror(file);
    std::fclose(file);
    if (readable) return local;
  }
  return installed[0] ? installed : local;
}

const char* openingBookFile() { return chooseBookFile(bookFileName, installedBookFile); }
