// libFuzzer wrapper, built once per fuzz target with QUORVANE_FUZZ_ENTRY
// naming the target's entry function from fuzz_entries.h. Only the fuzz
// build compiles this file; the unit tests call the entries directly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "driver/startup.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"

#ifndef QUORVANE_FUZZ_ENTRY
#error "QUORVANE_FUZZ_ENTRY must name the target's entry function"
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Runs before libFuzzer closes the engine's output (-close_fd_mask), so a
  // broken check still reaches the log.
  const int reportFd = dup(2);
  if (reportFd >= 0) fuzzReportFd = reportFd;
  initCoreTables();
  initLateTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return QUORVANE_FUZZ_ENTRY(data, size); }
