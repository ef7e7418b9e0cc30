/*
 * Answers clock questions from the current engine's state, keeping whole ticks until a getter
 * converts them to float seconds. Inside a fixed step, Ticks and DeltaTime switch to the fixed
 * step's values, and GameTime follows through Ticks.
 */
#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace fen {
namespace {

const TimeState& State() {
    static const TimeState before{};
    // Looked up on each call, so with no engine the zeroed state answers instead.
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->GetTimeState() : before;
}

}  // namespace

float Time::DeltaTime() {
    const TimeState& s = State();
    return TicksToSeconds(s.inFixedStep ? kFixedStepTicks : s.deltaTicks);
}

float Time::UnscaledDeltaTime() {
    return DeltaTime();
}

float Time::FixedDeltaTime() {
    return TicksToSeconds(kFixedStepTicks);
}

float Time::GameTime() {
    return TicksToSeconds(Ticks());
}

float Time::UnscaledTime() {
    return GameTime();
}

float Time::FixedTime() {
    return TicksToSeconds(State().fixedTicks);
}

std::int64_t Time::RealTicks() {
    return State().realTicks;
}

float Time::RealtimeSinceStartup() {
    return TicksToSeconds(State().realTicks);
}

std::int64_t Time::FrameCount() {
    return State().frameCount;
}

std::int64_t Time::Ticks() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedTicks : s.timeTicks;
}

bool Time::InFixedStep() {
    return State().inFixedStep;
}

std::int64_t Time::SecondsToTicks(double seconds) {
    // Rounds rather than truncates: 0.03125 s is 18.75 ticks and becomes 19.
    return static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

}  // namespace fen
