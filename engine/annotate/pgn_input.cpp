// Byte-wise reading of PGN input with a little give-back and line counting.
#include "annotate/pgn_input.h"

#include "platform/input.h"

namespace {
int rawByte(PgnInput& in) {
  if (in.file) return std::getc(in.file);
  if (in.text) return in.position < in.length ? static_cast<unsigned char>(in.text[in.position]) : EOF;
  return readInputByte();
}

int sourceByte(PgnInput& in) {
  if (in.pushedCount > 0) return in.pushed[--in.pushedCount];
  const int c = rawByte(in);
  if (c != EOF) in.position++;
  return c;
}
}  // namespace

int takeByte(PgnInput& in) {
  int c = sourceByte(in);
  if (c == 0xEF && in.position == 1) {
    const int b = sourceByte(in);
    const int f = b == 0xBB ? sourceByte(in) : EOF;
    if (b == 0xBB && f == 0xBF) {
      c = sourceByte(in);
    } else {
      // Not a byte-order mark: the bytes stay what they are.
      if (f != EOF) in.pushed[in.pushedCount++] = f;
      if (b != EOF) in.pushed[in.pushedCount++] = b;
    }
  }
  if (c == EOF) return EOF;
  in.wasAtLineStart = in.atLineStart;
  in.atLineStart = c == '\n';
  if (c == '\n') in.line++;
  return c;
}

void giveBack(PgnInput& in, int c) {
  if (c == EOF || in.pushedCount == 4) return;
  in.pushed[in.pushedCount++] = c;
  in.atLineStart = in.wasAtLineStart;
  if (c == '\n') in.line--;
}
