/*
 * Runs a controller's states for one object and poses what hangs below it from the current state's
 * clip, or from two clips mixed by a parameter. Each Advance takes a state asked for by Play, or
 * else the first transition that holds, moves the state's clock on, and lets Sample pose the
 * targets at that time. Bind finds the targets by path once per state and keeps, for each curve,
 * the value last applied and what the target read back, so that equal values need not be set
 * again. Counts of removed objects, of moves out from below and of foreign transform changes tell
 * Sample how much of this still stands. SetController sizes the parameter values and the bindings,
 * which parameter and state indices then refer to.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace fen {
namespace {

const char* KindName(AnimatorParameterType type) {
    return type == AnimatorParameterType::Bool ? "bool" : "float";
}

// Bit for bit, so a value is the same only when applying it gives the very same result.
bool SameNumbers(const float* a, const float* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Bits tell 0.0 from -0.0, which == would call equal, and let a NaN match the same NaN,
        // which == would not.
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) {
            return false;
        }
    }
    return true;
}

// What the property left on the target, as its read gives it; the transform's own properties read directly.
int ReadBack(const ClipProperty& property, const Transform& target, std::array<float, 4>& state) {
    // Copies the floats of a vector or quaternion to the front of state and gives how many there
    // were: 3 for a vec3, 4 for a quat. Entries past that count keep what they held.
    auto numbers = [&state](const auto& v) {
        static_assert(sizeof(v) <= sizeof(state));
        std::memcpy(state.data(), &v, sizeof(v));
        return static_cast<int>(sizeof(v) / sizeof(float));
    };
    switch (property.channel) {
        case ClipTransformChannel::Position:
            // A root's position gives 0 numbers, so Apply has no state to compare with and sets it
            // each time, even when the value is the same.
            return target.Parent() != nullptr ? numbers(target.LocalPosition()) : 0;
        case ClipTransformChannel::Rotation:
            return numbers(target.LocalRotation());
        case ClipTransformChannel::Scale:
            return numbers(target.LocalScale());
        case ClipTransformChannel::None:
            break;
    }
    return property.read(target.GetGameObject(), state);
}

// The transform channels read the first three numbers, so value must hold at least that many. A
// sample, when given, must belong to the same value: its ready rotation then replaces the
// conversion from Euler angles. Blended values come without one.
void ApplyValue(const ClipProperty& property, Transform& target, std::span<const float> value,
                const ClipSample* sample) {
    switch (property.channel) {
        case ClipTransformChannel::Position:
            target.SetLocalPosition({value[0], value[1], value[2]});
            return;
        case ClipTransformChannel::Rotation:
            if (sample == nullptr) {
                target.SetLocalEulerAngles({value[0], value[1], value[2]});
            } else {
                target.SetLocalRotationFromEuler(sample->rotation);
            }
            return;
        case ClipTransformChannel::Scale:
            target.SetLocalScale({value[0], value[1], value[2]});
            return;
        case ClipTransformChannel::None:
            break;
    }
    property.apply(target.GetGameObject(), value);
}

// A constant transform curve whose target was left holding its value (or that has no target at all): while held,
// applying it again would change nothing.
template <class Target>
bool Settled(const ClipCurve& curve, const Target& kept) {
    if (!kept.found) {
        return true;
    }
    const std::vector<float>& value = curve.keys.front().value;
    // A stateCount above 0 says that Apply stored this value and could read it back. A root's
    // position reads back as nothing, so even a constant one is not settled and goes on being
    // applied.
    return curve.constant && curve.property && curve.property->apply && curve.property->read &&
           curve.property->channel != ClipTransformChannel::None && kept.stateCount > 0 &&
           kept.valueCount == value.size() && SameNumbers(kept.value.data(), value.data(), value.size());
}

// A state's length in ticks; never 0, so a clip shorter than a tick still divides.
double LengthTicks(const AnimationClip& clip) {
    return static_cast<double>(std::max<std::int64_t>(clip.LengthTicks(), 1));
}

// std::fmod(ticks, length) for ticks at or above 0, the same number found more cheaply where it can be: fmod is
// exact, and so are these. Whole numbers of ticks (a state run at a whole speed) wrap by integer division.
double Wrapped(double ticks, double length) {
    if (ticks < length) {
        return ticks;
    }
    constexpr double kWhole = 9007199254740992.0;  // 2^53: every whole number below it is a double
    if (ticks < kWhole && ticks == std::floor(ticks) && length == std::floor(length)) {
        // For example 250 ticks in a length of 100 give 50. Both must be whole because the casts
        // would cut fractions off, and length, at most ticks here, is below the bound as well.
        return static_cast<double>(static_cast<std::int64_t>(ticks) % static_cast<std::int64_t>(length));
    }
    return std::fmod(ticks, length);
}

}  // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Advance works through a plain pointer to the controller it began with, so that one is moved
    // to m_retired and lives until Advance ends. On a second change within the same Advance the
    // controller being replaced is no longer that one, and m_retired is left alone.
    if (m_advancing && !m_retired) {
        m_retired = std::move(m_controller);
    }
    m_controller = std::move(controller);
    ++s_uParameterResets;
    m_values.clear();
    m_types.clear();
    m_bindings.clear();
    ++m_layout;
    m_heldState = -1;
    m_pending = -1;
    m_state = -1;
    if (!m_controller) {
        return;
    }
    for (const AnimatorParameter& parameter : m_controller->Parameters()) {
        m_values.push_back(parameter.defaultValue);
        m_types.push_back(parameter.type);
    }
    // One unbound entry per state; Sample binds each the first time its state is shown. With no
    // controller the code has returned above, and m_state stays -1, at which Advance does nothing.
    m_bindings.resize(m_controller->States().size());
    Enter(m_controller->DefaultState());
}

void Animator::SetSpeed(float speed) {
    m_speed = Bounded(speed);
}

// Gives the index only when both name and type match, otherwise -1. The warning comes once per
// type and name for this animator: keys such as "float speed" share m_reported with the "state
// ..." keys of Play, and a change of controller does not empty the set.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type) const {
    const int index = m_controller ? m_controller->FindParameter(name) : -1;
    if (index >= 0 && m_controller->Parameters()[static_cast<std::size_t>(index)].type == type) {
        return index;
    }
    const std::string key = std::string(KindName(type)) + " " + std::string(name);
    if (m_reported.insert(key).second) {
        Log::Platform(LogLevel::Warning, "Animator on " + Name() + " has no " + KindName(type) + " parameter \"" +
                                             std::string(name) + "\"");
    }
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int index = ParameterIndex(name, AnimatorParameterType::Bool);
    if (index >= 0) {
        // Bools share m_values with the floats as 1 and 0, which is why GetBool and Holds only
        // compare with zero.
        m_values[static_cast<std::size_t>(index)] = value ? 1.0f : 0.0f;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int index = ParameterIndex(name, AnimatorParameterType::Bool);
    return index >= 0 && m_values[static_cast<std::size_t>(index)] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int index = ParameterIndex(name, AnimatorParameterType::Float);
    if (index >= 0) {
        m_values[static_cast<std::size_t>(index)] = Bounded(value);
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int index = ParameterIndex(name, AnimatorParameterType::Float);
    return index >= 0 ? m_values[static_cast<std::size_t>(index)] : 0.0f;
}

// The same lookup as ParameterIndex without the warning, for callers to whom a parameter the
// controller lacks is an ordinary answer.
int Animator::QuietIndex(std::string_view name, AnimatorParameterType type) const {
    const int index = m_controller ? m_controller->FindParameter(name) : -1;
    return IsIndexOf(index, type) ? index : -1;
}

int Animator::FloatIndex(std::string_view name) const {
    return QuietIndex(name, AnimatorParameterType::Float);
}

int Animator::BoolIndex(std::string_view name) const {
    return QuietIndex(name, AnimatorParameterType::Bool);
}

// Only notes the state; the next Advance enters it, ahead of any transition. Until then a later
// call replaces the earlier one, while an unknown name leaves it standing. Asking for the current
// state starts it over from 0.
void Animator::Play(std::string_view state) {
    const int index = m_controller ? m_controller->FindState(state) : -1;
    if (index < 0) {
        if (m_reported.insert("state " + std::string(state)).second) {
            Log::Platform(LogLevel::Warning,
                          "Animator on " + Name() + " has no state \"" + std::string(state) + "\" to play");
        }
        return;
    }
    m_pending = index;
}

std::string_view Animator::CurrentStateName() const {
    if (!m_controller || m_state < 0) {
        return {};
    }
    return m_controller->States()[static_cast<std::size_t>(m_state)].name;
}

// Names only a state asked for by Play. A transition is chosen and entered within one Advance, so
// it is not seen here beforehand.
std::string_view Animator::NextStateName() const {
    if (!m_controller || m_pending < 0) {
        return {};
    }
    return m_controller->States()[static_cast<std::size_t>(m_pending)].name;
}

// The product of the animator's speed, the state's speed and, if the state names one, a parameter:
// 2 * 0.5 * 3 runs the clock at 3. A parameter at 0 stops the clock, though the state is still
// sampled.
float Animator::StateSpeed() const {
    if (!m_controller || m_state < 0) {
        return 0.0f;
    }
    const AnimatorState& state = m_controller->States()[static_cast<std::size_t>(m_state)];
    float speed = m_speed * state.speed;
    if (state.speedParameter >= 0) {
        speed *= m_values[static_cast<std::size_t>(state.speedParameter)];
    }
    return Bounded(speed);
}

// The length in seconds of the state's first clip at speed 1; neither the speed nor a blend's
// second clip changes it.
float Animator::StateLength() const {
    if (!m_controller || m_state < 0) {
        return 0.0f;
    }
    return m_controller->States()[static_cast<std::size_t>(m_state)].clip->Length();
}

bool Animator::StateLoops() const {
    return m_controller && m_state >= 0 && m_controller->States()[static_cast<std::size_t>(m_state)].loop;
}

// Starts the state at time 0, also when it is the current one already. m_entered makes Advance
// show that first moment before it adds time or tests the state's transitions. The new m_layout
// tells AnimationSystem to ask for the hot lines again, as they depend on the state.
void Animator::Enter(int state) {
    ++m_layout;
    m_state = state;
    m_entered = true;
    m_ticks = 0.0;
    m_normalized = 0.0;
    m_previous = 0.0;
    ++m_playCount;
}

// m_normalized counts whole passes and is not wrapped: 1.5 is the middle of a loop's second pass,
// so an exit time of 0.9 holds from its first crossing on. All conditions must match, and a
// transition with neither exit time nor conditions holds at once. A float parameter counts as true
// when it is not 0.
bool Animator::Holds(const AnimatorTransition& transition) const {
    if (transition.exitTime && m_normalized < *transition.exitTime) {
        return false;
    }
    return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                       [this](const AnimatorCondition& condition) {
                           return (m_values[static_cast<std::size_t>(condition.parameter)] != 0.0f) == condition.equals;
                       });
}

void Animator::Advance(std::int64_t ticks) {
    if (!m_controller || m_state < 0) {
        return;
    }
    // A property setter run by the sample may change the controller: SetController keeps this one until the end.
    const AnimatorController* controller = m_controller.get();
    // Clears the mark and lets the retired controller go on every way out, an exception from a
    // property's setter included. Being a local of Advance, it does so only after Sample has
    // returned.
    struct Advancing {
        Animator& animator;
        explicit Advancing(Animator& a) : animator(a) { animator.m_advancing = true; }
        ~Advancing() {
            animator.m_advancing = false;
            animator.m_retired.reset();
        }
        Advancing(const Advancing&) = delete;
        Advancing& operator=(const Advancing&) = delete;
    } advancing(*this);
    // m_pending is cleared before the state is entered, so a Play made during the sample waits for
    // the next Advance. Without a request the transitions are tried in the controller's order and
    // the first that holds wins. A state just entered by SetController skips this and is shown
    // first.
    if (m_pending >= 0) {
        const int asked = m_pending;
        m_pending = -1;
        Enter(asked);
    } else if (!m_entered) {
        for (int index : controller->TransitionsFrom(m_state)) {
            const AnimatorTransition& transition = controller->Transitions()[static_cast<std::size_t>(index)];
            if (Holds(transition)) {
                Enter(transition.to);
                break;
            }
        }
    }
    // The Advance that enters a state adds no ticks. With a length of 50 and 20 ticks a frame at
    // speed 1, m_normalized goes 0, 0.4, 0.8, 1.2. Transitions are tested before the clock moves,
    // so an exit time of 1 is met in the Advance after the one that reached 1.2.
    if (m_entered) {
        m_entered = false;
    } else {
        const AnimatorState& state = controller->States()[static_cast<std::size_t>(m_state)];
        m_previous = m_normalized;
        // The floor keeps the clock at 0 when a negative speed would run it back past the start.
        m_ticks = std::max(0.0, m_ticks + static_cast<double>(ticks) * static_cast<double>(StateSpeed()));
        m_normalized = m_ticks / LengthTicks(*state.clip);
    }
    Sample(*controller);
}

// Collects the addresses the next Advance will read, for AnimationSystem to prefetch, and gives
// how many were written. The entries before the loop are written without a bounds check, so
// kHotLines must leave room for all of them.
std::size_t Animator::HotLines(std::span<const void*, kHotLines> lines) const {
    std::size_t count = 0;
    lines[count++] = &GetGameObject();
    if (!m_values.empty()) {
        lines[count++] = m_values.data();
    }
    if (m_state < 0 || static_cast<std::size_t>(m_state) >= m_bindings.size()) {
        return count;
    }
    lines[count++] = GetGameObject().GetTransform().RemovalsLine();
    const Binding& binding = m_bindings[static_cast<std::size_t>(m_state)];
    const char* at = reinterpret_cast<const char*>(&binding);
    lines[count++] = at;
    // A second address inside the binding, since transformsOnly may lie on another cache line than
    // its start.
    lines[count++] = at + offsetof(Binding, transformsOnly);
    if (binding.moving.empty()) {
        return count;
    }
    lines[count++] = binding.moving.data();
    // A bone is asked for only while every found target is known to live: a gone one's address is not touched.
    const bool alive = binding.removed == Object::RemovedCount();
    // Each target can take two entries, its kept values and its transform, so the loop ends when
    // fewer than two are free.
    for (const std::uint32_t i : binding.moving) {
        if (count + 2 > lines.size() || i >= binding.first.size()) {
            break;
        }
        const Binding::Target& target = binding.first[i];
        lines[count++] = &target;
        if (alive && target.transform != nullptr) {
            lines[count++] = target.transform->HotLine();
        }
    }
    return count;
}

// Sets one curve's value on its target unless it already stands there. That needs two things: the
// value equals the last one applied, and the target still reads back as it did right after. A
// stateCount of 0 means there is nothing to compare, as after Bind, for a property without read or
// for a value of more than four numbers, and then the value is set.
void Animator::Apply(const ClipCurve& curve, Transform& target, Binding::Target& kept, std::span<const float> value,
                     bool held, const ClipSample* sample) {
    if (!curve.property || !curve.property->apply || value.empty()) {
        return;
    }
    const ClipProperty& property = *curve.property;
    const bool reads = property.read != nullptr;
    const std::size_t count = value.size();
    if (reads && kept.stateCount > 0 && kept.valueCount == count &&
        SameNumbers(kept.value.data(), value.data(), count)) {
        // Held says that nobody else changed an owned transform since the last sample, so the read
        // can be left out. It says nothing about other properties, which are read back each time.
        if (held && property.channel != ClipTransformChannel::None) {
            return;
        }
        std::array<float, 4> now{};
        const int read = ReadBack(property, target, now);
        if (read == kept.stateCount && SameNumbers(now.data(), kept.state.data(), static_cast<std::size_t>(read))) {
            return;
        }
    }
    if (property.channel != ClipTransformChannel::None) {
        // Names this animator as the writer, so that its own pose does not count as a foreign
        // change and end the held state. Other properties are set without it: whatever their
        // setters do to transforms is not passed off as the animator's writing.
        const Transform::OwnerWrites owner(this);
        ApplyValue(property, target, value, sample);
    } else {
        ApplyValue(property, target, value, sample);
    }
    // Cleared first, so a value that cannot be kept leaves no old state to match later. The state
    // is read from the target and not taken from value, because a property may store something
    // else than it was given, as a rotation does with Euler angles.
    kept.stateCount = 0;
    if (reads && count <= kept.value.size()) {
        std::copy(value.begin(), value.end(), kept.value.begin());
        kept.valueCount = static_cast<std::uint8_t>(count);
        kept.stateCount = static_cast<std::uint8_t>(ReadBack(property, target, kept.state));
    }
}

// Looks up every curve's target and forgets what was applied before. Targets line up with the
// clip's curves by index, so a path that finds nothing still gets an entry. Such a path is not
// looked up again until something else brings about another Bind.
void Animator::Bind(Binding& binding, const AnimatorState& state) {
    Transform& root = GetTransform();
    auto find = [this, &root](const AnimationClip& clip) {
        std::vector<Binding::Target> targets;
        for (const ClipCurve& curve : clip.Curves()) {
            Transform* target = root.Find(curve.path);
            Binding::Target bound;
            if (target != nullptr) {
                target->SetLocalOwner(this);
                bound.object = Ref<GameObject>(target->GetGameObject());
                bound.transform = target;
                bound.found = true;
            }
            targets.push_back(std::move(bound));
        }
        return targets;
    };
    binding.first = find(*state.clip);
    binding.second.clear();
    binding.pairs.assign(state.clip->Curves().size(), -1);
    binding.paired.clear();
    if (state.blendClip) {
        binding.second = find(*state.blendClip);
        binding.paired.assign(state.blendClip->Curves().size(), false);
        const std::vector<ClipCurve>& a = state.clip->Curves();
        const std::vector<ClipCurve>& b = state.blendClip->Curves();
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Pairs curves with the same path and the same property object, each second curve at
            // most once. If the first clip has A position and A scale and the second A scale and A
            // alpha, pairs becomes -1, 0 and paired becomes true, false. Sample then applies A
            // alpha by itself.
            for (std::size_t j = 0; j < b.size(); ++j) {
                if (!binding.paired[j] && a[i].path == b[j].path && a[i].property == b[j].property) {
                    binding.pairs[i] = static_cast<int>(j);
                    binding.paired[j] = true;
                    break;
                }
            }
        }
    }
    binding.bound = true;
    binding.moving.clear();
    ++m_layout;
    const std::vector<ClipCurve>& curves = state.clip->Curves();
    // Looks at the first clip only, since PoseHeld, the one use of this, runs when no second clip
    // is mixed in.
    binding.transformsOnly = std::all_of(curves.begin(), curves.end(), [](const ClipCurve& curve) {
        return curve.property && curve.property->channel != ClipTransformChannel::None;
    });
    // The list of moving curves was just emptied. A sample that still counted as held would go
    // through that empty list and pose nothing, so the next one must be a full pass.
    m_heldState = -1;
    // Only a binding whose every found target lives may skip the handles; the count never goes back.
    auto alive = [](const std::vector<Binding::Target>& targets) {
        return std::all_of(targets.begin(), targets.end(),
                           [](const Binding::Target& target) { return !target.found || target.object; });
    };
    const std::uint64_t removed = Object::RemovedCount();
    const bool allAlive = alive(binding.first) && alive(binding.second);
    // One less than the current count cannot equal it, even when wrapped round from 0, so while
    // this mark stands TargetOf goes through the handles.
    binding.removed = allAlive ? removed : removed - 1;
    // Found by their paths, the targets all hang below this object.
    binding.belowKnown = allAlive;
    binding.removalsBelow = root.RemovalsBelow();
    binding.movesOutBelow = root.MovesOutBelow();
}

Transform* Animator::TargetOf(const Binding& binding, const Binding::Target& target) {
    // A property's setter may remove objects in the middle of a sample: then each handle is asked again.
    if (binding.removed == Object::RemovedCount()) {
        return target.transform;
    }
    return target.object ? target.transform : nullptr;
}

// Needs a held sample of a binding with transform curves only and no removal since its targets
// were checked. The plain transform pointers are then used unasked: moving holds no curve without
// a target, because Settled leaves those out.
void Animator::PoseHeld(const std::vector<ClipCurve>& curves, Binding& binding, double seconds) {
    // What Apply does for a held transform curve, without the property's calls: a transform's value reads back as
    // the very numbers set (a root's position as none).
    const Transform::OwnerWrites owner(this);
    for (const std::uint32_t i : binding.moving) {
        const ClipCurve& curve = curves[i];
        Binding::Target& kept = binding.first[i];
        Transform& target = *kept.transform;
        const ClipSample* sample = curve.Sampled(seconds);
        // A value without a kept sample, or with fewer than three numbers, takes the general way
        // through Apply.
        if (sample == nullptr || sample->count < 3) {
            curve.Evaluate(seconds, m_value);
            Apply(curve, target, kept, m_value, true);
            continue;
        }
        const std::size_t count = sample->count;
        if (kept.stateCount > 0 && kept.valueCount == count &&
            SameNumbers(kept.value.data(), sample->value.data(), count)) {
            continue;
        }
        const glm::vec3 vector(sample->value[0], sample->value[1], sample->value[2]);
        kept.value = sample->value;
        kept.valueCount = static_cast<std::uint8_t>(count);
        switch (curve.property->channel) {
            case ClipTransformChannel::Position:
                target.SetLocalPosition(vector);
                kept.state = sample->value;
                // Stored in the form ReadBack gives, here and for the other channels, so that
                // Apply can compare with it when a later sample is not held. For a root the 0
                // makes the position be set again next time.
                kept.stateCount = target.Parent() != nullptr ? 3 : 0;
                break;
            case ClipTransformChannel::Rotation:
                target.SetLocalRotationFromEuler(sample->rotation);
                std::memcpy(kept.state.data(), &sample->rotation, sizeof(sample->rotation));
                kept.stateCount = 4;
                break;
            case ClipTransformChannel::Scale:
                target.SetLocalScale(vector);
                kept.state = sample->value;
                kept.stateCount = 3;
                break;
            case ClipTransformChannel::None:
                break;
        }
    }
}

// Poses the current state at m_ticks in three steps: make sure the binding still stands, work out
// the time within the clip, then apply one clip or the mix of two. Advance must have settled
// m_state before.
void Animator::Sample(const AnimatorController& controller) {
    const AnimatorState& state = controller.States()[static_cast<std::size_t>(m_state)];
    Binding& binding = m_bindings[static_cast<std::size_t>(m_state)];
    auto gone = [](const std::vector<Binding::Target>& targets) {
        return std::any_of(targets.begin(), targets.end(),
                           [](const Binding::Target& target) { return target.found && !target.object; });
    };
    if (!binding.bound) {
        Bind(binding, state);
    } else if (binding.removed != Object::RemovedCount()) {
        // Most removals are of shots and effects elsewhere: nothing went from below this object, so every target
        // lives.
        const Transform& root = GetTransform();
        // Reached only when some object in the process was removed since the last check. If both
        // counts below this object are unchanged, taking over the new removal count is enough;
        // otherwise the handles are asked, and one lost target is enough to bind everything again.
        const bool belowHeld = binding.belowKnown && binding.removalsBelow == root.RemovalsBelow() &&
                               binding.movesOutBelow == root.MovesOutBelow();
        if (!belowHeld) {
            if (gone(binding.first) || gone(binding.second)) {
                Bind(binding, state);
            } else {
                // A target leaves from below only by a move out of there.
                if (!binding.belowKnown || binding.movesOutBelow != root.MovesOutBelow()) {
                    auto below = [&root](const std::vector<Binding::Target>& targets) {
                        return std::all_of(targets.begin(), targets.end(), [&root](const Binding::Target& target) {
                            return !target.found || target.transform->IsChildOf(root);
                        });
                    };
                    binding.belowKnown = below(binding.first) && below(binding.second);
                }
                binding.removalsBelow = root.RemovalsBelow();
                binding.movesOutBelow = root.MovesOutBelow();
            }
        }
        binding.removed = Object::RemovedCount();
    }
    // What this sample leaves is known held only when nothing but its own writes changed an owned transform.
    const std::uint64_t foreign = Transform::ForeignChangeCount();
    // Holds only if the last sample showed this same state and no foreign change was counted
    // since. The mark is then dropped at once and set again only at the end of a clean single-clip
    // pass, so a blend or a foreign change leaves it off.
    const bool held = m_heldState == m_state && m_heldForeign == foreign;
    m_heldState = -1;

    // Where in the clip: wrapped while looping, held at the end otherwise; the blend's second clip at the same
    // share of its own length.
    const double length = LengthTicks(*state.clip);
    // With a length of 50, a clock of 120 gives 20 in a loop, a share of 0.4, and a second clip of
    // 100 ticks is read at its tick 40. Without looping the clock stops at 50, a share of 1.
    const double at = state.loop ? Wrapped(m_ticks, length) : std::min(m_ticks, length);
    const double share = at / length;
    const double firstSeconds = at / static_cast<double>(kTicksPerSecond);
    float weight = 0.0f;
    if (state.blendClip && state.blendParameter >= 0) {
        weight = std::clamp(m_values[static_cast<std::size_t>(state.blendParameter)], 0.0f, 1.0f);
    }
    const std::vector<ClipCurve>& first = state.clip->Curves();
    // At weight 0 the second clip is not evaluated, so targets that only it moves keep what they
    // have.
    if (!state.blendClip || weight <= 0.0f) {
        // The removal count is compared again because PoseHeld follows plain pointers, and Bind
        // may have marked the binding as one whose handles must be asked.
        if (held && binding.transformsOnly && binding.removed == Object::RemovedCount()) {
            PoseHeld(first, binding, firstSeconds);
        } else {
            auto pose = [&](std::size_t i) {
                Transform* target = TargetOf(binding, binding.first[i]);
                if (target == nullptr) {
                    return;
                }
                if (const ClipSample* sample = first[i].Sampled(firstSeconds)) {
                    Apply(first[i], *target, binding.first[i],
                          std::span<const float>(sample->value.data(), sample->count), held, sample);
                    return;
                }
                first[i].Evaluate(firstSeconds, m_value);
                Apply(first[i], *target, binding.first[i], m_value, held);
            };
            if (held) {
                // The constants left out still hold: their value is all they ever apply here, and nothing changed
                // them.
                for (const std::uint32_t i : binding.moving) {
                    pose(i);
                }
            } else {
                // After a foreign change the constants are gone over too, since one of their
                // targets may be what was changed.
                for (std::size_t i = 0; i < first.size(); ++i) {
                    pose(i);
                }
            }
        }
        // Only a pass during which no foreign change was counted may be built on by the next. A
        // full pass also lists the curves still to be posed: of a settled constant scale, a
        // turning rotation and a path that found nothing, only the rotation's index goes into
        // moving.
        if (Transform::ForeignChangeCount() == foreign) {
            if (!held) {
                binding.moving.clear();
                ++m_layout;
                for (std::size_t i = 0; i < first.size(); ++i) {
                    if (!Settled(first[i], binding.first[i])) {
                        binding.moving.push_back(static_cast<std::uint32_t>(i));
                    }
                }
            }
            m_heldState = m_state;
            m_heldForeign = foreign;
        }
        return;
    }
    const std::vector<ClipCurve>& second = state.blendClip->Curves();
    const double secondSeconds = share * LengthTicks(*state.blendClip) / static_cast<double>(kTicksPerSecond);
    for (std::size_t i = 0; i < first.size(); ++i) {
        Transform* target = TargetOf(binding, binding.first[i]);
        if (target == nullptr) {
            continue;
        }
        std::vector<float>& value = m_value;
        first[i].Evaluate(firstSeconds, value);
        // A first curve without a partner keeps its own value in full at any weight.
        if (const int j = binding.pairs[i]; j >= 0) {
            std::vector<float>& other = m_other;
            second[static_cast<std::size_t>(j)].Evaluate(secondSeconds, other);
            const bool toggle = first[i].property && first[i].property->kind == ClipValueKind::Toggle;
            for (std::size_t c = 0; c < value.size() && c < other.size(); ++c) {
                // Toggles switch at half way; the rest mix channel by channel (rotations as Euler degrees).
                if (toggle) {
                    value[c] = weight < 0.5f ? value[c] : other[c];
                } else {
                    // For example 2 and 6 at weight 0.25 give 3. At full weight the second value
                    // is taken as it is, because the sum could miss it by a rounding error.
                    value[c] = weight >= 1.0f ? other[c] : value[c] + (other[c] - value[c]) * weight;
                }
            }
        }
        Apply(first[i], *target, binding.first[i], value, false);
    }
    // Curves only the second clip has are applied in full as soon as the weight is above 0; there
    // is no first value to mix them with.
    for (std::size_t j = 0; j < second.size(); ++j) {
        if (binding.paired[j]) {
            continue;
        }
        if (Transform* target = TargetOf(binding, binding.second[j])) {
            second[j].Evaluate(secondSeconds, m_value);
            Apply(second[j], *target, binding.second[j], m_value, false);
        }
    }
}

// Joins the animators' pass at its end. Without the module nothing is tracked, and this class does
// not try again later.
void Animator::Awake() {
    if (AnimationSystem* system = AnimationSystem::Find(GetEngine())) {
        system->Track(*this);
    } else {
        Log::Platform(LogLevel::Warning, "Animator on " + Name() +
                                             " does not advance: the animation module is not "
                                             "installed");
    }
}

// A pass that finds the animator disabled or its object inactive marks it as resting and then
// passes it by. This takes the mark away; without it an animator switched back on would stay
// still.
void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Find(GetEngine())) {
        system->Unrest(*this);
    }
}

// A field that is absent leaves its setting as it was. Speed is read first, so it stays set when a
// bad "controller" then throws.
void Animator::ReadFields(const nlohmann::json& fields) {
    if (auto it = fields.find("speed"); it != fields.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            throw std::runtime_error("\"speed\" is not a finite number");
        }
        SetSpeed(it->get<float>());
    }
    if (auto it = fields.find("controller"); it != fields.end()) {
        if (!it->is_string()) {
            throw std::runtime_error("\"controller\" is not a resource path");
        }
        SetController(LoadAnimatorController(it->get<std::string>()));
    }
}

}  // namespace fen
