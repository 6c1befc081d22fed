/*
 * Supplies repeatable random numbers: a 64-bit seed is spread over four state words, and Next
 * steps that state for every draw. The static Random functions forward to the current World's
 * generator, or to one shared fallback when there is none, so the order of draws decides every
 * later result.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

namespace forge {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// k must be 1 to 63, as a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

RandomGenerator& CurrentGenerator() {
    static RandomGenerator fallback;
    World* w = World::Current();
    return w ? w->random() : fallback;
}
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix maps different counters to different outputs, so at most one word can be zero; an
    // all-zero state would yield zeros for ever.
    for (auto& v : s) v = SplitMix(x);
}

uint64_t RandomGenerator::Next() {
    // The result and t must be taken before s[1] is changed below.
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widening first avoids int overflow when the ends are far apart. For Range(5, 15) the span is
    // 10, and a draw of 2^31 gives 5, so the result is 10.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift maps 32 random bits onto the span without a modulo's bias towards low values.
    uint64_t r = (Next() >> 32) * span >> 32;
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

int RandomGenerator::RangeInclusive(int min, int max) {
    if (max < min) return min;
    // The span of the whole int range is 2^32, one past what 32 bits hold: kept in 64 bits.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    uint64_t r = (Next() >> 32) * span >> 32;
    return static_cast<int>(min + static_cast<int64_t>(r));
}

float RandomGenerator::Value() {
    // 24 bits over 2^24 - 1 steps: both 0 and 1 can come out.
    return static_cast<float>(Next() >> 40) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int minInclusive, int maxExclusive) { return CurrentGenerator().Range(minInclusive, maxExclusive); }
int Random::RangeInclusive(int min, int max) { return CurrentGenerator().RangeInclusive(min, max); }
float Random::Range(float min, float max) { return CurrentGenerator().Range(min, max); }
float Random::Value() { return CurrentGenerator().Value(); }
// Seeds only the generator current at the time of the call.
void Random::InitState(uint64_t seed) { CurrentGenerator().Seed(seed); }

}  // namespace forge
