#pragma once
// Seedable pseudo-random numbers. The process has one default generator, seeded from the clock, that tests
// replace with a seeded or scripted one.

#include <cstdint>
#include <memory>

namespace fen {

class Random {
  public:
    // The same seed gives the same sequence on every platform.
    explicit Random(std::uint64_t seed);
    virtual ~Random() = default;

    // An integer in [0, n), uniformly; 0 when n <= 0.
    int NextInt(int n);
    // An integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float in [a, b] (either order), both ends included.
    float Range(float a, float b);

    // The process's default generator.
    static Random& Default();
    // Replaces the default generator; null puts back a fresh one seeded from the clock.
    static void SetDefault(std::unique_ptr<Random> generator);

  protected:
    // 64 uniformly random bits; a scripted generator overrides this.
    virtual std::uint64_t NextBits();

  private:
    std::uint64_t m_state[4];
};

}  // namespace fen
