// Random numbers. The world holds one app-wide generator with a settable
// seed (seed draws, index removals, anything "random"); SeededRandom is the
// small generator a caller seeds itself. Both are PCG32 with unbiased bounded
// draws, so a seed gives the same numbers on every machine.
#pragma once

#include <cstdint>

namespace kudak {

class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Uniform integer in [minInclusive, maxExclusive); min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value();  // [0, 1]

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 1;
};

}  // namespace kudak
