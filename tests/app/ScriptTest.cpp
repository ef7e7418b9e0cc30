/*
 * Feeds short script texts to InputScript and checks the refusal of lines that cannot be read, or
 * the touches, wheel steps, clicks and log lines of a script played frame by frame. Parse and Load
 * return an optional and put the reason for a refusal in the caller's string. A parsed script acts
 * when Feed is called with a frame number, and the input is collected after that for its touches
 * to show. The gesture tests do both by hand on a bare engine, while the press and wait tests hang
 * Feed on the frame start and let the widget system deliver the events.
 */
#include "app/Script.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/DebugButtons.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/UIEventListener.h"
#include "platform/widgets/WidgetSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace {

// Here the refusal and its line number count, not the wording, which the next tests compare in
// full. A bad line must give no script at all rather than a script without that line.
TEST(ScriptTest, UnreadableLinesAreRefusedWithTheirLine) {
    // The frame 9223372036854775807 is the largest 64-bit signed value and is already refused; the
    // last one accepted is one less, as the good script at the end of this test shows.
    const char* bad[] = {
        "0 back",
        "x back",
        "9223372036854775807 tap 1 1",
        "9223372036854775807 back",
        "5 jump",
        "5 key Nope",
        "5 tap 1",
        "5",
        "99999999999999999999 back",
        "5 stage",
        "5 stage 0",
        "5 stage -2",
        "5 stage x",
        "5 stage 1 2",
        "5 stage 99999999999",
        "+0 back",  // the first line counts from frame 0
        "+ back",
        "+x back",
        "+-1 back",
        "++1 back",
    };
    // The comment line in front makes the bad line the second one, so the number in the message
    // proves that comment lines are counted as lines of the file.
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("# first\n") + line + "\n", error).has_value()) << line;
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this checks that the message begins with the line number.
        EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << line << ": " << error;
    }
    std::string error;
    // Six lines in the text give four events: the comment after "back" is cut off and the blank
    // line is skipped. The frames need not rise from line to line, since 30 follows the largest
    // frame there is.
    const auto script =
        InputScript::Parse("12 back # comment\n\n9223372036854775806 tap 1 2\n30 quit\n40 stage 3\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->Count(), 4u);
}

// The whole message is compared, so a changed wording has to be changed here too. The last case
// shows that verbs are matched with their case: "quit" is an event, "Quit" is not.
TEST(ScriptTest, TheOtherVerbsAreRefusedWithWhatTheyNeed) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"5 key", "unknown key"},
        {"5 key Nope", "unknown key"},
        {"5 tap 1", "tap needs x and y"},
        {"5 tap x 1", "tap needs x and y"},
        {"5 stage", "stage needs one stage number from 1"},
        {"5 stage 0", "stage needs one stage number from 1"},
        {"5 stage 1 2", "stage needs one stage number from 1"},
        {"5 ui now", "ui takes no arguments"},
        {"5 jump", "unknown event \"jump\""},
        {"5 Quit", "unknown event \"Quit\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("# first\n") + c.line + "\n", error).has_value()) << c.line;
        EXPECT_EQ(error, std::string("script line 2: ") + c.error) << c.line;
    }
}

