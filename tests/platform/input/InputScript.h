#pragma once
// Frame-exact input for the input module's tests: actions queued just before a given frame, so their events are
// that frame's state; a log line of what the claimants saw, stamped with the frame.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace fen::test {

using InputAction = std::function<void(InputState&)>;

inline InputAction Begin(int id, float x, float y) {
    return [=](InputState& in) { in.BeginTouch(id, {x, y}); };
}
inline InputAction Move(int id, float x, float y) {
    return [=](InputState& in) { in.MoveTouch(id, {x, y}); };
}
inline InputAction End(int id, float x, float y) {
    return [=](InputState& in) { in.EndTouch(id, {x, y}); };
}
inline InputAction Cancel(int id) {
    return [=](InputState& in) { in.CancelTouch(id); };
}
inline InputAction Scroll(float x, float y, int steps) {
    return [=](InputState& in) { in.ScrollWheel({x, y}, steps); };
}

// Runs frames 1..frames of the engine, queueing each frame's actions just before it.
inline void RunScript(Engine& engine, const std::multimap<int, InputAction>& script, int frames) {
    for (int frame = 1; frame <= frames; ++frame) {
        auto [first, last] = script.equal_range(frame);
        for (auto it = first; it != last; ++it) {
            it->second(engine.GetInput());
        }
        engine.Frame();
    }
}

}  // namespace fen::test
