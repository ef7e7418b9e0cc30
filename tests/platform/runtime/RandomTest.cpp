/*
 * Checks that the random generator repeats itself for equal seeds, keeps to its ranges and lets
 * the shared default be swapped. Most tests draw from seeded generators, which makes their outcome
 * repeatable. The ends of the float range are too rare to wait for, so a subclass feeds chosen bit
 * patterns through NextBits instead.
 */
#include "platform/runtime/Random.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace fen {
namespace {

// Answers scripted bit patterns, so tests reach the ends of a range.
class ScriptedRandom : public Random {
  public:
    explicit ScriptedRandom(std::deque<std::uint64_t> bits) : Random(0), m_bits(std::move(bits)) {}

  protected:
    std::uint64_t NextBits() override {
        // The script must hold at least as many values as the test draws, because front() on an
        // empty deque is undefined.
        const std::uint64_t next = m_bits.front();
        m_bits.pop_front();
        return next;
    }

  private:
    std::deque<std::uint64_t> m_bits;
};

TEST(RandomTest, SameSeedSameSequence) {
    Random a(42);
    Random b(42);
    Random c(43);
    std::vector<int> first, second, third;
    for (int i = 0; i < 32; ++i) {
        first.push_back(a.NextInt(1000));
        second.push_back(b.NextInt(1000));
        third.push_back(c.NextInt(1000));
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, third);
}

TEST(RandomTest, IntegersStayInRange) {
    Random random(7);
    std::vector<int> counts(6, 0);
    for (int i = 0; i < 60000; ++i) {
        const int value = random.NextInt(6);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 6);
        ++counts[static_cast<std::size_t>(value)];
    }
    for (int count : counts) {
        // 60000 draws over 6 values average 10000 each, with a standard deviation of about 91, so
        // a tolerance of 600 catches a skewed distribution but not ordinary scatter.
        EXPECT_NEAR(count, 10000, 600);
    }
    EXPECT_EQ(random.NextInt(0), 0);
    // A bound of zero or less gives 0, and a Range whose upper bound is not above the lower gives
    // the lower: Range(5, 2) is 5. The float overload differs and takes its bounds in either
    // order.
    EXPECT_EQ(random.NextInt(-3), 0);
    EXPECT_EQ(random.NextInt(1), 0);
    EXPECT_EQ(random.Range(3, 3), 3);
    EXPECT_EQ(random.Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        const int value = random.Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
    }
}

TEST(RandomTest, FloatRangeReachesBothEnds) {
    // 2^24 + 1 steps number the positions 0 to 2^24. Position 0 is the lower end, 2^24 the upper
    // end, and kSteps / 2 is 2^23, exactly halfway: 3.5 between 2 and 5.
    constexpr std::uint64_t kSteps = (1ull << 24) + 1;
    ScriptedRandom random({0, kSteps - 1, kSteps / 2, 0, kSteps - 1});
    EXPECT_EQ(random.Range(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(random.Range(2.0f, 5.0f), 5.0f);
    EXPECT_NEAR(random.Range(2.0f, 5.0f), 3.5f, 1e-6f);
    EXPECT_EQ(random.Range(5.0f, 2.0f), 2.0f);  // either order
    // The top position must return the upper bound itself, even for bounds such as 0.1f and 0.3f
    // that binary floats cannot hold exactly.
    EXPECT_EQ(random.Range(0.1f, 0.3f), 0.3f);

    Random seeded(9);
    for (int i = 0; i < 10000; ++i) {
        const float value = seeded.Range(-1.0f, 1.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LE(value, 1.0f);
    }
    EXPECT_EQ(seeded.Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, DefaultGeneratorCanBeReplaced) {
    Random::SetDefault(std::make_unique<Random>(5));
    Random expected(5);
    for (int i = 0; i < 8; ++i) {
        // Default() has to keep handing out the same installed generator, since its draws must
        // follow the sequence of a separate one with the same seed.
        EXPECT_EQ(Random::Default().NextInt(100), expected.NextInt(100));
    }
    // Passing null drops the seeded generator, so later tests don't inherit its sequence.
    Random::SetDefault(nullptr);
    const int value = Random::Default().NextInt(10);  // a fresh clock-seeded generator
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 10);
}

}  // namespace
}  // namespace fen