// The range in the message depends on the line before. With no event before it a relative frame
// counts from 0, so the least is +1; after a line at frame 10 it may be +0, and at most
// 9223372036854775806 - 10 = 9223372036854775796. The number is quoted as it was written, even
// when it is too long for 64 bits.
TEST(ScriptTest, FramesOutOfRangeAreRefusedWithTheRangeTheLineAccepts) {
    const std::string last = "9223372036854775806";
    const struct {
        const char* lines;  // the second line is the one refused
        std::string error;
    } cases[] = {
        {"# first\n9223372036854775807 back", "frame 9223372036854775807 is outside 1 to " + last},
        {"# first\n99999999999999999999 back", "frame 99999999999999999999 is outside 1 to " + last},
        {"# first\n-3 tap 1 1", "frame -3 is outside 1 to " + last},
        {"# first\n0 back", "frame 0 is outside 1 to " + last},
        {"# first\n+0 back", "\"+0\" is outside +1 to +" + last},
        {"10 back\n+-5 back", "\"+-5\" is outside +0 to +9223372036854775796"},
        {"10 back\n+9223372036854775797 back", "\"+9223372036854775797\" is outside +0 to +9223372036854775796"},
        {"10 back\n+99999999999999999999 back", "\"+99999999999999999999\" is outside +0 to +9223372036854775796"},
        // Not numbers at all: the line is not in the form.
        {"# first\nx back", "expected \"<frame> <event>\""},
        {"# first\n++1 back", "expected \"<frame> <event>\""},
        {"# first\n+ back", "expected \"<frame> <event>\""},
        {"# first\n5", "expected \"<frame> <event>\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string(c.lines) + "\n", error).has_value()) << c.lines;
        EXPECT_EQ(error, "script line 2: " + c.error) << c.lines;
    }
    // The other side of the limit: 10 + 9223372036854775796 is exactly the last frame, so this
    // line is accepted while one more was refused above.
    std::string error;
    EXPECT_TRUE(InputScript::Parse("10 back\n+9223372036854775796 back\n", error).has_value()) << error;
}

// The second tap is asked for in frame 11, the frame in which the first one lifts, and both use
// the same touch. Neither may swallow the other, and the order of the lines in the file must not
// matter, because the frames decide.
TEST(ScriptTest, EveryTapBeginsWhateverTheOrderOfItsLines) {
    for (const char* text : {"10 tap 1 1\n11 tap 5 5\n", "11 tap 5 5\n10 tap 1 1\n"}) {
        std::string error;
        const auto script = InputScript::Parse(text, error);
        ASSERT_TRUE(script.has_value()) << error;
        // A new engine for each text, so no touch from the first order is left in the input when
        // the second one is played.
        fen::Engine engine{fen::EngineOptions{}};
        fen::InputState& input = engine.GetInput();
        std::vector<std::pair<float, float>> began;
        for (std::int64_t frame = 1; frame <= 16; ++frame) {
            // Feed queues the events of this frame and Collect turns them into the touches read
            // below. The other way round, a touch would show one frame late.
            script->Feed(frame, input, engine.GetApp());
            input.Collect();
            for (const fen::Touch& touch : input.Touches()) {
                if (touch.phase == fen::TouchPhase::Began) {
                    began.emplace_back(touch.position.x, touch.position.y);
                }
            }
        }
        // Both taps begin once and in the order of their frames. Sixteen frames leave time for the
        // last lift, so a touch still present here would be one that never ended.
        EXPECT_EQ(began, (std::vector<std::pair<float, float>>{{1.0f, 1.0f}, {5.0f, 5.0f}})) << text;
        EXPECT_TRUE(input.Touches().empty()) << text;
    }
}

// A refused gesture names its verb and what that verb needs, whichever argument was wrong. Counts
// must be whole numbers within their limits, coordinates must be real numbers (nan is refused),
// and a label of blanks counts as none.
TEST(ScriptTest, MalformedGestureLinesAreRefusedWithTheirLine) {
    const struct {
        const char* line;
        const char* error;
    } bad[] = {
        {"5 drag 1 2 3 4", "drag needs x0 y0 x1 y1 and a frame count from 1 to 108000"},
        {"5 drag 1 2 3 4 0", "drag needs x0 y0 x1 y1 and a frame count from 1 to 108000"},
        {"5 drag 1 2 3 4 2.5", "drag needs x0 y0 x1 y1 and a frame count from 1 to 108000"},
        {"5 drag 1 2 3 nan 5", "drag needs x0 y0 x1 y1 and a frame count from 1 to 108000"},
        {"5 drag 1 2 3 4 5 6", "drag needs x0 y0 x1 y1 and a frame count from 1 to 108000"},
        {"5 drag 1 2 3 4 108001", "drag needs x0 y0 x1 y1 and a frame count from 1 to 108000"},
        {"9223372036854775806 drag 1 2 3 4 1", "drag needs x0 y0 x1 y1 and a frame count from 1 to 108000"},
        {"9223372036854775805 hold 1 2 3", "hold needs x y and a frame count from 1 to 108000"},
        {"5 hold 1 2", "hold needs x y and a frame count from 1 to 108000"},
        {"5 pinch 1 2 -3 4 5", "pinch needs x y, two distances of 0 or more and a frame count from 1 to 108000"},
        {"5 pinch 1 2 3 4", "pinch needs x y, two distances of 0 or more and a frame count from 1 to 108000"},
        {"5 wheel 1 2 0", "wheel needs x y and a step count from -1000 to 1000, not 0"},
        {"5 wheel 1 2 1001", "wheel needs x y and a step count from -1000 to 1000, not 0"},
        {"5 wheel 1 2", "wheel needs x y and a step count from -1000 to 1000, not 0"},
        {"5 screenshot", "screenshot needs one file name"},
        {"5 press", "press needs one object path"},
        {"5 press A B", "press needs one object path"},
        {"5 screenshot a.png b.png", "screenshot needs one file name"},
        {"5 wait", "wait needs one object path and a frame count from 1 to 108000"},
        {"5 wait ROOT/Btn", "wait needs one object path and a frame count from 1 to 108000"},
        {"5 wait ROOT/Btn 0", "wait needs one object path and a frame count from 1 to 108000"},
        {"5 wait ROOT/Btn 108001", "wait needs one object path and a frame count from 1 to 108000"},
        {"5 wait ROOT/Btn 2 3", "wait needs one object path and a frame count from 1 to 108000"},
        {"5 press-debug", "press-debug needs a button label"},
        {"5 press-debug  \t ", "press-debug needs a button label"},
    };
    // Unlike the prefix check in the first test, this compares the message to its end, behind the
    // same comment line that makes the bad line number 2.
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("# first\n") + c.line + "\n", error).has_value()) << c.line;
        EXPECT_EQ(error, std::string("script line 2: ") + c.error) << c.line;
    }
}

