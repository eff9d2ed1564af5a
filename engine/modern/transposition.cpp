// Storage and replacement of the modern transposition table. Within a bucket
// the entry of the same position is overwritten; otherwise the entry that is
// worth least gives way: the shallowest, counting every search it is older
// than the current one as eight plies less depth.
#include "modern/transposition.h"

#include <cstring>

#include "platform/memory.h"

TTBucket* ttBuckets = nullptr;
uint64_t ttBucketMask = 0;

namespace {
uint64_t bucketCount = 0;
int tableAge = 0;

constexpr int AGE_BITS = 8;
constexpr int AGE_MASK = (1 << AGE_BITS) - 1;
constexpr int AGE_WEIGHT = 8;  // plies of depth one search of age is worth
constexpr int MAX_STORED_DEPTH = 255;
// An entry of the same position is kept over a new result this much shallower
// unless the new one is exact.
constexpr int SAME_KEY_DEPTH_SLACK = 3;

constexpr uint64_t MEGABYTE = uint64_t{1} << 20;

uint64_t packData(Move move, int score, int depth, int bound) {
  return static_cast<uint64_t>(move & MOVE_MASK) | static_cast<uint64_t>(score + 0x8000) << 22 |
         static_cast<uint64_t>(depth) << 38 | static_cast<uint64_t>(bound) << 46 |
         static_cast<uint64_t>(tableAge) << 48;
}
Move dataMove(uint64_t d) { return static_cast<Move>(d & MOVE_MASK); }
int dataScore(uint64_t d) { return static_cast<int>((d >> 22) & 0xFFFF) - 0x8000; }
int dataDepth(uint64_t d) { return static_cast<int>((d >> 38) & 0xFF); }
int dataBound(uint64_t d) { return static_cast<int>((d >> 46) & 3); }
int dataAge(uint64_t d) { return static_cast<int>((d >> 48) & AGE_MASK); }

// Mates are stored as the distance from the node, read back as the distance
// from the root of the search that reads them.
int scoreToTable(int score, int ply) {
  if (score >= MATE_IN_MAX_PLY) return score + ply;
  if (score <= -MATE_IN_MAX_PLY) return score - ply;
  return score;
}
int scoreFromTable(int score, int ply) {
  if (score >= MATE_IN_MAX_PLY) return score - ply;
  if (score <= -MATE_IN_MAX_PLY) return score + ply;
  return score;
}

int entryWorth(uint64_t data) {
  const int age = (tableAge - dataAge(data)) & AGE_MASK;
  return dataDepth(data) - AGE_WEIGHT * age;
}
}  // namespace

bool sizeTranspositionTable(int megabytes) {
  uint64_t wanted = 1;
  const uint64_t buckets = static_cast<uint64_t>(megabytes > 0 ? megabytes : 1) * MEGABYTE / sizeof(TTBucket);
  while (wanted <= buckets / 2) wanted *= 2;
  if (ttBuckets && wanted == bucketCount) return true;
  TTBucket* table = static_cast<TTBucket*>(allocateTableMemory(wanted * sizeof(TTBucket)));
  if (!table) return false;
  freeTableMemory(ttBuckets);
  ttBuckets = table;
  bucketCount = wanted;
  ttBucketMask = wanted - 1;
  clearTranspositionTable();
  return true;
}

void clearTranspositionTable() {
  if (ttBuckets) std::memset(static_cast<void*>(ttBuckets), 0, bucketCount * sizeof(TTBucket));
  tableAge = 0;
}

void ageTranspositionTable() { tableAge = (tableAge + 1) & AGE_MASK; }

bool probeTransposition(uint64_t key, int ply, TTHit* hit) {
  if (!ttBuckets) return false;
  TTBucket& bucket = ttBucketOf(key);
  for (TTEntry& e : bucket.entry) {
    const uint64_t data = relaxedLoad(&e.data);
    if ((relaxedLoad(&e.keyXorData) ^ data) != key || data == 0) continue;
    hit->move = dataMove(data);
    hit->score = scoreFromTable(dataScore(data), ply);
    hit->depth = dataDepth(data);
    hit->bound = dataBound(data);
    return true;
  }
  return false;
}

void storeTransposition(uint64_t key, int ply, Move move, int score, int depth, int bound) {
  if (!ttBuckets) return;
  TTBucket& bucket = ttBucketOf(key);
  TTEntry* victim = &bucket.entry[0];
  int victimWorth = MAX_STORED_DEPTH + 1;
  for (TTEntry& e : bucket.entry) {
    const uint64_t data = relaxedLoad(&e.data);
    if ((relaxedLoad(&e.keyXorData) ^ data) == key && data != 0) {
      // The same position: keep a deeper result of this search, and its move
      // when the new result has none.
      if (bound != BOUND_EXACT && dataAge(data) == tableAge && depth + SAME_KEY_DEPTH_SLACK < dataDepth(data)) return;
      if (!move) move = dataMove(data);
      victim = &e;
      break;
    }
    const int worth = data == 0 ? -MAX_STORED_DEPTH * 2 : entryWorth(data);
    if (worth < victimWorth) {
      victimWorth = worth;
      victim = &e;
    }
  }
  if (depth > MAX_STORED_DEPTH) depth = MAX_STORED_DEPTH;
  if (depth < 0) depth = 0;
  const uint64_t data = packData(move, scoreToTable(score, ply), depth, bound);
  relaxedStore(&victim->keyXorData, key ^ data);
  relaxedStore(&victim->data, data);
}

int transpositionFullPermille() {
  if (!ttBuckets) return 0;
  constexpr int SAMPLE_BUCKETS = 250;  // 1,000 entries
  int used = 0;
  for (int i = 0; i < SAMPLE_BUCKETS && static_cast<uint64_t>(i) < bucketCount; i++)
    for (const TTEntry& e : ttBuckets[i].entry) used += relaxedLoad(&e.data) != 0 && dataAge(relaxedLoad(&e.data)) == tableAge;
  return used;
}
