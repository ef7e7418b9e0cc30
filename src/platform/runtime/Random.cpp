/*
 * Pseudo-random numbers from a 256-bit state that SplitMix fills from a single seed, so equal
 * seeds give equal sequences. The bounded draws all build on NextBits and repeat it when a value
 * would favour some results, so one call may advance the state more than once. Default and
 * SetDefault share one process-wide generator.
 */
#include "platform/runtime/Random.h"

#include <chrono>
#include <cmath>

namespace fen {
namespace {

// Advances the state and returns a scrambled copy. Successive outputs differ, so even seed 0
// cannot produce the all-zero state in which xoshiro would stay stuck.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, as a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(steady) << 17);
}

// Never destroyed: it may still be used while statics go away.
std::unique_ptr<Random>& DefaultSlot() {
    static auto* slot = new std::unique_ptr<Random>();
    return *slot;
}

}  // namespace

Random::Random(std::uint64_t seed) {
    std::uint64_t state = seed;
    for (auto& word : m_state) {
        word = SplitMix(state);
    }
}

std::uint64_t Random::NextBits() {
    // xoshiro256**
    const std::uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
    // Taken now because word 1 changes before t is used.
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 45);
    return result;
}

int Random::NextInt(int n) {
    // Returns without a draw, so the sequence does not advance.
    if (n <= 0) {
        return 0;
    }
    // Rejection keeps every value equally likely.
    const auto range = static_cast<std::uint64_t>(n);
    // The largest multiple of range that fits. For n = 6 it is UINT64_MAX - 3, and the four draws
    // from there up are repeated.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t bits = NextBits();
    while (bits >= limit) {
        bits = NextBits();
    }
    return static_cast<int>(bits % range);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // Computed in 64 bits, since the distance between two ints can exceed the int range.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t bits = NextBits();
    while (bits >= limit) {
        bits = NextBits();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(bits % span));
}

// The ends may come in either order.
float Random::Range(float a, float b) {
    const float low = std::fmin(a, b);
    const float high = std::fmax(a, b);
    // 2^24 + 1 equally likely steps from low to high, both ends included.
    constexpr std::uint64_t kSteps = (1ull << 24) + 1;
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % kSteps;
    std::uint64_t bits = NextBits();
    while (bits >= limit) {
        bits = NextBits();
    }
    const std::uint64_t step = bits % kSteps;
    if (step == 0) {
        return low;
    }
    if (step == kSteps - 1) {
        return high;
    }
    // Working in double keeps high - low from overflowing when the ends are huge floats of
    // opposite sign.
    const double t = static_cast<double>(step) / static_cast<double>(kSteps - 1);
    const auto value = static_cast<float>(static_cast<double>(low) + (static_cast<double>(high) - low) * t);
    return std::fmin(std::fmax(value, low), high);
}

// Creates a clock-seeded generator on first use, unless SetDefault has already supplied one.
Random& Random::Default() {
    auto& slot = DefaultSlot();
    if (!slot) {
        slot = std::make_unique<Random>(ClockSeed());
    }
    return *slot;
}

// Destroys the previous generator, so references obtained from Default must not be kept across
// this call. Passing null makes the next Default create a fresh one.
void Random::SetDefault(std::unique_ptr<Random> generator) {
    DefaultSlot() = std::move(generator);
}

}  // namespace fen