// What the input shows in each frame: "<frame> t<id> <phase> x,y" per touch and "<frame> wheel k" for the wheel.
std::vector<std::string> Trace(const InputScript& script, std::int64_t frames) {
    // Indexed by the numeric value of the touch phase, so the names must stand in the order of
    // that enumeration. A phase added or moved there has to be added or moved here.
    static const char* phases[] = {"began", "moved", "still", "ended", "cancelled"};
    fen::Engine engine{fen::EngineOptions{}};
    fen::InputState& input = engine.GetInput();
    std::vector<std::string> trace;
    // Frames start at 1 because that is the first frame a script line can name. The script is fed
    // before the input is collected, so an event shows in the frame its line gives.
    for (std::int64_t frame = 1; frame <= frames; ++frame) {
        script.Feed(frame, input, engine.GetApp());
        input.Collect();
        for (const fen::Touch& t : input.Touches()) {
            // Positions are cut to whole numbers, so the cases use gestures whose steps land on
            // whole numbers, such as 0 to 30 in three steps of 10.
            trace.push_back(std::to_string(frame) + " t" + std::to_string(t.fingerId) + " " +
                            phases[static_cast<int>(t.phase)] + " " + std::to_string(static_cast<int>(t.position.x)) +
                            "," + std::to_string(static_cast<int>(t.position.y)));
        }
        // The wheel is noted after the touches of the same frame. Expected traces have to list a
        // tap and a wheel of one frame in that order.
        if (input.WheelSteps() != 0) {
            trace.push_back(std::to_string(frame) + " wheel " + std::to_string(input.WheelSteps()));
        }
    }
    return trace;
}

