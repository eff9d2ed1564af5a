// Storage of the per-thread pawn cache.
#include "modern/pawn_cache.h"

SEARCH_THREAD_LOCAL PawnCacheEntry pawnCache[PAWN_CACHE_ENTRIES] = {};
