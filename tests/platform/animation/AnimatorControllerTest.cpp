// The controller reader: the fixture's machine as written, every kind of bad file refused with its reason, and a
// refused file through the resources in one line.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Template.h"

namespace fen::test {
namespace {

// Reads the fixture straight from the source tree, so a test can edit the text in memory without
// starting an engine or copying assets. ASSERT needs a function returning void, so the check for
// the variable is an EXPECT and the code has to carry on after it fails. A file that does not open
// gives an empty text, which the reading test then reports as a refused controller.
std::string FixtureText() {
    const char* source = std::getenv("FEN_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    // The fallback to "." matters because the EXPECT above does not stop the function, and a path
    // must not be built from a null pointer.
    std::ifstream file(std::filesystem::path(source ? source : ".") /
                       "tests/platform/animation/fixtures/Animator/Soldier_TEST.controller");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Clips by path: the fixture's five, one second each; anything else is missing.
std::shared_ptr<const AnimationClip> FixtureClip(std::string_view path) {
    // The paths edited into the cases below, "Test/Dying" and "Test/Attack3", must stay out of
    // this list, or their "missing clip" refusals would not come about.
    static const char* const known[] = {"Idle", "Run", "Attack", "Attack2", "Die"};
    for (const char* name : known) {
        if (path == std::string("Animation/Character/Test/") + name) {
            // A new clip is made at each call, so clips from this source can be compared by name
            // but not by pointer. They carry no curves, as the tests using it look only at how the
            // controller refers to them.
            return std::make_shared<const AnimationClip>(name, 1.0, ClipWrap::Once, std::vector<ClipCurve>{});
        }
    }
    return nullptr;
}

// Changes only the first match, so the searched text must be long enough to land on the wanted
// spot: "\"loop\": true, \"speed\": 1}," hits the state Idle because that one comes first. The
// text is taken by value, which leaves the caller's good copy whole for the next case. A search
// that finds nothing fails the test, so a changed fixture cannot quietly turn a bad case into a
// good file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The EXPECT does not return, and replacing at npos would throw std::out_of_range.
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(AnimatorControllerTest, TheFixtureReadsAsWritten) {
    std::string error;
    std::optional<AnimatorController> controller =
        ReadAnimatorController(FixtureText(), "Soldier_TEST", FixtureClip, error);
    ASSERT_TRUE(controller) << error;
    // An ASSERT, because the lines after it index into the list.
    ASSERT_EQ(controller->Parameters().size(), 4u);
    EXPECT_EQ(controller->Parameters()[0].type, AnimatorParameterType::Bool);
    EXPECT_EQ(controller->Parameters()[1].defaultValue, 1.0f);
    const int attack = controller->FindState("Attack");
    // The index follows the order of the states in the file, and the states are read by number
    // below, so a wrong order has to stop the test here.
    ASSERT_EQ(attack, 2);
    EXPECT_EQ(controller->States()[static_cast<std::size_t>(controller->DefaultState())].name, "Idle");
    const AnimatorState& state = controller->States()[2];
    EXPECT_EQ(state.clip->Name(), "Attack");
    EXPECT_EQ(state.blendClip->Name(), "Attack2");
    EXPECT_EQ(state.blendParameter, controller->FindParameter("AttackBlend"));
    EXPECT_EQ(state.speedParameter, controller->FindParameter("AttackSpeed"));
    EXPECT_FALSE(state.loop);
    EXPECT_TRUE(controller->States()[1].loop);
    // -1 stands for a state without a speed parameter.
    EXPECT_EQ(controller->States()[3].speedParameter, -1);
    // TransitionsFrom gives indices into Transitions(), not the transitions themselves, hence the
    // second lookup. The order of the two is checked as well, since the first must be the one to
    // Run.
    ASSERT_EQ(controller->TransitionsFrom(attack).size(), 2u);
    const AnimatorTransition& toRun =
        controller->Transitions()[static_cast<std::size_t>(controller->TransitionsFrom(attack)[0])];
    EXPECT_EQ(toRun.to, controller->FindState("Run"));
    EXPECT_EQ(toRun.exitTime, 1.0);
    ASSERT_EQ(toRun.conditions.size(), 1u);
    EXPECT_TRUE(toRun.conditions[0].equals);
    // A transition may go without an exit time as long as it has conditions; one with neither is
    // refused in the next test.
    EXPECT_FALSE(controller->Transitions()[0].exitTime);
}

// Nearly every case is the good fixture with a single edit, so the reason found can only come from
// that edit. The last few are whole texts for faults that lie outside the fixture's fields.
TEST(AnimatorControllerTest, EveryBadFieldRefusesTheWholeFileWithItsReason) {
    const std::string good = FixtureText();
    struct Case {
        std::string text;
        std::string reason;
    };
    // Two edits to numbers look alike but fail at different steps: 1e999 does not fit a double and
    // is reported as an overflow, while 1e7 is a valid number whose refusal speaks of "finite".
    // The last case puts kMaxJsonFileBytes spaces between 9 characters before and 2 after, so it
    // ends 11 bytes over the limit.
    const Case cases[] = {
        {Replaced(good, R"("defaultState")", R"("layers": 2, "defaultState")"), "unknown field \"layers\""},
        {Replaced(good, R"("loop": true, "speed": 1},)", R"("loop": true, "speed": 1, "mirror": true},)"),
         "state \"Idle\" has an unknown field \"mirror\""},
        {Replaced(good, R"("default": false})", R"("default": false, "min": 0})"), "unknown field \"min\""},
        {Replaced(good, R"("defaultState": "Idle")", R"("defaultState": "Walk")"), "unknown state \"Walk\""},
        {Replaced(good, R"({"from": "Idle", "to": "Run")", R"({"from": "Idle", "to": "Fly")"), "unknown state \"Fly\""},
        {Replaced(good, R"("speedParameter": "MoveAniSpeed")", R"("speedParameter": "WalkSpeed")"),
         "unknown parameter \"WalkSpeed\""},
        {Replaced(good, R"("parameter": "IsRun", "equals": true}]},)", R"("parameter": "IsWalk", "equals": true}]},)"),
         "unknown parameter \"IsWalk\""},
        {Replaced(good, R"("speedParameter": "MoveAniSpeed")", R"("speedParameter": "IsRun")"),
         "not a float parameter"},
        {Replaced(good, R"({"parameter": "IsRun", "equals": true}]},)",
                  R"({"parameter": "AttackBlend", "equals": true}]},)"),
         "not a bool parameter"},
        {Replaced(good, R"({"name": "Die")", R"({"name": "Run")"), "state \"Run\" is named twice"},
        {Replaced(good, R"({"name": "AttackBlend")", R"({"name": "IsRun")"), "parameter \"IsRun\" is named twice"},
        {Replaced(good, "Test/Die", "Test/Dying"), "missing clip \"Animation/Character/Test/Dying\""},
        {Replaced(good, "Test/Attack2", "Test/Attack3"), "missing clip \"Animation/Character/Test/Attack3\""},
        {Replaced(good, R"(Test/Die", "loop": false, "speed": 1})", R"(Test/Die", "loop": false, "speed": 1e999})"),
         "number overflow"},
        {Replaced(good, R"("type": "float", "default": 1})", R"("type": "float", "default": 1e7})"), "finite"},
        {Replaced(good, R"("type": "bool", "default": false})", R"("type": "bool", "default": 0})"),
         "default is not true or false"},
        {Replaced(good, R"("type": "bool")", R"("type": "int")"), "type is not"},
        {Replaced(good, R"("name": "Idle", "clip")", R"("name": "Idle", "blend": {}, "clip")"), "exactly one of"},
        {Replaced(good, R"("name": "Die", "clip": "Animation/Character/Test/Die",)", R"("name": "Die",)"),
         "exactly one of"},
        {Replaced(good, R"("Animation/Character/Test/Attack",)", ""), "two clips"},
        {Replaced(good, R"("exitTime": 1, "conditions": [{"parameter": "IsRun", "equals": false}]})",
                  R"("conditions": []})"),
         "neither conditions nor an exit time"},
        {Replaced(good, R"("exitTime": 1, "conditions": [{"parameter": "IsRun", "equals": false}]})",
                  R"("exitTime": -1, "conditions": []})"),
         "exitTime is below 0"},
        {Replaced(good, R"("equals": false}]},)", R"("equals": "no"}]},)"), "equals is not true or false"},
        {R"({"defaultState": "Idle", "states": []})", "no states"},
        {"[1, 2]", "not an object"},
        {"{\"states\": ", "not valid JSON"},
        {std::string(600, '[') + std::string(600, ']'), "nests deeper"},
        {"{\"pad\": \"" + std::string(kMaxJsonFileBytes, ' ') + "\"}", "is larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string error;
        // The clip source is the same as in the good read, so a clip is missing only where the
        // case edited its path.
        EXPECT_FALSE(ReadAnimatorController(c.text, "Bad", FixtureClip, error));
        // Only a part of the message is compared; the next test checks whole lines.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AnimatorControllerTest, ARefusedFileThroughTheResourcesIsOneLineNamingIt) {
    AnimationHarness h;
    CopyAnimatorFixtures(h);
    const std::string good = FixtureText();
    // The bad files are written before the engine starts, as the fixtures are copied before it.
    h.WriteAsset("Animator/BadField.controller",
                 Replaced(good, R"("loop": true, "speed": 1},)", R"("loop": true, "speed": 1, "mirror": true},)"));
    h.WriteAsset("Animator/NoClip.controller", Replaced(good, "Test/Die", "Test/Dying"));
    h.WriteAsset("Character/Broken.json", R"({"name": "Broken", "components": [{"type": "Animator",
        "controller": "Animator/BadField"}]})");
    h.StartAnimation();

    // The path is what the loader is given, without an extension; the file is the name with its
    // extension, as the log line shows it.
    struct Case {
        const char* path;
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"Animator/BadField", "BadField.controller", "state \"Idle\" has an unknown field \"mirror\""},
        {"Animator/NoClip", "NoClip.controller",
         "state \"Die\" clip names a missing clip \"Animation/Character/Test/Dying\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so the count of one record covers this load alone.
        ScopedLogCapture capture;
        EXPECT_FALSE(LoadAnimatorController(c.path));
        ASSERT_EQ(capture->Records().size(), 1u);
        const LogRecord& line = capture->Records()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        // Built from the harness's own directory, since the log line holds the full path and is
        // compared whole.
        const std::string file = (h.AssetsDir() / "Animator" / c.file).string();
        EXPECT_EQ(line.text, "PLATFORM, Controller " + file + " refused: " + c.reason);
    }

    // An animator given it has no controller and does nothing.
    ScopedLogCapture capture;
    GameObject* broken = Instantiate(Resources::Load<Template>("Character/Broken"));
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->GetComponent<Animator>()->Controller());
    // A frame has to pass without trouble for an animator that has no controller.
    h.Step();
    // The refusals before it must not keep a good controller from loading.
    EXPECT_TRUE(LoadAnimatorController("Animator/Soldier_TEST"));
}

// The same text is written under two names: "Read" is loaded plainly, "Ahead" is fetched first
// through a template that names it. Both must then give the same result and the same log lines,
// apart from the name.
TEST(AnimatorControllerTest, AControllerATemplateNamesIsReadAheadWithItsClipsAndLoadsAsTheOthers) {
    const std::string good = FixtureText();
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"good", good},
        {"bad field", Replaced(good, R"("loop": true, "speed": 1},)", R"("loop": true, "speed": 1, "mirror": true},)")},
        {"missing clip", Replaced(good, "Test/Die", "Test/Dying")},
        {"not JSON", "{\"states\": ["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationHarness h;
        CopyAnimatorFixtures(h);
        h.WriteAsset("Animator/Read.controller", c.text);
        h.WriteAsset("Animator/Ahead.controller", c.text);
        h.WriteAsset("Character/Ahead.json", R"({"name": "Ahead", "components": [{"type": "Animator",
            "controller": "Animator/Ahead"}]})");
        h.StartAnimation();
        Resources& resources = *Resources::Get();
        ScopedLogCapture capture;
        // Only the template is asked for; the controller has to be reached through the field of
        // its Animator component.
        resources.Prefetch<Template>("Character/Ahead");
        resources.FinishReadAhead();
        // Reading ahead stays silent even for a bad file; the refusal is logged when the
        // controller is really loaded.
        EXPECT_TRUE(capture->Texts().empty());

        // The plain load reads the clips, which the read-ahead had read already; then its files may go.
        std::shared_ptr<const AnimatorController> read = LoadAnimatorController("Animator/Read");
        // A copy, because the capture goes on collecting and its length here marks where the
        // second load's lines begin.
        const std::vector<std::string> readLog = capture->Texts();
        // With the file gone, a good result for "Ahead" can only come from what was read ahead.
        std::filesystem::remove(h.AssetsDir() / "Animator" / "Ahead.controller");
        std::shared_ptr<const AnimatorController> fetched = LoadAnimatorController("Animator/Ahead");
        std::vector<std::string> fetchedLog = capture->Texts();
        // The capture holds the lines of both loads. If each load logged one line, the list has
        // two, and dropping the first readLog.size() leaves the second load's one.
        fetchedLog.erase(fetchedLog.begin(), fetchedLog.begin() + static_cast<std::ptrdiff_t>(readLog.size()));

        // Must stop the test on a mismatch, since the block below dereferences both pointers once
        // read is set.
        ASSERT_EQ(static_cast<bool>(fetched), static_cast<bool>(read));
        // Without this, two loads that both failed on the good text would still agree and pass.
        EXPECT_EQ(static_cast<bool>(read), std::string(c.what) == "good");
        if (read) {
            ASSERT_EQ(fetched->States().size(), read->States().size());
            for (std::size_t i = 0; i < read->States().size(); ++i) {
                EXPECT_EQ(fetched->States()[i].name, read->States()[i].name);
                EXPECT_EQ(fetched->States()[i].clip, read->States()[i].clip);  // the same cached clip
            }
            EXPECT_EQ(fetched->Name(), "Ahead");
        }
        ASSERT_EQ(fetchedLog.size(), readLog.size());
        for (std::size_t i = 0; i < readLog.size(); ++i) {
            std::string expected = readLog[i];
            // Searched with its extension, so that "Read" elsewhere in the path is not taken for
            // the file name.
            const std::size_t at = expected.find("Read.controller");
            ASSERT_NE(at, std::string::npos) << expected;
            // Replaces the 4 letters of "Read", turning "Read.controller" into "Ahead.controller"
            // and leaving the rest of the line to match exactly.
            expected.replace(at, 4, "Ahead");
            EXPECT_EQ(fetchedLog[i], expected);
        }
    }
}

