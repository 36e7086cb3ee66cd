#include "core/Random.h"

#include <cstdint>

namespace {
// A 64-bit linear congruential generator; the top 31 bits are the output.
constexpr uint64_t INITIAL_STATE = 1;
uint64_t state = INITIAL_STATE;
}  // namespace

int NextRandom() {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<int>(state >> 33);
}

void ResetRandomForTesting() { state = INITIAL_STATE; }
