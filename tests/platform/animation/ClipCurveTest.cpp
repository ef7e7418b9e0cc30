// Curves that hold one value: the animator takes their first key without evaluating, so every time must give it.
// Samples a curve keeps for the times asked again: the very numbers Evaluate gives, whatever was asked before.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "platform/core/Math.h"

namespace fen::test {
namespace {

// Holds the two shortcuts of ClipCurve to the answers of Evaluate: the constant flag, which lets a
// reader take the first key, and Sampled, which hands out kept results. Each curve is read from
// JSON through MakeClip, so the flag under test is the one set on the way from file to clip.
// Results are mostly compared byte by byte, as a shortcut must not differ even in the sign of a
// zero. The last test covers copies, which must start with no kept samples.
TEST(ClipCurveTest, OnlyACurveThatGivesItsFirstKeyAtEveryTimeHoldsOneValue) {
    RegisterStandInProperties();
    ClipProperties::RegisterCore();
    struct Case {
        const char* what;
        const char* keys;  // of a rotation curve, unless it names its own property
        bool holds;
    };
    // A curve counts as constant only if the arithmetic between its keys gives back the same bits.
    // With -0 at both ends a line computes -0 + (-0 - -0) * t, which is +0, so that case is false
    // although the keys are equal. The cubic mark on the last of three equal keys does no harm,
    // because no stretch follows it.
    const Case cases[] = {
        {"one key", R"("property": "rotation", "keys": [{"time": 0.2, "value": [10, 20, 30]}])", true},
        {"equal keys on straight lines",
         R"("property": "rotation", "keys": [{"time": 0, "value": [10, 20, 30]}, {"time": 0.5, "value": [10, 20, 30]},
                                             {"time": 1, "value": [10, 20, 30], "interpolation": "cubic"}])",
         true},
        {"equal keys on a cubic way",
         R"("property": "rotation", "keys": [{"time": 0, "value": [10, 20, 30], "interpolation": "cubic"},
                                             {"time": 1, "value": [10, 20, 30]}])",
         false},
        {"equal keys holding -0, which the line's arithmetic makes +0",
         R"("property": "rotation", "keys": [{"time": 0, "value": [10, -0.0, 30]}, {"time": 1, "value": [10, -0.0, 30]}])",
         false},
        {"keys that differ in one channel",
         R"("property": "rotation", "keys": [{"time": 0, "value": [10, 20, 30]}, {"time": 1, "value": [10, 20, 31]}])",
         false},
        {"a toggle that stays on",
         R"("property": "active", "keys": [{"time": 0, "value": true}, {"time": 1, "value": true}])", true},
        {"a toggle that switches",
         R"("property": "active", "keys": [{"time": 0, "value": true}, {"time": 1, "value": false}])", false},
        {"one alpha key", R"("property": "alpha", "keys": [{"time": 0.5, "value": 0.25}])", true},
    };
    for (const Case& c : cases) {
        auto clip = MakeClip("Hold", std::string(R"({"length": 1, "curves": [{)") + c.keys + "}]}");
        ASSERT_TRUE(clip) << c.what;
        const ClipCurve& curve = clip->Curves().front();
        EXPECT_EQ(curve.constant, c.holds) << c.what;
        // A false flag makes no promise about values, so only constant curves go through the sweep
        // of times.
        if (!curve.constant) {
            continue;
        }
        const std::vector<float>& first = curve.keys.front().value;
        // Steps -2 to 42 over 40 give -0.05 to 1.05 seconds, so times before the clip's start and
        // past its one second are covered too.
        for (int step = -2; step <= 42; ++step) {
            const double seconds = step / 40.0;
            const std::vector<float> value = curve.Evaluate(seconds);
            // The sizes must agree before the byte comparison, which reads first.size() floats
            // from both vectors.
            ASSERT_EQ(value.size(), first.size()) << c.what << " at " << seconds;
            EXPECT_EQ(std::memcmp(value.data(), first.data(), first.size() * sizeof(float)), 0)
                << c.what << " at " << seconds;
        }
    }
}

// Stricter than ==, which calls +0 and -0 equal. Both pointers must have the given number of bytes
// behind them, and the types compared here are plain floats with no padding.
bool SameBits(const void* a, const void* b, std::size_t bytes) {
    return std::memcmp(a, b, bytes) == 0;
}

