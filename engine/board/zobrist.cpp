// The key generator (a KISS-style combination of a linear congruential word, a
// xorshift word and an add-with-carry pair) and the key table it fills once.
#include "board/zobrist.h"

uint64_t zobristKeys[KEY_COUNT];

namespace {
struct RngState {
  uint32_t l = 30903, x = 30903, y = 30903, z = 30903, c = 0;
};
RngState rngState;
}  // namespace

uint32_t random32() {
  RngState& s = rngState;
  const uint32_t l = s.l * 69069u + 1u;
  uint32_t x = s.x ^ (s.x << 13);
  x ^= x >> 17;
  x ^= x << 5;
  const uint32_t z = 2u * s.z + s.y + s.c;
  const uint32_t c = ((s.c >> 2) + (s.y >> 2) + (s.z >> 3)) >> 30;
  s.y = s.z;
  s.l = l;
  s.x = x;
  s.z = z;
  s.c = c;
  return l + x + z;
}

uint64_t random64() {
  const uint64_t high = random32();  // the first step gives the high half
  return high << 32 | random32();
}

void initZobristKeys() {
  rngState = RngState();
  for (uint64_t& key : zobristKeys) key = random64();
}
