// Physical memory under Windows, from GlobalMemoryStatusEx.
#include "platform/memory.h"

#include <windows.h>

uint64_t physicalMemoryBytes() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof(status);
  return GlobalMemoryStatusEx(&status) ? static_cast<uint64_t>(status.ullTotalPhys) : 0;
}
