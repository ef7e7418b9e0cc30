// The .anim reader: what a clip file holds, what refuses it, and how a refused load is reported.

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Resources.h"

namespace fen::test {
namespace {

// Checks the clip reader at three depths: MakeClip for well-formed text and the values it yields,
// ReadAnimationClip for refused text and the reason it writes to its error argument, and
// LoadAnimationClip for files on disk and the log. The reader works on text alone, so the first
// three tests need no engine, only the property names registered beforehand. Those names decide
// how many numbers a key needs. The last test uses the harness to show that a refusal becomes one
// log line and an empty pointer.
TEST(ClipFileTest, AFileGivesItsLengthWrapCurvesAndKeys) {
    RegisterStandInProperties();
    ClipProperties::RegisterCore();
    // The text mixes written and omitted fields on purpose, so that defaults are checked beside
    // given values. The length of 0.3 seconds at 600 ticks a second makes 180 ticks.
    auto clip = MakeClip("Slide", R"({"length": 0.3, "wrap": "loop", "curves": [
        {"path": "ROOT/Card", "property": "position",
         "keys": [{"time": 0, "value": [-240, 0, 0], "interpolation": "cubic", "outSlope": [1, 2, 3]},
                  {"time": 0.3, "value": [0, 0, 0], "inSlope": 5}]},
        {"property": "active", "keys": [{"time": 0.1, "value": false}, {"time": 0.2, "value": 1}]}]})");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Slide");
    EXPECT_FLOAT_EQ(clip->Length(), 0.3f);
    EXPECT_EQ(clip->LengthTicks(), 180);
    EXPECT_EQ(clip->Wrap(), ClipWrap::Loop);
    // The count is asserted first because the lines below index into the curves.
    ASSERT_EQ(clip->Curves().size(), 2u);
    const ClipCurve& slide = clip->Curves()[0];
    EXPECT_EQ(slide.path, "ROOT/Card");
    EXPECT_EQ(slide.property->name, "position");
    ASSERT_EQ(slide.keys.size(), 2u);
    EXPECT_EQ(slide.keys[0].interpolation, ClipInterpolation::Cubic);
    EXPECT_EQ(slide.keys[0].outSlope, (std::vector<float>{1, 2, 3}));
    // A slope that the file leaves out becomes one zero for each channel, not an empty list.
    EXPECT_EQ(slide.keys[0].inSlope, (std::vector<float>{0, 0, 0}));
    // A single number for a slope is spread over all three channels, whereas a key's value must
    // give each channel its own number.
    EXPECT_EQ(slide.keys[1].inSlope, (std::vector<float>{5, 5, 5}));
    // Linear is what a key gets when it names no interpolation.
    EXPECT_EQ(slide.keys[1].interpolation, ClipInterpolation::Linear);
    const ClipCurve& toggle = clip->Curves()[1];
    EXPECT_EQ(toggle.path, "");
    // Toggles are kept as floats like other values, and the file may write them as true and false
    // or as numbers.
    EXPECT_EQ(toggle.keys[0].value, std::vector<float>{0});
    EXPECT_EQ(toggle.keys[1].value, std::vector<float>{1});

    // Seconds become ticks once, to the nearest tick; the default wrap is once.
    EXPECT_EQ(MakeClip("Fog", R"({"length": 0.5})")->LengthTicks(), 300);
    EXPECT_EQ(MakeClip("Toast", R"({"length": 3.0})")->LengthTicks(), 1800);
    // 0.0009 * 600 is 0.54, which rounds to 1; cutting off the fraction would give a clip of no
    // ticks.
    EXPECT_EQ(MakeClip("Odd", R"({"length": 0.0009})")->LengthTicks(), 1);
    EXPECT_EQ(MakeClip("Once", R"({"length": 1})")->Wrap(), ClipWrap::Once);
}

