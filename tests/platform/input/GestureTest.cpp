// Gestures, frame by frame, as a claimant at the routing point sees them: taps, drags at 10 px, long taps at
// frame f + 24, pinches and the wheel.

#include <iomanip>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputScript.h"
#include "platform/input/Gestures.h"
#include "platform/input/InputSystem.h"

namespace fen::test {
namespace {

// Runs scripted touches and wheel steps through a real engine and compares the gestures that come
// out, as lines of text. For each case a logging claimant is registered with the input system, and
// the script then queues each frame's actions just before that frame runs. During routing the
// claimant passes the touches to its classifier, writes one line per gesture, and then notes
// whether a drag or pinch is in progress. Lines are compared in order and word for word, so the
// number formatting here is part of what the cases expect.
const char* KindName(GestureKind kind) {
    switch (kind) {
        case GestureKind::Tap:
            return "Tap";
        case GestureKind::LongTap:
            return "LongTap";
        case GestureKind::DragBegin:
            return "DragBegin";
        case GestureKind::DragMove:
            return "DragMove";
        case GestureKind::DragEnd:
            return "DragEnd";
        case GestureKind::Pinch:
            return "Pinch";
        case GestureKind::Wheel:
            return "Wheel";
    }
    // Reached only by a value outside the listed kinds. The switch has no default, so a compiler
    // can warn when a new kind is added without a name here.
    return "?";
}

// Classifies what it is routed and writes each gesture down as "<frame> <kind> ...".
class GestureLog : public TouchClaimant {
  public:
    explicit GestureLog(Engine& engine) : m_engine(engine) {}
    void RouteTouches(const RoutedTouches& input) override {
        const std::int64_t frame = m_engine.GetTimeState().frameCount;
        // The classifier is updated in each routed frame, including those in which no action was
        // queued. A long tap depends on this: in the case held until frame 30, it is reported in
        // frame 26, where the script does nothing.
        for (const Gesture& g : classifier.Update(input.touches, input.timeTicks, input.wheelSteps, input.pointer)) {
            // A new stream for each gesture, so the fixed two decimals set for taps do not carry
            // over to drags and pinches, which expect "10.5" and "x2".
            std::ostringstream line;
            line << frame << " " << KindName(g.kind);
            switch (g.kind) {
                case GestureKind::Tap:
                case GestureKind::LongTap:
                    // A touch held for 24 frames reads 0.80 s, so a frame lasts 1/30 s here. One
                    // frame then prints as 0.03 and 23 frames as 0.77.
                    line << " t" << g.fingerId << " " << std::fixed << std::setprecision(2) << g.heldSeconds << "s";
                    break;
                case GestureKind::DragBegin:
                case GestureKind::DragMove:
                case GestureKind::DragEnd:
                    // The first line of a drag carries all the movement since the touch began, and
                    // later ones only what was added in that frame: from 110.5,100 to 120,90 is
                    // 9.5,-10. The end adds 0,0 even when lifting moved the touch, because the
                    // begin in that same frame has already reported it.
                    line << " t" << g.fingerId << " from " << g.startPosition.x << "," << g.startPosition.y << " by "
                         << g.delta.x << "," << g.delta.y;
                    break;
                case GestureKind::Pinch:
                    line << " x" << g.ratio << " at " << g.position.x << "," << g.position.y;
                    break;
                case GestureKind::Wheel:
                    line << " " << g.steps << " at " << g.position.x << "," << g.position.y;
                    break;
            }
            lines.push_back(line.str());
        }
        // Written after the gestures, so it shows the state the frame ends in. A frame with
        // DragEnd has no "dragging" line, while a drag held without moving has this line and no
        // gesture.
        if (classifier.IsDragging()) {
            lines.push_back(std::to_string(frame) + " dragging");
        }
        if (classifier.IsPinching()) {
            lines.push_back(std::to_string(frame) + " pinching");
        }
    }

    GestureClassifier classifier;
    std::vector<std::string> lines;

