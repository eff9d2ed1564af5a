// UCI mode's line assembly. The bytes of a line are gathered as they arrive;
// a line longer than the buffer keeps its first whole words and is marked
// as cut, the rest of it up to the line end is skipped.
#include "uci/uci_input.h"

#include <cstdio>
#include <cstring>

#include "driver/text_chars.h"
#include "platform/input.h"

namespace {
unsigned standardInputWaiting() { return inputWaiting(); }
// Standard input is unbuffered: a byte taken here is the next one in the
// pipe, and what inputWaiting() counts is still there.
int standardInputByte() { return readInputByte(); }

char partial[UCI_LINE_SIZE];
int partialLength = 0;
bool partialCut = false;
bool cutInWord = false;  // the first byte past the buffer continued a word
bool inputEnded = false;

void finishLine(UciLine* line) {
  int n = partialLength;
  if (cutInWord) {
    while (n > 0 && !isBlank(partial[n - 1])) n--;
  }
  std::memcpy(line->text, partial, static_cast<size_t>(n));
  line->text[n] = 0;
  line->cut = partialCut;
  partialLength = 0;
  partialCut = cutInWord = false;
}

// Adds one byte to the line; true when it ends the line.
bool addByte(int c) {
  if (c == '\n') return true;
  if (partialLength < UCI_LINE_MAX) {
    partial[partialLength++] = static_cast<char>(c);
  } else if (!partialCut) {
    partialCut = true;
    cutInWord = !isBlank(c);
  }
  return false;
}

// The end of input: a half line is the last line, then nothing is left.
int endOfInput(UciLine* line) {
  inputEnded = true;
  if (partialLength > 0 || partialCut) {
    finishLine(line);
    return 1;
  }
  line->text[0] = 0;
  line->cut = false;
  return 0;
}
}  // namespace

UciInputSource uciInputSource = {standardInputWaiting, standardInputByte};

void resetUciInput() {
  partialLength = 0;
  partialCut = cutInWord = false;
  inputEnded = false;
}

int uciReadLine(UciLine* line) {
  for (;;) {
    const int c = inputEnded ? EOF : uciInputSource.nextByte();
    if (c == EOF) return endOfInput(line);
    if (addByte(c)) {
      finishLine(line);
      return 1;
    }
  }
}

int uciPollLine(UciLine* line) {
  for (unsigned n = inputEnded ? 1 : uciInputSource.waiting(); n > 0; n--) {
    const int c = inputEnded ? EOF : uciInputSource.nextByte();
    if (c == EOF) return endOfInput(line) ? 1 : -1;
    if (addByte(c)) {
      finishLine(line);
      return 1;
    }
  }
  return 0;
}

const char* nextWord(const char* text, char* word, int size) {
  while (isBlank(*text)) text++;
  if (*text == 0) return nullptr;
  int n = 0;
  for (; *text && !isBlank(*text); text++) {
    if (n < size - 1) word[n++] = *text;
  }
  word[n] = 0;
  return text;
}

void shownText(const char* text, int max, char* out) {
  while (isBlank(*text)) text++;
  int n = 0;
  for (; text[n] && n < max; n++) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    out[n] = c == '\t' ? ' ' : isPrintable(c) ? static_cast<char>(c) : '?';
  }
  while (n > 0 && isBlank(text[n - 1])) n--;
  out[n] = 0;
}
