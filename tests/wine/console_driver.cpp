// Console test of the Windows engine: starts ENGINE.exe with a console as its
// standard input (its output goes to a pipe read here) and types into that
// console with WriteConsoleInput, as a person at the keyboard would.
//   usage: console_driver.exe ENGINE.exe
// Checks, in order:
//   1. the first poll of the first search switches off window and mouse input
//      and leaves the other mode bits alone;
//   2. it also drops what was typed ahead, so that keys typed before the
//      search began do not stop it: the think runs to its 2-second limit;
//   3. a single queued console event (the release of the Enter key that
//      ended "go") is no input: a think with a far limit goes on;
//   4. a second event (a focus change) makes it input: the think stops;
//   5. the command loop then reads typed lines, and "quit" ends the engine
//      with status 0.
// Prints what failed and exits 1, or prints "OK" and exits 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
HANDLE consoleInput = nullptr;
HANDLE fromEngine = nullptr;
char output[1 << 16];
size_t outputLength = 0;
int failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::printf("FAIL: %s\n", what);
    failures++;
  }
}

void readAvailable() {
  DWORD available = 0, n = 0;
  while (PeekNamedPipe(fromEngine, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
         outputLength + 1 < sizeof output) {
    const DWORD room = static_cast<DWORD>(sizeof output - 1 - outputLength);
    if (!ReadFile(fromEngine, output + outputLength, available < room ? available : room, &n, nullptr)) break;
    outputLength += n;
    output[outputLength] = 0;
  }
}

// Waits until text appears in the output at or after from; returns the
// offset after it, or 0 on time-out.
size_t waitFor(const char* text, DWORD ms, size_t from = 0) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    readAvailable();
    if (from <= outputLength) {
      const char* at = std::strstr(output + from, text);
      if (at) return static_cast<size_t>(at - output) + std::strlen(text);
    }
    if (GetTickCount64() > end) return 0;
    Sleep(10);
  }
}

INPUT_RECORD keyEvent(wchar_t c, BOOL down) {
  INPUT_RECORD r = {};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = down;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : static_cast<WORD>(VkKeyScanW(c) & 0xFF);
  r.Event.KeyEvent.uChar.UnicodeChar = c;
  return r;
}

// Each character as a key press and release; '\n' is the Enter key.
void type(const char* text) {
  INPUT_RECORD records[512];
  DWORD n = 0;
  for (const char* p = text; *p && n + 2 <= 512; p++) {
    const wchar_t c = *p == '\n' ? L'\r' : static_cast<wchar_t>(*p);
    records[n++] = keyEvent(c, TRUE);
    records[n++] = keyEvent(c, FALSE);
  }
  DWORD written = 0;
  WriteConsoleInputW(consoleInput, records, n, &written);
}

int centisecondsOfSummary(size_t from) {
  const char* at = std::strstr(output + from, "cs: ");
  return at ? std::atoi(at + 4) : -1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FreeConsole();
  if (!AllocConsole()) {
    std::printf("FAIL: no console could be created\n");
    return 1;
  }
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  consoleInput = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
  HANDLE engineOutput = nullptr;
  if (consoleInput == INVALID_HANDLE_VALUE || !CreatePipe(&fromEngine, &engineOutput, &inherit, 0)) return 2;
  SetHandleInformation(fromEngine, HANDLE_FLAG_INHERIT, 0);
  // Window and mouse input on, as a console may have them, to see them go.
  DWORD mode = 0;
  if (!GetConsoleMode(consoleInput, &mode)) {
    std::printf("FAIL: the console has no input buffer (wine's console needs an X display)\n");
    return 1;
  }
  const DWORD modeBefore = mode | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT;
  SetConsoleMode(consoleInput, modeBefore);

  char command[1024];
  std::snprintf(command, sizeof command, "\"%s\"", argv[1]);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = consoleInput;
  start.hStdOutput = engineOutput;
  start.hStdError = engineOutput;
  PROCESS_INFORMATION engine = {};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &engine)) {
    std::printf("FAIL: cannot start %s\n", argv[1]);
    return 1;
  }
  CloseHandle(engineOutput);

  const char* middleGame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";
  char line[256];
  // Type-ahead: "xyz" is still queued when the search starts.
  std::snprintf(line, sizeof line, "st 2\nsd 60\nsetboard %s\ngo\nxyz", middleGame);
  type(line);
  size_t end = waitFor("kibitz", 60000);
  check(end != 0, "the first think ended with a move");
  DWORD modeAfter = 0;
  GetConsoleMode(consoleInput, &modeAfter);
  check(modeAfter == (modeBefore & ~static_cast<DWORD>(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT)),
        "window and mouse input switched off, the other mode bits kept");
  // The summary line may arrive in pieces: wait for its last field.
  const int cs = end && waitFor("knps: ", 60000, end) ? centisecondsOfSummary(end - 6) : -1;
  // Without the flush the first poll would have stopped the think at once;
  // it ends on its own only after half of its 2 seconds.
  check(cs >= 100, "keys typed before the search did not stop it");
  std::printf("first think: %d cs, console mode %#lx -> %#lx\n", cs, static_cast<unsigned long>(modeBefore),
              static_cast<unsigned long>(modeAfter));

  // "xyz" went with the flush: the next line starts afresh. The Enter key
  // that ends "go" is read on its press; its release stays queued, one event.
  std::snprintf(line, sizeof line, "force\nsetboard %s\nst 600\ngo\n", middleGame);
  type(line);
  const size_t thinking = waitFor("\n 4 ", 60000, end);
  check(thinking != 0, "the second think started");
  DWORD queued = 0;
  GetNumberOfConsoleInputEvents(consoleInput, &queued);
  check(queued == 1, "one event (the release of Enter) queued while thinking");
  check(waitFor("move ", 2000, thinking) == 0, "a single queued event does not stop a think");
  // A focus change makes two events: input, which stops the think.
  INPUT_RECORD focus = {};
  focus.EventType = FOCUS_EVENT;
  focus.Event.FocusEvent.bSetFocus = TRUE;
  DWORD written = 0;
  const ULONGLONG sent = GetTickCount64();
  WriteConsoleInputW(consoleInput, &focus, 1, &written);
  const size_t moved = waitFor("move ", 20000, thinking);
  check(moved != 0, "two queued events stop the think");
  std::printf("second think: %lu event(s) queued, stopped %llu ms after the second\n",
              static_cast<unsigned long>(queued), static_cast<unsigned long long>(GetTickCount64() - sent));
  // The command loop reads the next typed line (a focus event is no text).
  type("post\n");
  type("quit\n");
  DWORD status = 99;
  if (WaitForSingleObject(engine.hProcess, 10000) != WAIT_OBJECT_0) {
    check(false, "quit ends the engine");
    TerminateProcess(engine.hProcess, 1);
  } else {
    GetExitCodeProcess(engine.hProcess, &status);
    check(status == 0, "exit status 0 after quit");
  }
  readAvailable();
  check(std::strstr(output, "UNKNOWN COMMAND") == nullptr && std::strstr(output, "Illegal move") == nullptr,
        "every typed line was understood");
  if (failures) {
    std::printf("engine output:\n%s\n", output);
    return 1;
  }
  std::printf("OK\n");
  return 0;
}
