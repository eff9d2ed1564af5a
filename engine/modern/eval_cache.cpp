// Storage of the per-thread evaluation cache.
#include "modern/eval_cache.h"

SEARCH_THREAD_LOCAL uint64_t evalCache[EVAL_CACHE_ENTRIES];