// The same comparison for a clip, here fetched directly by its own type instead of through a
// template.
TEST(AnimatorControllerTest, AClipReadAheadLoadsAsTheOthers) {
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"good", R"({"length": 2, "wrap": "loop", "curves": [{"property": "alpha",
            "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 1}]}]})"},
        {"unknown property",
         R"({"length": 1, "curves": [{"property": "nowhere", "keys": [{"time": 0, "value": 0}]}]})"},
        {"not JSON", R"({"length": )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationHarness h;
        h.WriteAsset("Animation/Read.anim", c.text);
        h.WriteAsset("Animation/Ahead.anim", c.text);
        // Registers "alpha" before any clip is read; the good case needs it, as a property nobody
        // registered, like "nowhere", gets the clip refused.
        h.StartAnimation();
        Resources& resources = *Resources::Get();
        ScopedLogCapture capture;
        resources.Prefetch<AnimationClipAsset>("Animation/Ahead");
        resources.FinishReadAhead();
        EXPECT_TRUE(capture->Texts().empty());
        // Removed before either load, so the later load of "Ahead" has to live on what was
        // fetched, for the refused texts too.
        std::filesystem::remove(h.AssetsDir() / "Animation" / "Ahead.anim");

        // Loaded before "Ahead", so that its log lines come first and can be cut off the front
        // below.
        std::shared_ptr<const AnimationClip> read = LoadAnimationClip("Animation/Read");
        const std::vector<std::string> readLog = capture->Texts();
        std::shared_ptr<const AnimationClip> fetched = LoadAnimationClip("Animation/Ahead");
        std::vector<std::string> fetchedLog = capture->Texts();
        fetchedLog.erase(fetchedLog.begin(), fetchedLog.begin() + static_cast<std::ptrdiff_t>(readLog.size()));
        ASSERT_EQ(static_cast<bool>(fetched), static_cast<bool>(read));
        EXPECT_EQ(static_cast<bool>(read), std::string(c.what) == "good");
        if (read) {
            // The name comes from the asset's own path, so it is the one property in which the two
            // clips differ.
            EXPECT_EQ(fetched->Name(), "Ahead");
            EXPECT_FLOAT_EQ(fetched->Length(), read->Length());
            EXPECT_EQ(fetched->Wrap(), read->Wrap());
            EXPECT_EQ(fetched->Curves().size(), read->Curves().size());
        }
        // Equal counts are needed before the loop, which indexes both lists by the same number.
        ASSERT_EQ(fetchedLog.size(), readLog.size());
        for (std::size_t i = 0; i < readLog.size(); ++i) {
            std::string expected = readLog[i];
            const std::size_t at = expected.find("Read.anim");
            ASSERT_NE(at, std::string::npos) << expected;
            expected.replace(at, 4, "Ahead");
            EXPECT_EQ(fetchedLog[i], expected);
        }
    }
}

}  // namespace
}  // namespace fen::test