TEST(ClipCurveTest, AKeptSampleIsWhatEvaluatingGivesAtThatVeryTime) {
    RegisterStandInProperties();
    ClipProperties::RegisterCore();
    struct Case {
        const char* what;
        const char* curve;
    };
    const Case cases[] = {
        {"a rotation on lines", R"("property": "rotation", "keys": [{"time": 0, "value": [0, 0, 6]},
                                 {"time": 0.6, "value": [3, 0, 8]}, {"time": 1.2, "value": [0, 0, 6]}])"},
        {"a cubic position", R"("property": "position", "keys": [{"time": 0, "value": [0, 1, 0], "interpolation":
                                "cubic", "outSlope": 2}, {"time": 1.2, "value": [0, 1.5, 0], "inSlope": -1}])"},
        {"a toggle", R"("property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}])"},
        {"a constant rotation", R"("property": "rotation", "keys": [{"time": 0, "value": [10, 20, 30]}])"},
        {"a colour", R"("property": "color", "keys": [{"time": 0, "value": [1, 0, 0, 1]},
                        {"time": 1.2, "value": [0, 0, 1, 0.5]}])"},
    };
    // Many more times than a curve keeps, each asked twice and again after the others: kept samples are
    // overwritten by times that share their slot and must never answer for another time.
    std::vector<double> times;
    // 37 times from 0 to 1.2 seconds, 20 ticks or a thirtieth of a second apart.
    for (int tick = 0; tick <= 720; tick += 20) {
        times.push_back(tick / 600.0);
    }
    // 200 more times that mostly fall between ticks. The last is 199 * 0.00613, about 1.22
    // seconds, just past the end of the clip.
    for (int step = 0; step < 200; ++step) {
        times.push_back(step * 0.00613);
    }
    // Equal to 0.0 under == but different in its bits, so it tests how a kept sample is matched to
    // the time asked.
    times.push_back(-0.0);
    for (const Case& c : cases) {
        auto clip = MakeClip("Kept", std::string(R"({"length": 1.2, "curves": [{)") + c.curve + "}]}");
        ASSERT_TRUE(clip) << c.what;
        const ClipCurve& curve = clip->Curves().front();
        // The first round fills the kept samples; the later rounds ask again after the other times
        // have had their turn in the slots.
        for (int round = 0; round < 3; ++round) {
            for (const double seconds : times) {
                const std::vector<float> value = curve.Evaluate(seconds);
                // The pointer is read before the next call to Sampled, since a later time may
                // overwrite the slot.
                const ClipSample* sample = curve.Sampled(seconds);
                ASSERT_NE(sample, nullptr) << c.what;
                ASSERT_EQ(sample->count, value.size()) << c.what << " at " << seconds;
                EXPECT_TRUE(SameBits(sample->value.data(), value.data(), value.size() * sizeof(float)))
                    << c.what << " at " << seconds << " in round " << round;
                // A rotation sample also carries its turn as a quaternion, which must be the one
                // Math::Euler makes from the same three angles, to the bit.
                if (curve.property->channel == ClipTransformChannel::Rotation) {
                    const glm::quat turn = Math::Euler(glm::vec3(value[0], value[1], value[2]));
                    EXPECT_TRUE(SameBits(&sample->rotation, &turn, sizeof(turn))) << c.what << " at " << seconds;
                }
            }
        }
    }
}

TEST(ClipCurveTest, ACopiedCurveKeepsNoSampleOfTheKeysItWasCopiedFrom) {
    RegisterStandInProperties();
    ClipProperties::RegisterCore();
    auto clip = MakeClip("Copied", R"({"length": 1, "curves": [{"property": "rotation", "keys": [
        {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [90, 0, 0]}]}]})");
    ASSERT_TRUE(clip);
    ClipCurve copy = clip->Curves().front();
    // Asked before the copy is made, so that this curve has a kept sample for 0.5 seconds, halfway
    // from 0 to 90 degrees, that could wrongly travel along.
    ASSERT_FLOAT_EQ(copy.Sampled(0.5)->value[0], 45.0f);
    ClipCurve other = copy;
    // The key is changed before this copy is first asked for a sample. Halfway to 30 is 15; an
    // answer of 45 would mean the sample came over from the source.
    other.keys.back().value = {30.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(other.Sampled(0.5)->value[0], 15.0f);
    // Assignment is the harder case: the target holds its own sample of 45 for this very time and
    // must drop it when it takes the new keys.
    copy = other;
    EXPECT_FLOAT_EQ(copy.Sampled(0.5)->value[0], 15.0f);
    // The clip's own curve shares neither keys nor samples with the copies, so their changes do
    // not reach it.
    EXPECT_FLOAT_EQ(clip->Curves().front().Sampled(0.5)->value[0], 45.0f);
}

}  // namespace
}  // namespace fen::test