TEST(ClipFileTest, BadFilesAreRefusedWithTheReason) {
    RegisterStandInProperties();
    ClipProperties::RegisterCore();
    struct Case {
        const char* text;
        // Only a part of the message, found anywhere in it, so the words around it may change
        // without breaking the case.
        const char* reason;
    };
    // Curves and keys are counted from 0 in the messages. Key times must strictly rise, so two
    // keys at 0.5 are refused just like 0.5 followed by 0.2. Numbers fail at different stages: NaN
    // is not JSON at all, 1e999 does not fit a double, and 2e6 or -1e300 parse but exceed the
    // range allowed for a key. Unknown fields are refused in the clip, in a curve and in a key, so
    // a misspelt name cannot pass silently.
    const Case cases[] = {
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0.5, "value": 0}, {"time": 0.2, "value": 1}]}]})",
         "curve 0 key 1 does not come after the key before it"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0.5, "value": 0}, {"time": 0.5, "value": 1}]}]})",
         "key 1 does not come after"},
        {R"({"length": 1, "curves": [{"property": "glow", "keys": [{"time": 0, "value": 0}]}]})",
         "unknown property \"glow\""},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0, "value": NaN}]}]})", "not valid JSON"},
        {R"({"length": NaN})", "not valid JSON"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0, "value": 1e999}]}]})",
         "number overflow"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0, "value": 2e6}]}]})",
         "value is not a finite number within +-1e6"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0, "value": 0, "outSlope": -1e300}]}]})",
         "outSlope is not a finite number"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 1.5, "value": 0}]}]})",
         "lies outside the clip's length"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": -0.1, "value": 0}]}]})",
         "lies outside the clip's length"},
        {R"({"length": 1, "curves": [{"property": "position", "keys": [{"time": 0, "value": [1, 2]}]}]})",
         "value is not 3 numbers"},
        {R"({"length": 1, "curves": [{"property": "color", "keys": [{"time": 0, "value": 1}]}]})",
         "value is not 4 numbers"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0, "value": "half"}]}]})",
         "value is not a number"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0}]}]})", "needs a time and a value"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": []}]})", "has no list of keys"},
        {R"({"length": 1, "curves": [{"keys": [{"time": 0, "value": 0}]}]})", "names no property"},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0, "value": 0, "ease": 1}]}]})",
         "unknown field \"ease\""},
        {R"({"length": 1, "curves": [{"property": "alpha", "keys": [{"time": 0, "value": 0, "interpolation": "step"}]}]})",
         "interpolation is not"},
        {R"({"length": 1, "curves": [{"property": "alpha", "target": "x", "keys": [{"time": 0, "value": 0}]}]})",
         "unknown field \"target\""},
        {R"({"length": 1, "curves": [{"property": "alpha", "path": 3, "keys": [{"time": 0, "value": 0}]}]})",
         "path is not text"},
        {R"({"length": 1, "curves": {"property": "alpha"}})", "curves is not a list"},
        {R"({"length": 1, "curves": [7]})", "curve 0 is not an object"},
        {R"({"length": 1, "wrap": "pingpong"})", "wrap is not"},
        {R"({"length": 0})", "length is not a number of seconds more than 0"},
        {R"({"length": -1})", "length is not"},
        {R"({"length": 86401})", "length is not"},
        {R"({"wrap": "once"})", "length is not"},
        {R"({"length": 1, "speed": 2})", "unknown field \"speed\""},
        {R"([1, 2])", "not a JSON object"},
        {R"({"length": )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a reason left by an earlier one cannot satisfy the
        // search.
        std::string error;
        // These are expectations, not assertions, so one case that fails does not hide the rest,
        // and the text is printed to tell them apart.
        EXPECT_FALSE(ReadAnimationClip(c.text, "Bad", error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave " << error;
    }
}

TEST(ClipFileTest, FilesPastTheTemplateReadersLimitsAreRefused) {
    std::string error;
    // The outer object adds one level to the kMaxJsonDepth brackets, which puts the text just past
    // the limit. The field "x" is unknown as well, yet the message must speak of the depth.
    const std::string deep =
        R"({"length": 1, "x": )" + std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']') + "}";
    EXPECT_FALSE(ReadAnimationClip(deep, "Deep", error));
    EXPECT_NE(error.find("nests deeper"), std::string::npos) << error;
    // Leading spaces are legal JSON, so only the size can be at fault: the padding alone fills the
    // limit and the object after it goes over.
    EXPECT_FALSE(ReadAnimationClip(std::string(kMaxJsonFileBytes, ' ') + R"({"length": 1})", "Big", error));
    // The error string is reused, but the first refusal's text does not satisfy this search, which
    // looks for different words.
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST(ClipFileTest, ARefusedLoadLogsOneLineNamingTheFileAndGivesNone) {
    AnimationHarness h;
    // The fault is the same as in the first refused text above, so here the reason can be followed
    // from the reader into the log.
    h.WriteAsset("Animation/Unsorted.anim", R"({"length": 1, "curves": [{"property": "alpha",
        "keys": [{"time": 0.5, "value": 0}, {"time": 0.2, "value": 1}]}]})");
    h.WriteAsset("Animation/Good.anim", R"({"length": 1})");
    h.StartAnimation();
    // Opened after the start, so the count of records below concerns the loads alone.
    ScopedLogCapture capture;
    EXPECT_FALSE(LoadAnimationClip("Animation/Unsorted"));
    // Exactly one record, which also makes it valid to take the first.
    ASSERT_EQ(capture->Records().size(), 1u);
    const LogRecord& line = capture->Records()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    // A match at position 0 means the line starts with this text. The folder that follows depends
    // on where the harness writes, so it is left out of the check.
    EXPECT_EQ(line.text.rfind("PLATFORM, Clip ", 0), 0u) << line.text;
    EXPECT_NE(line.text.find("Unsorted.anim refused: curve 0 key 1 does not come after"), std::string::npos)
        << line.text;

    // The path is asked for in lower case and still finds the file, and the clip's name keeps the
    // spelling of the file, not that of the request.
    std::shared_ptr<const AnimationClip> good = LoadAnimationClip("animation/good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Name(), "Good");
    // Both spellings must lead to the same clip object, not to a second one read from the same
    // file.
    EXPECT_EQ(LoadAnimationClip("Animation/Good"), good);
    // Still the one line from the refused file: good loads add nothing to the log.
    EXPECT_EQ(capture->Records().size(), 1u);
}

}  // namespace
}  // namespace fen::test
