// The memory the engine may use: the machine's physical memory from sysconf
// (pages times the page size), and under Linux the memory limit of the
// process's control group, a container's, where one is set and is lower.
#include "platform/memory.h"

#include <unistd.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void takeLower(uint64_t& lowest, uint64_t limit) {
  if (limit > 0 && (lowest == 0 || limit < lowest)) lowest = limit;
}

// The number a limit file holds; 0 when there is no such file or it holds
// none ("max": no limit).
uint64_t limitInFile(const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  unsigned long long bytes = 0;
  const bool read = std::fscanf(f, "%llu", &bytes) == 1;
  std::fclose(f);
  return read ? static_cast<uint64_t>(bytes) : 0;
}

// The lowest limit of the group and of every group above it, as they lie
// under the hierarchy's mount point. A container without a namespace of its
// own has its group mounted at the mount point itself, so the walk up to it
// finds the container's limit there too.
uint64_t groupLimit(const char* mount, const char* group, const char* file) {
  size_t length = std::strlen(group);
  uint64_t lowest = 0;
  char path[4096];
  for (;;) {
    while (length > 0 && group[length - 1] == '/') length--;
    std::snprintf(path, sizeof(path), "%s%.*s/%s", mount, static_cast<int>(length), group, file);
    takeLower(lowest, limitInFile(path));
    if (length == 0) return lowest;
    while (length > 0 && group[length - 1] != '/') length--;
  }
}

bool listsController(const char* list, const char* controller) {
  const size_t n = std::strlen(controller);
  for (const char* p = list; *p;) {
    const char* end = std::strchr(p, ',');
    const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length == n && std::strncmp(p, controller, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

// The lowest memory limit of the process's groups: cgroup v2's memory.max
// ("0::/path" in /proc/self/cgroup), v1's memory.limit_in_bytes (a line
// whose controllers include memory); 0 when none is set or the system has
// no control groups.
uint64_t controlGroupLimit() {
  std::FILE* f = std::fopen("/proc/self/cgroup", "r");
  if (!f) return 0;
  uint64_t lowest = 0;
  char line[4096];
  while (std::fgets(line, sizeof(line), f)) {
    line[std::strcspn(line, "\n")] = 0;
    char* controllers = std::strchr(line, ':');
    char* group = controllers ? std::strchr(controllers + 1, ':') : nullptr;
    if (!group || group[1] != '/') continue;
    *controllers++ = 0;
    *group++ = 0;
    if (std::strcmp(line, "0") == 0 && *controllers == 0)
      takeLower(lowest, groupLimit("/sys/fs/cgroup", group, "memory.max"));
    else if (listsController(controllers, "memory"))
      takeLower(lowest, groupLimit("/sys/fs/cgroup/memory", group, "memory.limit_in_bytes"));
  }
  std::fclose(f);
  return lowest;
}
}  // namespace

uint64_t usableMemoryBytes() {
  uint64_t bytes = 0;
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
#endif
  takeLower(bytes, controlGroupLimit());
  return bytes;
}

void* allocateTableMemory(size_t bytes) {
  constexpr size_t LARGE_PAGE = size_t{1} << 21;
  // Aligned to a large page, or to the whole table when it is smaller, so
  // that the kernel can back it with large pages.
  void* p = std::aligned_alloc(bytes < LARGE_PAGE ? bytes : LARGE_PAGE, bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (p) madvise(p, bytes, MADV_HUGEPAGE);  // a refusal leaves ordinary pages
#endif
  return p;
}

void freeTableMemory(void* p) { std::free(p); }
