/*
 * Keeps named playback states for animation clips and moves the playing ones on by ticks, writing
 * the sampled values to the player's object and those below it. Play marks one state as playing,
 * stops the others and makes sure the animation system has the player listed. Each Advance then
 * computes a state's new time, settles whether it wraps, holds or stops, and only then samples the
 * clip. Template fields go through the same AddClip and SetDefaultClip as calls from code, with
 * their errors gathered into one exception.
 */
#include "platform/animation/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fen {
namespace {

constexpr float kMaxSpeed = 1e6f;

// The object's path from its top-level ancestor, as the layouts name it.
std::string ObjectPathOf(const Component& component) {
    std::string path = component.GetGameObject().Name();
    for (const Transform* t = component.GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        path = t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

// Null has two causes: a value that is not a string, reported in errors here, and a clip that does
// not load, which the caller has to report.
std::shared_ptr<const AnimationClip> LoadField(const nlohmann::json& value, const char* field,
                                               std::vector<std::string>& errors) {
    if (!value.is_string()) {
        errors.push_back(std::string("field \"") + field + "\": \"" + field +
                         "\" is not a resource path, default kept");
        return nullptr;
    }
    return LoadAnimationClip(value.get<std::string>());
}

}  // namespace

float ClipState::Time() const {
    return static_cast<float>(m_ticks / static_cast<double>(kTicksPerSecond));
}

void ClipState::SetTime(float seconds) {
    // Infinities as well as NaN become 0. The clamp then runs in double before the conversion, so
    // a huge finite time cannot overflow the tick count.
    if (!std::isfinite(seconds)) {
        seconds = 0.0f;
    }
    const double limit = AnimationClip::kMaxLength;
    Place(static_cast<double>(Time::SecondsToTicks(std::clamp<double>(seconds, -limit, limit))));
}

void ClipState::Place(double ticks) {
    const double length = static_cast<double>(m_clip->LengthTicks());
    // fmod keeps the sign of its input, so a negative rest is moved up by one length: at length
    // 60, 130 gives 10 and -10 gives 50, while exactly 60 gives 0. A looping clip of zero length
    // takes the other branch, since fmod by zero would give NaN, and stays at 0.
    if (m_clip->Wrap() == ClipWrap::Loop && length > 0.0) {
        ticks = std::fmod(ticks, length);
        m_ticks = ticks < 0.0 ? ticks + length : ticks;
    } else {
        m_ticks = std::clamp(ticks, 0.0, length);
    }
}

void ClipState::SetSpeed(float speed) {
    // The finite test has to come first, because std::clamp would hand NaN straight through to the
    // time sums in Advance.
    m_speed = std::isfinite(speed) ? std::clamp(speed, -kMaxSpeed, kMaxSpeed) : 0.0f;
}

// Names are unique within a player. Adding under a name in use swaps the clip and also ends that
// state's playback, as the fresh state is not playing.
ClipState* ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) {
        return nullptr;
    }
    if (name.empty()) {
        name = clip->Name();
    }
    if (ClipState* existing = GetState(name)) {
        // The same state object with a fresh start, so a state someone looked up stays valid.
        *existing = ClipState(std::move(name), std::move(clip));
        return existing;
    }
    // States are held by pointer, so a ClipState* handed out earlier stays valid when the vector
    // grows.
    m_states.push_back(std::make_unique<ClipState>(std::move(name), std::move(clip)));
    return m_states.back().get();
}

ClipState* ClipPlayer::GetState(std::string_view name) const {
    for (const std::unique_ptr<ClipState>& state : m_states) {
        if (state->Name() == name) {
            return state.get();
        }
    }
    return nullptr;
}

std::shared_ptr<const AnimationClip> ClipPlayer::GetClip(std::string_view name) const {
    const ClipState* state = GetState(name);
    return state != nullptr ? state->Clip() : nullptr;
}

std::vector<ClipState*> ClipPlayer::States() const {
    std::vector<ClipState*> out;
    for (const std::unique_ptr<ClipState>& state : m_states) {
        out.push_back(state.get());
    }
    return out;
}

void ClipPlayer::SetDefaultClip(std::shared_ptr<const AnimationClip> clip) {
    m_defaultClip = std::move(clip);
    // The match is by name alone: an existing state of that name keeps its own clip, and Play()
    // plays that one. Null clears the default and leaves the states as they are.
    if (m_defaultClip && GetState(m_defaultClip->Name()) == nullptr) {
        AddClip(m_defaultClip);
    }
}

bool ClipPlayer::Play() {
    return m_defaultClip && Play(m_defaultClip->Name());
}

bool ClipPlayer::Play(std::string_view name) {
    ClipState* played = GetState(name);
    if (played == nullptr) {
        Log::Platform(LogLevel::Warning, "Clip " + std::string(name) + " is not a clip of the player on " + Name());
        return false;
    }
    // The played state is left out, so calling Play again on a running clip does not restart it.
    for (const std::unique_ptr<ClipState>& state : m_states) {
        if (state.get() != played && state->m_playing) {
            StopState(*state);
        }
    }
    played->m_playing = true;
    Track();
    return true;
}

