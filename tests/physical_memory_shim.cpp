// Preloaded into the engine by a test: a machine with 256 MB of physical
// memory, whatever this one has, so that refusing tables larger than the
// memory can be seen without asking the system for them.
#include <dlfcn.h>
#include <unistd.h>

extern "C" long sysconf(int name) {
  using Real = long (*)(int);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "sysconf"));
  return name == _SC_PHYS_PAGES ? (256L << 20) / real(_SC_PAGESIZE) : real(name);
}