// For a drag or a pinch the count is the number of moves after the beginning, and the lift follows
// one frame later: a drag of 3 from frame 2 moves in 3, 4 and 5 and ends in 6. For a hold it is
// the time until the lift, so a hold of 3 from frame 2 ends in 5.
TEST(ScriptTest, GesturesMoveTheirTouchesFrameByFrame) {
    const struct {
        const char* script;
        std::vector<std::string> trace;
    } cases[] = {
        {"2 drag 0 0 30 60 3\n",
         {"2 t0 began 0,0", "3 t0 moved 10,20", "4 t0 moved 20,40", "5 t0 moved 30,60", "6 t0 ended 30,60"}},
        {"2 hold 5 6 3\n", {"2 t0 began 5,6", "3 t0 still 5,6", "4 t0 still 5,6", "5 t0 ended 5,6"}},
        {"1 pinch 100 50 20 60 2\n",
         {"1 t1 began 90,50", "1 t2 began 110,50", "2 t1 moved 80,50", "2 t2 moved 120,50", "3 t1 moved 70,50",
          "3 t2 moved 130,50", "4 t1 ended 70,50", "4 t2 ended 130,50"}},
        {"3 wheel 1 2 -4\n4 wheel 1 2 2\n", {"3 wheel -4", "4 wheel 2"}},
        // A drag that ends in the frame a tap begins on the same touch: the lift comes first, the tap a frame later.
        {"1 drag 1 1 1 11 1\n3 tap 7 7\n",
         {"1 t0 began 1,1", "2 t0 moved 1,11", "3 t0 ended 1,11", "4 t0 began 7,7", "5 t0 ended 7,7"}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto script = InputScript::Parse(c.script, error);
        ASSERT_TRUE(script.has_value()) << c.script << error;
        // Eight frames reach past the longest case, which ends in frame 6, so an event that came
        // too late or twice would show in the trace.
        EXPECT_EQ(Trace(*script, 8), c.trace) << c.script;
    }
}

// A relative line adds to the frame of the line above it in the file. In the first case 3, +2 and
// +0 give 3, 5 and 5; in the second +3 follows the line at 5 and gives 8, although a line at 10
// stands further up.
TEST(ScriptTest, RelativeFramesCountFromWhenThePreviousLineHappened) {
    const struct {
        const char* script;
        std::vector<std::string> trace;
    } cases[] = {
        {"3 tap 1 1\n+2 tap 2 2\n+0 wheel 1 1 1\n",
         {"3 t0 began 1,1", "4 t0 ended 1,1", "5 t0 began 2,2", "5 wheel 1", "6 t0 ended 2,2"}},
        // From the line before in the file, whatever the frames of the others.
        {"10 tap 1 1\n5 tap 2 2\n+3 tap 3 3\n",
         {"5 t0 began 2,2", "6 t0 ended 2,2", "8 t0 began 3,3", "9 t0 ended 3,3", "10 t0 began 1,1",
          "11 t0 ended 1,1"}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto script = InputScript::Parse(c.script, error);
        ASSERT_TRUE(script.has_value()) << c.script << error;
        EXPECT_EQ(Trace(*script, 12), c.trace) << c.script;
    }
    // A relative frame past the last one is refused like a numbered one.
    std::string error;
    // The line before stands on the last frame that is accepted, so even one frame more is out of
    // range.
    EXPECT_FALSE(InputScript::Parse("9223372036854775806 back\n+1 back\n", error).has_value());
    EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << error;
}

// This engine has no picture to read back. The shot is then given up with a warning, and three fed
// frames leave one record, so it is not tried again later.
TEST(ScriptTest, AScreenshotLineWithoutAFrameToReadIsAPlatformWarning) {
    std::string error;
    const auto script = InputScript::Parse("2 screenshot shot.png\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    fen::Engine engine{fen::EngineOptions{}};
    // Set up after the engine was built, so what its construction may log is not counted.
    fen::ScopedLogCapture capture;
    for (std::int64_t frame = 1; frame <= 3; ++frame) {
        script->Feed(frame, engine.GetInput(), engine.GetApp());
    }
    ASSERT_EQ(capture->Records().size(), 1u);
    EXPECT_EQ(capture->Records()[0].level, fen::LogLevel::Warning);
    EXPECT_EQ(capture->Records()[0].text, "PLATFORM, Screenshot not taken, no frame to read back: shot.png");
}

TEST(ScriptTest, AByteOrderMarkIsSkipped) {
    std::string error;
    // The literal is split after the mark because a hex escape takes in all hex digits that follow
    // it. Written as one string, the 1 and 2 of the frame number would become part of the last
    // escape.
    const auto script = InputScript::Parse(
        "\xEF\xBB\xBF"
        "12 back\n",
        error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->Count(), 1u);
}

// Load puts the path in front of the reason, so the message can be compared whole. The reasons for
// unreadable files are the system's own error texts.
TEST(ScriptTest, FilesThatCannotBeReadOrAreTooLargeAreRefusedWithTheFileAndReason) {
    fen::test::TempDir dir;
    // One byte above the limit here and exactly at the limit in the next file, where the 7
    // characters of "1 back" and its line end are taken off the padding.
    fen::test::WriteFile(dir / "big.txt", std::string(InputScript::kMaxBytes + 1, '\n'));
    fen::test::WriteFile(dir / "limit.txt", "1 back\n" + std::string(InputScript::kMaxBytes - 7, '\n'));
    // A plain file used as if it were a folder: a path below it fails with "Not a directory",
    // which is another reason than a missing file gives.
    fen::test::WriteFile(dir / "file", "x");
    std::filesystem::create_directories(dir / "folder");
    const struct {
        std::filesystem::path file;
        const char* error;  // empty: read
    } cases[] = {
        {dir / "limit.txt", ""},
        {dir / "big.txt", " is larger than 1 MiB"},
        {"/dev/zero", " is larger than 1 MiB"},  // endless: read only up to the limit
        {dir / "missing.txt", " cannot be read: No such file or directory"},
        {dir / "file" / "under", " cannot be read: Not a directory"},
        {dir / "folder", " cannot be read: Is a directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto script = InputScript::Load(c.file, error);
        // An empty error marks the case that must load. Its single event shows that the long run
        // of blank lines behind it adds nothing.
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(script.has_value()) << c.file << ": " << error;
            EXPECT_EQ(script->Count(), 1u);
        } else {
            EXPECT_FALSE(script.has_value()) << c.file;
            EXPECT_EQ(error, c.file.string() + c.error);
        }
    }
}

}  // namespace

namespace {

// A UI camera with "Root/ROOT/Btn" under a panel of depth 0 and, when blocked, a full-screen "Fog" above it.
struct PressFixture {
    std::unique_ptr<fen::Engine> engine;
    // What the watched objects heard, in order, as "<name> <event> <frame>".
    std::vector<std::string> heard;

    // The widget system is installed before any object is made. The names matter, because the
    // script finds its targets by path and the messages quote the path.
    explicit PressFixture(bool blocked) {
        engine = std::make_unique<fen::Engine>(fen::EngineOptions{});
        fen::WidgetSystem::Install(*engine);
        auto make = [&](const std::string& name, fen::GameObject* parent) -> fen::GameObject& {
            fen::GameObject& object = engine->CreateObject(name);
            if (parent != nullptr) {
                object.GetTransform().SetParent(&parent->GetTransform(), false);
            }
            return object;
        };
        fen::GameObject& root = make("Root", nullptr);
        root.AddComponent<fen::UICamera>().SetMain(true);
        fen::GameObject& panel = make("ROOT", &root);
        panel.AddComponent<fen::Panel>();
        fen::GameObject& button = make("Btn", &panel);
        // The button stands away from the root's origin, so a touch that ignored the object's
        // position would miss it.
        button.GetTransform().SetLocalPosition({200, -100, 0});
        button.AddComponent<fen::BoxCollider2D>().SetSize({50, 30});
        Watch(button);
        if (blocked) {
            Cover("Fog", {4000, 4000});
        }
    }
    // A collider on a panel above the button, over the button's place: a fog as large as the screen, or a popup.
    fen::GameObject& Cover(const std::string& name, glm::vec2 size) {
        // The cover has a panel of its own at depth 50, above the button's, and the same local
        // position as the button, so even the small popup of 120 by 80 lies over all of its 50 by
        // 30. Root must exist already, since it is looked up by name.
        fen::GameObject& top = engine->CreateObject("Top");
        top.GetTransform().SetParent(&fen::GameObject::Find("Root")->GetTransform(), false);
        top.AddComponent<fen::Panel>().SetDepth(50);
        fen::GameObject& cover = engine->CreateObject(name);
        cover.GetTransform().SetParent(&top.GetTransform(), false);
        cover.GetTransform().SetLocalPosition({200, -100, 0});
        cover.AddComponent<fen::BoxCollider2D>().SetSize(size);
        // The cover is watched as well, so a test can tell a touch taken by the cover from one
        // that reached nothing.
        Watch(cover);
        return cover;
    }
    // The listeners keep a copy of the name but point back to this fixture, so it has to stay
    // where it is while the engine runs.
    void Watch(fen::GameObject& object) {
        auto& listener = fen::UIEventListener::Get(object);
        const std::string name = object.Name();
        listener.onPress.AddListener([this, name](fen::GameObject&, bool down) {
            heard.push_back(name + (down ? " press " : " release ") +
                            std::to_string(engine->GetTimeState().frameCount));
        });
        listener.onClick.AddListener([this, name](fen::GameObject&) {
            heard.push_back(name + " click " + std::to_string(engine->GetTimeState().frameCount));
        });
    }
    // The hook keeps a reference to the script, so the script must outlive the frames that are
    // run. Feeding at the start of the frame is what lets a press reach the widgets in the same
    // frame.
    void Attach(const InputScript& script) {
        engine->AddHook(fen::HookPoint::FrameStart, [this, &script] {
            script.Feed(engine->GetTimeState().frameCount, engine->GetInput(), engine->GetApp());
        });
    }
    void Run(const InputScript& script, int frames) {
        Attach(script);
        engine->RunFrames(frames);
    }
};

}  // namespace

// A press is a real touch: down in its frame, up in the next, and the click follows the release.
// It goes to whatever lies on top at that point, so a covered button yields an error and the cover
// gets the click. A path may start below the top object: ROOT/Btn and Btn both find Root/ROOT/Btn.
TEST(ScriptTest, PressTapsTheCentreOfTheColliderThroughTheHitTest) {
    const struct {
        const char* what;
        const char* script;
        bool blocked;
        std::vector<std::string> heard;
        std::vector<std::string> errors;
    } cases[] = {
        {"presses in its frame, clicks in the next",
         "3 press ROOT/Btn\n",
         false,
         {"Btn press 3", "Btn release 4", "Btn click 4"},
         {}},
        {"a path that finds nothing is an error and the run goes on",
         "2 press Nope/Btn\n4 press Btn\n",
         false,
         {"Btn press 4", "Btn release 5", "Btn click 5"},
         {"PLATFORM, script: press Nope/Btn: no active object with a UI collider under a UI camera there"}},
        {"a blocker above takes the tap, which still happens",
         "2 press Btn\n",
         true,
         {"Fog press 2", "Fog release 3", "Fog click 3"},
         {"PLATFORM, script: press Btn: the touch went to Root/Top/Fog"}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto script = InputScript::Parse(c.script, error);
        ASSERT_TRUE(script.has_value()) << error;
        PressFixture f(c.blocked);
        fen::ScopedLogCapture capture;
        // Six frames are enough for the latest click expected, which comes in frame 5.
        f.Run(*script, 6);
        EXPECT_EQ(f.heard, c.heard) << c.what;
        std::vector<std::string> errors;
        // Lines of other levels are passed over, so the list holds the errors and nothing else.
        for (const auto& record : capture->Records()) {
            if (record.level == fen::LogLevel::Error) {
                errors.push_back(record.text);
            }
        }
        EXPECT_EQ(errors, c.errors) << c.what;
    }
}

// A wait holds up what stands behind it, and a relative line then counts from the frame in which
// the wait ended. With the fog gone in frame 6, a +1 press comes in 7, while a press numbered 4,
// already overdue, comes in 6 itself.
TEST(ScriptTest, AWaitHoldsTheLinesBehindItUntilATapWouldReachTheWidget) {
    enum class Cover { None, FogUntilFrame6, PopUp };
    const struct {
        const char* what;
        const char* script;
        Cover cover;
        std::vector<std::string> heard;
        std::vector<std::string> errors;
    } cases[] = {
        {"free: it ends at once",
         "2 wait ROOT/Btn 5\n+1 press ROOT/Btn\n",
         Cover::None,
         {"Btn press 3", "Btn release 4", "Btn click 4"},
         {}},
        {"under the fog: it ends in the frame the fog is gone",
         "2 wait Btn 30\n+1 press Btn\n",
         Cover::FogUntilFrame6,
         {"Btn press 7", "Btn release 8", "Btn click 8"},
         {}},
        {"a numbered line behind it happens once it ended",
         "2 wait Btn 30\n4 press Btn\n",
         Cover::FogUntilFrame6,
         {"Btn press 6", "Btn release 7", "Btn click 7"},
         {}},
        {"under a popup that stays: the time-out names it and nothing behind happens",
         "2 wait Btn 3\n+1 press Btn\n",
         Cover::PopUp,
         {},
         {"PLATFORM, script: wait Btn: not reachable after 3 frames, the point went to Root/Top/PopUp"}},
        {"nothing there",
         "2 wait Nope 2\n",
         Cover::None,
         {},
         {"PLATFORM, script: wait Nope: not reachable after 2 frames, no active object with an enabled UI "
          "collider under a UI camera there"}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto script = InputScript::Parse(c.script, error);
        ASSERT_TRUE(script.has_value()) << error;
        PressFixture f(false);
        // The cover belongs to the engine and the pointer stays null in the cases without one. It
        // is used again for the fog alone, which is taken away halfway.
        fen::GameObject* cover = c.cover == Cover::FogUntilFrame6 ? &f.Cover("Fog", {4000, 4000})
                                 : c.cover == Cover::PopUp        ? &f.Cover("PopUp", {120, 80})
                                                                  : nullptr;
        fen::ScopedLogCapture capture;
        f.Attach(*script);
        // Five frames pass under the cover, so frame 6 is the first one without the fog. The five
        // after that reach past the last click, in frame 8, and past the time-outs.
        f.engine->RunFrames(5);
        if (c.cover == Cover::FogUntilFrame6) {
            cover->SetActive(false);
        }
        f.engine->RunFrames(5);
        EXPECT_EQ(f.heard, c.heard) << c.what;
        std::vector<std::string> errors;
        for (const auto& record : capture->Records()) {
            if (record.level == fen::LogLevel::Error) {
                errors.push_back(record.text);
            }
        }
        EXPECT_EQ(errors, c.errors) << c.what;
        // A time-out fails the run and asks the game to quit.
        EXPECT_EQ(script->Failed(), !c.errors.empty()) << c.what;
        EXPECT_EQ(f.engine->GetApp().QuitRequested(), !c.errors.empty()) << c.what;
    }
}

namespace {

// A press-debug line runs the button of its label, spaces and all, once in its frame.
TEST(ScriptTest, PressDebugRunsTheButtonOfTheRestOfTheLine) {
    fen::test::TempDir dir;
    fen::EngineOptions options;
    options.dataDir = dir.Path();
    fen::Engine engine{std::move(options)};
    fen::DebugButtons& buttons = fen::DebugButtons::Install(engine);
    fen::GameObject& object = engine.CreateObject("Tester");
    fen::Component& owner = object.AddComponent<fen::Component>();
    std::vector<std::int64_t> pressed;
    // The button notes the frame in which it ran, so the test sees both that it ran once and when.
    buttons.Add(owner, "Clear Wave 1", {0, 0, 100, 100}, [&] { pressed.push_back(engine.GetTimeState().frameCount); });
    std::string error;
    // Blanks before the label and the blank and carriage return after it are cut off, while those
    // inside stay. "Clear Wave" is the beginning of an existing label, which is not enough: the
    // whole label has to match.
    const auto script = InputScript::Parse("3 press-debug   Clear Wave 1 \r\n6 press-debug Clear Wave\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    fen::ScopedLogCapture capture;
    for (std::int64_t frame = 1; frame <= 8; ++frame) {
        // Here the engine's frame comes first, so its frame count already equals the fed number
        // when the button runs. Fed before it, the button would note 2 instead of 3.
        engine.Frame();
        script->Feed(frame, engine.GetInput(), engine.GetApp());
    }
    EXPECT_EQ(pressed, std::vector<std::int64_t>{3});
    // The single record belongs to the line whose label fits no button; the press that worked logs
    // nothing.
    ASSERT_EQ(capture->Records().size(), 1u);
    EXPECT_EQ(capture->Records()[0].text, "PLATFORM, script: press-debug Clear Wave: no such button shows");
}

}  // namespace
