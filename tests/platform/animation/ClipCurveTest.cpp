// Curves that hold one value: the animator takes their first key without evaluating, so every time must give it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"

namespace fen::test {
namespace {

TEST(ClipCurveTest, OnlyACurveThatGivesItsFirstKeyAtEveryTimeHoldsOneValue) {
    RegisterStandInProperties();
    ClipProperties::RegisterCore();
    struct Case {
        const char* what;
        const char* keys;  // of a rotation curve, unless it names its own property
        bool holds;
    };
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
        if (!curve.constant) {
            continue;
        }
        const std::vector<float>& first = curve.keys.front().value;
        for (int step = -2; step <= 42; ++step) {
            const double seconds = step / 40.0;
            const std::vector<float> value = curve.Evaluate(seconds);
            ASSERT_EQ(value.size(), first.size()) << c.what << " at " << seconds;
            EXPECT_EQ(std::memcmp(value.data(), first.data(), first.size() * sizeof(float)), 0)
                << c.what << " at " << seconds;
        }
    }
}

}  // namespace
}  // namespace fen::test