void ClipPlayer::Stop() {
    for (const std::unique_ptr<ClipState>& state : m_states) {
        StopState(*state);
    }
}

void ClipPlayer::Stop(std::string_view name) {
    if (ClipState* state = GetState(name)) {
        StopState(*state);
    }
}

// Nothing is sampled here, which is why the pose stays; the speed is kept for the next Play too.
void ClipPlayer::StopState(ClipState& state) {
    state.m_playing = false;
    state.m_ticks = 0.0;
}

bool ClipPlayer::IsPlaying() const {
    return std::any_of(m_states.begin(), m_states.end(),
                       [](const std::unique_ptr<ClipState>& state) { return state->m_playing; });
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    const ClipState* state = GetState(name);
    return state != nullptr && state->m_playing;
}

void ClipPlayer::Track() {
    if (m_tracked) {
        return;
    }
    // Without the system Play still returns true and the state counts as playing, but its time
    // stands still.
    if (AnimationSystem* system = AnimationSystem::Find(GetEngine())) {
        system->Track(*this);
    } else {
        Log::Platform(LogLevel::Warning,
                      "Clips on " + Name() + " do not advance: the animation module is not installed");
    }
}

void ClipPlayer::Advance(std::int64_t ticks) {
    // By index, each state settled before it is sampled: a property's setter may run game code that adds clips.
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        // The reference outlives growth of the vector, as the state is a separate allocation.
        ClipState& state = *m_states[i];
        if (!state.m_playing) {
            continue;
        }
        // A copy, not a reference: a setter run by Sample may add a clip under this name and
        // replace the state's own pointer while the clip is still in use.
        const std::shared_ptr<const AnimationClip> clip = state.m_clip;
        const double length = static_cast<double>(clip->LengthTicks());
        const double time = state.m_ticks + static_cast<double>(ticks) * static_cast<double>(state.m_speed);
        double sampled = 0.0;
        // At length 60, time 55 and speed 1, ten ticks give 65: the clip is sampled at 60, its
        // last pose, though StopState has already put the state's time to 0. The sign of the speed
        // matters, since a clip started at its length with speed -1 must not end at once.
        if (clip->Wrap() == ClipWrap::Once && state.m_speed > 0.0f && time >= length) {
            sampled = length;
            StopState(state);
        } else if (clip->Wrap() == ClipWrap::Once && state.m_speed < 0.0f && time <= 0.0) {
            // Running backwards, the end is the start of the clip, so sampled keeps its 0.
            StopState(state);
        } else {
            // Speed 0 comes here as well: the state goes on playing and samples the same time each
            // frame.
            state.Place(time);
            sampled = state.m_ticks;
        }
        clip->Sample(GetGameObject(), sampled, [&](const ClipCurve& curve) { ReportMissingPath(*clip, curve); });
    }
}

void ClipPlayer::ReportMissingPath(const AnimationClip& clip, const ClipCurve& curve) {
    // Once per clip and path: the clip samples every frame it plays.
    if (!m_missingPaths.emplace(clip.Name(), curve.path).second) {
        return;
    }
    const std::string property = curve.property ? curve.property->name : std::string("?");
    Log::Platform(LogLevel::Error, "Clip " + clip.Name() + " on " + ObjectPathOf(*this) + ": no child at \"" +
                                       curve.path + "\" for its " + property + " curve; the curve is skipped");
}

void ClipPlayer::ReadFields(const nlohmann::json& fields) {
    // Each field on its own, as the widgets read theirs: one bad entry leaves the others loaded, and one error names
    // the object's path and every bad field for the template reader to log with the layout's name.
    std::vector<std::string> errors;
    const auto load = [&](const nlohmann::json& value, const char* field) -> std::shared_ptr<const AnimationClip> {
        std::shared_ptr<const AnimationClip> clip = LoadField(value, field, errors);
        // Only strings are reported here, because LoadField has already added its error for other
        // types.
        if (!clip && value.is_string()) {
            errors.push_back(std::string("field \"") + field + "\": no clip loads from \"" + value.get<std::string>() +
                             "\", left out");
        }
        return clip;
    };
    if (auto it = fields.find("clips"); it != fields.end()) {
        if (!it->is_array()) {
            errors.emplace_back("field \"clips\": \"clips\" is not a list of resource paths, default kept");
        } else {
            for (const nlohmann::json& path : *it) {
                if (std::shared_ptr<const AnimationClip> clip = load(path, "clips")) {
                    AddClip(std::move(clip));
                }
            }
        }
    }
    // Read after the list, so a default clip that is also in "clips" finds its state there and
    // adds no second one.
    if (auto it = fields.find("clip"); it != fields.end()) {
        if (std::shared_ptr<const AnimationClip> clip = load(*it, "clip")) {
            SetDefaultClip(std::move(clip));
        }
    }
    // Thrown only after both fields are read, so the clips that did load are already on the
    // player.
    if (!errors.empty()) {
        std::string text = "at " + ObjectPathOf(*this) + ": ";
        for (std::size_t i = 0; i < errors.size(); ++i) {
            text += (i == 0 ? "" : "; ") + errors[i];
        }
        throw std::runtime_error(text);
    }
}

}  // namespace fen
