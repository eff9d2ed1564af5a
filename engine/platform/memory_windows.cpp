// The memory the engine may use under Windows: the physical memory, from
// GlobalMemoryStatusEx.
#include "platform/memory.h"

#include <windows.h>

uint64_t usableMemoryBytes() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof(status);
  return GlobalMemoryStatusEx(&status) ? static_cast<uint64_t>(status.ullTotalPhys) : 0;
}
