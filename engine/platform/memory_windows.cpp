// The memory the engine may use under Windows: the physical memory, from
// GlobalMemoryStatusEx; table memory aligned to a cache line (large pages
// need a privilege people do not have).
#include "platform/memory.h"

#include <malloc.h>
#include <windows.h>

uint64_t usableMemoryBytes() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof(status);
  return GlobalMemoryStatusEx(&status) ? static_cast<uint64_t>(status.ullTotalPhys) : 0;
}

void* allocateTableMemory(size_t bytes) { return _aligned_malloc(bytes, 64); }

void freeTableMemory(void* p) { _aligned_free(p); }