  private:
    Engine& m_engine;
};

struct GestureCase {
    const char* what;
    // A multimap allows several actions in one frame and keeps those with the same key in
    // insertion order, so the first finger begins before the second when both start in frame 2.
    std::multimap<int, InputAction> script;
    // Chosen to run past the point of interest where nothing more should happen. The cancelled
    // touch runs for 30 frames, beyond frame 26 where a long tap would have come.
    int frames;
    std::vector<std::string> expected;
};

// The 10 px limit is a straight distance: 6 across and 8 down is exactly 10 and still a tap, while
// 10.5 drags. A pinch ratio compares with the frame before: distances of 100, 200 and 300 give x2
// and then x1.5, each placed midway between the fingers, so 0 and 300 give 150.
TEST(GestureTest, TouchesClassifyFrameByFrame) {
    // Every touch here begins in frame 2, so a long tap is due in frame 26.
    const std::vector<GestureCase> cases = {
        {"released the next frame: a tap", {{2, Begin(1, 100, 100)}, {3, End(1, 100, 100)}}, 4, {"3 Tap t1 0.03s"}},
        {"moved exactly 10 px: still a tap",
         {{2, Begin(1, 100, 100)}, {3, Move(1, 110, 100)}, {4, End(1, 110, 100)}},
         5,
         {"4 Tap t1 0.07s"}},
        {"within 10 px diagonally and back: still a tap",
         {{2, Begin(1, 100, 100)}, {3, Move(1, 106, 108)}, {4, Move(1, 100, 100)}, {5, End(1, 100, 100)}},
         6,
         {"5 Tap t1 0.10s"}},
        {"past 10 px: a drag from that frame, reporting all its movement",
         {{2, Begin(1, 100, 100)},
          {3, Move(1, 110.5f, 100)},
          {4, Move(1, 120, 90)},
          {5, Move(1, 100, 100)},
          {6, End(1, 100, 100)}},
         7,
         {"3 DragBegin t1 from 100,100 by 10.5,0", "3 dragging", "4 DragMove t1 from 100,100 by 9.5,-10", "4 dragging",
          "5 DragMove t1 from 100,100 by -20,10", "5 dragging", "6 DragEnd t1 from 100,100 by 0,0"}},
        {"moved and lifted in one frame: the drag begins and ends there",
         {{2, Begin(1, 100, 100)}, {3, End(1, 150, 100)}},
         4,
         {"3 DragBegin t1 from 100,100 by 50,0", "3 DragEnd t1 from 100,100 by 0,0"}},
        {"lifted in frame f + 23: a tap", {{2, Begin(1, 100, 100)}, {25, End(1, 100, 100)}}, 26, {"25 Tap t1 0.77s"}},
        {"held to frame f + 24: a long tap there, and the release is nothing more",
         {{2, Begin(1, 100, 100)}, {30, End(1, 100, 100)}},
         31,
         {"26 LongTap t1 0.80s"}},
        {"lifted in frame f + 24 itself: a long tap",
         {{2, Begin(1, 100, 100)}, {26, End(1, 100, 100)}},
         27,
         {"26 LongTap t1 0.80s"}},
        {"a drag before frame f + 24 is never a long tap",
         {{2, Begin(1, 100, 100)}, {24, Move(1, 120, 100)}, {27, End(1, 120, 100)}},
         28,
         {"24 DragBegin t1 from 100,100 by 20,0", "24 dragging", "25 dragging", "26 dragging",
          "27 DragEnd t1 from 100,100 by 0,0"}},
        {"a long tap that then moves past 10 px drags",
         {{2, Begin(1, 100, 100)}, {28, Move(1, 100, 150)}, {29, End(1, 100, 150)}},
         30,
         {"26 LongTap t1 0.80s", "28 DragBegin t1 from 100,100 by 0,50", "28 dragging",
          "29 DragEnd t1 from 100,100 by 0,0"}},
        {"cancelled: nothing", {{2, Begin(1, 100, 100)}, {3, Cancel(1)}}, 30, {}},
        {"two touches pinch by the ratio of their distances and never tap",
         {{2, Begin(1, 100, 100)},
          {2, Begin(2, 200, 100)},
          {3, Move(2, 300, 100)},
          {4, Move(1, 0, 100)},
          {5, End(1, 0, 100)},
          {5, End(2, 300, 100)}},
         6,
         {"2 Pinch x1 at 150,100", "2 pinching", "3 Pinch x2 at 200,100", "3 pinching", "4 Pinch x1.5 at 150,100",
          "4 pinching"}},
        {"a second touch during a drag ends the drag and pinches; lifting them later is nothing",
         {{2, Begin(1, 100, 100)},
          {3, Move(1, 150, 100)},
          {4, Begin(2, 350, 100)},
          {5, End(2, 350, 100)},
          {7, End(1, 150, 100)}},
         8,
         {"3 DragBegin t1 from 100,100 by 50,0", "3 dragging", "4 DragEnd t1 from 100,100 by 0,0",
          "4 Pinch x1 at 250,100", "4 pinching"}},
        {"wheel steps count as pinching in their frame only",
         {{2, Scroll(5, 6, 2)}, {3, Scroll(5, 6, -1)}},
         4,
         {"2 Wheel 2 at 5,6", "2 pinching", "3 Wheel -1 at 5,6", "3 pinching"}},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case starts the frame count again, so the frame numbers in the
        // script and in the expected lines agree.
        Engine engine;
        GestureLog log(engine);
        InputSystem::Install(engine).AddClaimant(log, TouchRank::Picking);
        RunScript(engine, c.script, c.frames);
        EXPECT_THAT(log.lines, ::testing::ElementsAreArray(c.expected));
    }
}

}  // namespace
}  // namespace fen::test
