// The search a review runs with ("--search WORD"), kept in one place: this
// build has the classic search only; a second search is wired in here.
#pragma once

constexpr int SEARCH_CLASSIC = 0;

// The search a --search word names; false for a word that names none this
// build has.
bool readSearchChoice(const char* word, int* search);

// The words readSearchChoice takes, for the message that refuses another
// ("classic").
const char* searchChoiceWords();

// Its name in the Annotator tag ("classic").
const char* searchChoiceName(int search);

// Makes it the search of the positions reviewed from now on.
void useSearchChoice(int search);
