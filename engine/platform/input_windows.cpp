// Input probe and line reader on the standard input handle under Windows.
// The handle is classified once, at the first poll: a console is asked how
// many input events are queued, anything else is taken for a pipe and asked
// how many bytes wait in it. Standard input is unbuffered, so every byte not
// yet taken by the reader is still in the pipe or the console for the probe.
#include "platform/input.h"

#include <windows.h>

#include <cstdio>

namespace {
int stdinClassified = 0;
HANDLE stdinHandle = nullptr;
int stdinIsPipe = 0;

// Window-size and mouse events would count as input and stop a think.
constexpr DWORD WINDOW_AND_MOUSE_INPUT = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT;  // 0x18

void classifyStandardInput() {
  stdinClassified = 1;
  stdinHandle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  stdinIsPipe = GetConsoleMode(stdinHandle, &mode) ? 0 : 1;
  if (stdinIsPipe) return;
  // Clearing the two bits takes 0x18 off a mode that has both; a mode with
  // only one of them must not have the other switched on instead.
  SetConsoleMode(stdinHandle, mode & ~WINDOW_AND_MOUSE_INPUT);
  FlushConsoleInputBuffer(stdinHandle);
}
}  // namespace

unsigned inputWaiting() {
  if (!stdinClassified) classifyStandardInput();
  DWORD count = 0;
  if (stdinIsPipe) {
    // A broken or closed pipe counts as input, so that the end of input is
    // read by the command loop instead of letting a think run on.
    if (!PeekNamedPipe(stdinHandle, nullptr, 0, nullptr, &count, nullptr)) return 1;
    return count;
  }
  // A key stroke is two events (down and up); a single event, such as a
  // focus change, is no input.
  if (!GetNumberOfConsoleInputEvents(stdinHandle, &count) || count < 2) return 0;
  return count;
}

int readInputByte() { return std::getc(stdin); }

int readInputLine(char* line, int size) {
  if (std::fgets(line, size, stdin) == nullptr) {
    line[0] = 0;
    return 0;
  }
  return 1;
}
