#pragma once
#include <cstdint>

namespace forge {

// A small, fast generator with a fixed algorithm (xoshiro256**), so the same seed gives the
// same game on every machine and standard library.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // [minInclusive, maxExclusive); min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // [min, max] for ints, up to the whole int range (min when max < min).
    int RangeInclusive(int min, int max);
    // [min, max], both ends reachable.
    float Range(float min, float max);
    float Value();  // [0, 1]

private:
    uint64_t s[4];
};

// The current World's generator, for component code.
struct Random {
    static int Range(int minInclusive, int maxExclusive);
    static int RangeInclusive(int min, int max);
    static float Range(float min, float max);
    static float Value();
    static void InitState(uint64_t seed);
};

}  // namespace forge
