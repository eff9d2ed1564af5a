// Which search the engine thinks with: the classic one (the default) or the
// modern one. Read once at the start of each think, so a change made during
// a search takes effect at the next one.
#pragma once

enum SearchMode { SEARCH_CLASSIC = 0, SEARCH_MODERN = 1 };

extern int searchMode;

// "classic" or "modern".
const char* searchModeName(int mode);

// Sets *mode from its name (either case); false, *mode unchanged, for any
// other text.
bool readSearchMode(const char* text, int* mode);
