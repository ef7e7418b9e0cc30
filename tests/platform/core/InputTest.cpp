// Queued input becomes frame state; every press is seen for at least one frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Engine.h"

namespace fen {
namespace {

// Drives an Engine by hand: a test queues key, mouse, wheel or touch events on the engine's
// InputState, steps with Frame, then reads the result through the static Input getters. Down and
// Up states last a single frame, so what matters is the order of queueing, stepping and checking.
// KeyFrame gathers the three answers for one key so that Escape's whole state is compared in one
// expectation. The last test supplies its events through an InputBackend that the engine calls
// itself.
struct KeyFrame {
    bool down, held, up;
    bool operator==(const KeyFrame&) const = default;
};

// The values must stay in KeyFrame's field order; all three are bool, so a swap would still
// compile.
KeyFrame Escape() {
    return {Input::GetKeyDown(KeyCode::Escape), Input::GetKey(KeyCode::Escape), Input::GetKeyUp(KeyCode::Escape)};
}

TEST(InputTest, ATapIsDownOneFrameAndUpTheNext) {
    Engine engine;
    engine.GetInput().TapKey(KeyCode::Escape);
    engine.Frame();
    EXPECT_EQ(Escape(), (KeyFrame{true, true, false}));
    // The release was queued together with the press but waits for this frame, where held is
    // already false.
    engine.Frame();
    EXPECT_EQ(Escape(), (KeyFrame{false, false, true}));
    engine.Frame();
    EXPECT_EQ(Escape(), (KeyFrame{false, false, false}));
}

TEST(InputTest, AHeldKeyIsDownOnceAndReleasedLater) {
    Engine engine;
    InputState& input = engine.GetInput();
    input.PressKey(KeyCode::A);
    input.PressKey(KeyCode::A);  // a repeat changes nothing
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    engine.RunFrames(2);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    input.ReleaseKey(KeyCode::A);
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    // Press, release and press again between two frames: one frame each, in order.
    input.TapKey(KeyCode::B);
    input.PressKey(KeyCode::B);
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
    // The second press is already queued but must not hide the release, so it waits one more
    // frame.
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::B));
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
}

TEST(InputTest, MouseButtonsAndPosition) {
    Engine engine;
    InputState& input = engine.GetInput();
    input.MoveMouse({100, 50});
    input.PressMouseButton(0);
    input.ReleaseMouseButton(0);
    engine.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(100, 50));
    engine.Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputTest, TouchesGoThroughTheirPhases) {
    Engine engine;
    InputState& input = engine.GetInput();
    input.BeginTouch(3, {10, 10});
    input.MoveTouch(3, {12, 10});
    // The end waits for the second frame, because the touch must first be seen as Began. The move
    // to 12 still joins the first frame, so the later delta is 20 - 12 = 8.
    input.EndTouch(3, {20, 10});
    engine.Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(12, 10));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    engine.Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(8, 0));
    engine.Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch

    input.BeginTouch(1, {0, 0});
    engine.Frame();
    // The first frame reports Began; this one has no new event for the finger, which makes it
    // Stationary.
    engine.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    input.MoveTouch(1, {0, 5});
    engine.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 5));
    input.CancelTouch(1);
    engine.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(InputTest, WheelStepsSumWithinAFrameAndMoveThePointer) {
    Engine engine;
    InputState& input = engine.GetInput();
    input.ScrollWheel({10, 20}, 2);
    // Steps add up, 2 - 5 = -3, while the pointer takes the last position.
    input.ScrollWheel({30, 40}, -5);
    engine.Frame();
    EXPECT_EQ(Input::WheelSteps(), -3);
    EXPECT_EQ(Input::MousePosition(), glm::vec2(30, 40));
    engine.Frame();
    EXPECT_EQ(Input::WheelSteps(), 0);
    // A scripted count as large as an int holds saturates instead of wrapping.
    input.ScrollWheel({0, 0}, INT_MAX);
    input.ScrollWheel({0, 0}, 1);
    engine.Frame();
    EXPECT_EQ(Input::WheelSteps(), INT_MAX);
}

class ScriptedInput : public InputBackend {
  public:
    void Collect(InputState& input) override {
        // Counts its own calls, so the tap lands in the second frame only if each Frame collects
        // once.
        if (++m_frames == 2) {
            input.TapKey(KeyCode::Escape);
        }
    }

  private:
    int m_frames = 0;
};

TEST(InputTest, ABackEndFeedsTheSameFrame) {
    EngineOptions options;
    options.input = std::make_unique<ScriptedInput>();
    Engine engine(std::move(options));
    engine.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    // Collect has to run before the frame state is built, or the tap would show one frame later.
    engine.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace
}  // namespace fen
