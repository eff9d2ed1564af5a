// A binary built for x86-64-v2, x86-64-v3 or the build machine's own
// processor would die of an illegal instruction on an older processor, at a
// random moment of the first search; this check turns that into a clear
// message before anything else runs. The portable x86-64 build checks nothing,
// nor does a build for any other processor family.
#include "platform/cpu_check.h"

#include <cstdio>
#include <cstdlib>

// The check itself must run on any processor of the family, so it is compiled
// for the family's baseline: x86-64, or for 32-bit x86 the i686 that Debian's
// i386 builds assume (x86-64 code there would be code for a 64-bit processor).
#if defined(__GNUC__) && defined(__x86_64__)
#define BASELINE_CODE __attribute__((target("arch=x86-64")))
#define BASELINE_NAME "x86-64"
#elif defined(__GNUC__) && defined(__i386__)
#define BASELINE_CODE __attribute__((target("arch=i686")))
#define BASELINE_NAME "i686"
#else
#define BASELINE_CODE
#define BASELINE_NAME ""  // never printed: other families check nothing
#endif

namespace {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
struct Feature {
  const char* name;
  bool present;
};

// One entry per instruction-set extension the compiler was allowed to use.
BASELINE_CODE bool missingFeature(const char** name) {
  __builtin_cpu_init();
  const Feature features[] = {
#ifdef __POPCNT__
      {"POPCNT", __builtin_cpu_supports("popcnt") != 0},
#endif
#ifdef __SSE4_2__
      {"SSE4.2", __builtin_cpu_supports("sse4.2") != 0},
#endif
#ifdef __AVX__
      {"AVX", __builtin_cpu_supports("avx") != 0},
#endif
#ifdef __AVX2__
      {"AVX2", __builtin_cpu_supports("avx2") != 0},
#endif
#ifdef __BMI__
      {"BMI1", __builtin_cpu_supports("bmi") != 0},
#endif
#ifdef __BMI2__
      {"BMI2", __builtin_cpu_supports("bmi2") != 0},
#endif
#ifdef __FMA__
      {"FMA", __builtin_cpu_supports("fma") != 0},
#endif
#ifdef __AVX512F__
      {"AVX-512", __builtin_cpu_supports("avx512f") != 0},
#endif
      {"", true},
  };
  for (const Feature& f : features)
    if (!f.present) {
      *name = f.name;
      return true;
    }
  return false;
}
#else
bool missingFeature(const char**) { return false; }
#endif
}  // namespace

BASELINE_CODE void requireBuildInstructions() {
  const char* name = nullptr;
  if (!missingFeature(&name)) return;
  std::fprintf(stderr,
               "This Quorvane binary was built for a newer processor: it needs the %s instructions, which this "
               "processor lacks. Build it with -DQUORVANE_ARCH=%s for one that runs everywhere.\n",
               name, BASELINE_NAME);
  std::exit(1);
}
