// Relay for running the Windows engine under wine from Unix pipes: it starts
// the engine with pipes made by CreatePipe for its standard input and output,
// as a Windows front end does, and copies its own standard input and output
// to them. Wine hands a Unix pipe to a Windows program as a handle that is no
// named pipe, on which the engine could not peek at waiting input.
//   usage: relay.exe ENGINE.exe [arguments...]
// The end of the relay's input closes the engine's input; the relay exits
// with the engine's exit status once the engine's output has ended. Bytes
// pass unchanged both ways. The relay's own failures exit with status 125, an
// exit status the engine never has.
//
// With RELAY_STATUS_FILE set (a Windows path), the relay also writes its exit
// status there, in decimal, before it exits. The wine server kills a process
// with SIGKILL when its Unix side has not gone shortly after its last thread
// ended, which on a loaded machine happens to a process that has already
// exited on the Windows side: its Unix parent then sees a signal instead of
// the status. The file keeps the status for it.
#include <windows.h>

#include <cstdio>

namespace {
constexpr int START_ATTEMPTS = 5;
constexpr DWORD START_RETRY_MS = 200;  // times the attempt

HANDLE openInheritable(HANDLE h) {
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
  return copy;
}

[[noreturn]] void finish(DWORD status) {
  wchar_t path[1024];
  const DWORD n = GetEnvironmentVariableW(L"RELAY_STATUS_FILE", path, 1024);
  if (n > 0 && n < 1024) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      char text[16];
      const int length = std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(status));
      DWORD written = 0;
      WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
      CloseHandle(file);
    }
  }
  // The input thread may still wait on the relay's input: end it with us.
  ExitProcess(status);
}

void fail(const char* what) {
  DWORD written = 0;
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  WriteFile(err, "relay: ", 7, &written, nullptr);
  WriteFile(err, what, static_cast<DWORD>(lstrlenA(what)), &written, nullptr);
  WriteFile(err, "\n", 1, &written, nullptr);
  finish(125);
}

DWORD WINAPI copyInput(void* engineInput) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buf[4096];
  DWORD n = 0, written = 0;
  while (ReadFile(in, buf, sizeof buf, &n, nullptr) && n > 0)
    if (!WriteFile(engineInput, buf, n, &written, nullptr)) break;
  CloseHandle(engineInput);  // the engine reads the end of its input
  return 0;
}

// The command line after the relay's own program name, quoting kept.
wchar_t* engineCommandLine() {
  wchar_t* p = GetCommandLineW();
  if (*p == L'"') {
    p++;
    while (*p && *p != L'"') p++;
    if (*p) p++;
  } else {
    while (*p && *p != L' ' && *p != L'\t') p++;
  }
  while (*p == L' ' || *p == L'\t') p++;
  return p;
}
}  // namespace

int main() {
  // An interrupt is for the engine, which ignores it, not for the relay.
  SetConsoleCtrlHandler(nullptr, TRUE);
  wchar_t* command = engineCommandLine();
  if (!*command) fail("usage: relay.exe ENGINE.exe [arguments...]");
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childIn = nullptr, toChild = nullptr, fromChild = nullptr, childOut = nullptr;
  if (!CreatePipe(&childIn, &toChild, &inherit, 0) || !CreatePipe(&fromChild, &childOut, &inherit, 0))
    fail("cannot make the engine's pipes");
  // The relay's own ends stay out of the engine, or its input would never end.
  SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = childIn;
  start.hStdOutput = childOut;
  start.hStdError = openInheritable(GetStdHandle(STD_ERROR_HANDLE));
  PROCESS_INFORMATION engine = {};
  // On a loaded machine wine now and then fails to start a process that it
  // starts at the next try; a program that is not there fails every time.
  bool started = false;
  DWORD error = 0;
  for (int attempt = 1; attempt <= START_ATTEMPTS && !started; attempt++) {
    started = CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &engine);
    if (!started) {
      error = GetLastError();
      Sleep(START_RETRY_MS * attempt);
    }
  }
  if (!started) {
    char what[64];
    std::snprintf(what, sizeof what, "cannot start the engine (error %lu)", static_cast<unsigned long>(error));
    fail(what);
  }
  CloseHandle(childIn);
  CloseHandle(childOut);
  if (start.hStdError) CloseHandle(start.hStdError);

  CreateThread(nullptr, 0, copyInput, toChild, 0, nullptr);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  char buf[4096];
  DWORD n = 0, written = 0;
  while (ReadFile(fromChild, buf, sizeof buf, &n, nullptr) && n > 0)
    if (!WriteFile(out, buf, n, &written, nullptr)) break;
  WaitForSingleObject(engine.hProcess, INFINITE);
  DWORD status = 125;
  if (!GetExitCodeProcess(engine.hProcess, &status)) fail("no exit status of the engine");
  finish(status);
}
