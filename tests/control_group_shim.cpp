// Preloaded into the engine by a test: the control groups of a container with
// a memory limit of 64 MB, whatever this machine has, so that refusing hash
// tables above a container's limit can be seen without one. The layout is
// named by QUORVANE_TEST_CGROUP: "v2" (the limit on the group above the
// process's, whose own says "max"), "v1" (the memory hierarchy with the
// container's group at its mount point) or "none" (groups without a limit).
// Every other control group file is missing; other files open as usual.
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {
struct FakeFile {
  const char* layout;
  const char* path;
  const char* text;
};
constexpr FakeFile fakeFiles[] = {
    {"v2", "/proc/self/cgroup", "0::/engine.slice/game.scope\n"},
    {"v2", "/sys/fs/cgroup/engine.slice/game.scope/memory.max", "max\n"},
    {"v2", "/sys/fs/cgroup/engine.slice/memory.max", "67108864\n"},
    {"v1", "/proc/self/cgroup", "12:cpu,cpuacct:/docker/4f2a\n4:memory:/docker/4f2a\n1:name=systemd:/docker/4f2a\n"},
    {"v1", "/sys/fs/cgroup/memory/memory.limit_in_bytes", "67108864\n"},
    {"none", "/proc/self/cgroup", "4:memory:/user.slice\n0::/user.slice\n"},
    {"none", "/sys/fs/cgroup/user.slice/memory.max", "max\n"},
    {"none", "/sys/fs/cgroup/memory/user.slice/memory.limit_in_bytes", "9223372036854771712\n"},
};

bool controlGroupPath(const char* path) {
  return strcmp(path, "/proc/self/cgroup") == 0 || strncmp(path, "/sys/fs/cgroup/", 15) == 0;
}

// The fake file for path, or nullptr with errno ENOENT for any other
// control group file; *handled false for files outside them.
FILE* fakeOpen(const char* path, bool* handled) {
  const char* layout = getenv("QUORVANE_TEST_CGROUP");
  *handled = layout && path && controlGroupPath(path);
  if (!*handled) return nullptr;
  for (const FakeFile& f : fakeFiles)
    if (strcmp(f.layout, layout) == 0 && strcmp(f.path, path) == 0)
      return fmemopen(const_cast<char*>(f.text), strlen(f.text), "r");
  errno = ENOENT;
  return nullptr;
}

// The fake file, or the C library's function of that name.
FILE* openFile(const char* function, const char* path, const char* mode) {
  bool handled = false;
  FILE* fake = fakeOpen(path, &handled);
  if (handled) return fake;
  using Open = FILE* (*)(const char*, const char*);
  return reinterpret_cast<Open>(dlsym(RTLD_NEXT, function))(path, mode);
}
}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) { return openFile("fopen", path, mode); }
extern "C" FILE* fopen64(const char* path, const char* mode) { return openFile("fopen64", path, mode); }
