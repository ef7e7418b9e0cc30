#include "platform/animation/Animator.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

constexpr float kMaxValue = 1e6f;

float Bounded(float value) {
    return std::isfinite(value) ? std::clamp(value, -kMaxValue, kMaxValue) : 0.0f;
}

const char* KindName(AnimatorParameterType type) {
    return type == AnimatorParameterType::Bool ? "bool" : "float";
}

// Bit for bit, so a value is the same only when applying it gives the very same result.
bool SameNumbers(const float* a, const float* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) {
            return false;
        }
    }
    return true;
}

// What the property left on the target, as its read gives it; the transform's own properties read directly.
int ReadBack(const ClipProperty& property, const Transform& target, std::array<float, 4>& state) {
    auto numbers = [&state](const auto& v) {
        static_assert(sizeof(v) <= sizeof(state));
        std::memcpy(state.data(), &v, sizeof(v));
        return static_cast<int>(sizeof(v) / sizeof(float));
    };
    switch (property.channel) {
        case ClipTransformChannel::Position:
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

void ApplyValue(const ClipProperty& property, Transform& target, std::span<const float> value,
                ClipSampleMemo::Curve* memo) {
    switch (property.channel) {
        case ClipTransformChannel::Position:
            target.SetLocalPosition({value[0], value[1], value[2]});
            return;
        case ClipTransformChannel::Rotation:
            if (memo == nullptr) {
                target.SetLocalEulerAngles({value[0], value[1], value[2]});
                return;
            }
            if (!memo->turned) {
                memo->rotation = Math::Euler({value[0], value[1], value[2]});
                memo->turned = true;
            }
            target.SetLocalRotationFromEuler(memo->rotation);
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
    return curve.constant && curve.property && curve.property->apply && curve.property->read &&
           curve.property->channel != ClipTransformChannel::None && kept.stateCount > 0 &&
           kept.valueCount == value.size() && SameNumbers(kept.value.data(), value.data(), value.size());
}

bool SameTime(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A state's length in ticks; never 0, so a clip shorter than a tick still divides.
double LengthTicks(const AnimationClip& clip) {
    return static_cast<double>(std::max<std::int64_t>(clip.LengthTicks(), 1));
}

}  // namespace

std::span<ClipSampleMemo::Curve> ClipSampleMemo::At(const std::shared_ptr<const AnimationClip>& clip, double seconds) {
    for (std::size_t i = 0; i < m_used; ++i) {
        Slot& slot = m_slots[i];
        if (slot.clip == clip) {
            if (!SameTime(slot.seconds, seconds)) {
                slot.seconds = seconds;
                slot.curves.assign(clip->Curves().size(), Curve{});
            }
            return slot.curves;
        }
    }
    if (m_used == m_slots.size()) {
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[m_used++];
    slot.clip = clip;
    slot.seconds = seconds;
    slot.curves.assign(clip->Curves().size(), Curve{});
    return slot.curves;
}

void ClipSampleMemo::Clear() {
    // The clips are let go: a memo must not keep one alive, nor outlive one whose address a new clip may take.
    for (std::size_t i = 0; i < m_used; ++i) {
        m_slots[i].clip.reset();
    }
    m_used = 0;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (m_advancing && !m_retired) {
        m_retired = std::move(m_controller);
    }
    m_controller = std::move(controller);
    m_values.clear();
    m_bindings.clear();
    m_heldState = -1;
    m_pending = -1;
    m_state = -1;
    if (!m_controller) {
        return;
    }
    for (const AnimatorParameter& parameter : m_controller->Parameters()) {
        m_values.push_back(parameter.defaultValue);
    }
    m_bindings.resize(m_controller->States().size());
    Enter(m_controller->DefaultState());
}

void Animator::SetSpeed(float speed) {
    m_speed = Bounded(speed);
}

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

int Animator::QuietIndex(std::string_view name, AnimatorParameterType type) const {
    const int index = m_controller ? m_controller->FindParameter(name) : -1;
    return IsIndexOf(index, type) ? index : -1;
}

bool Animator::IsIndexOf(int parameter, AnimatorParameterType type) const {
    return m_controller && parameter >= 0 && static_cast<std::size_t>(parameter) < m_values.size() &&
           m_controller->Parameters()[static_cast<std::size_t>(parameter)].type == type;
}

int Animator::FloatIndex(std::string_view name) const {
    return QuietIndex(name, AnimatorParameterType::Float);
}

void Animator::SetFloatAt(int parameter, float value) {
    if (IsIndexOf(parameter, AnimatorParameterType::Float)) {
        m_values[static_cast<std::size_t>(parameter)] = Bounded(value);
    }
}

int Animator::BoolIndex(std::string_view name) const {
    return QuietIndex(name, AnimatorParameterType::Bool);
}

void Animator::SetBoolAt(int parameter, bool value) {
    if (IsIndexOf(parameter, AnimatorParameterType::Bool)) {
        m_values[static_cast<std::size_t>(parameter)] = value ? 1.0f : 0.0f;
    }
}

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

std::string_view Animator::NextStateName() const {
    if (!m_controller || m_pending < 0) {
        return {};
    }
    return m_controller->States()[static_cast<std::size_t>(m_pending)].name;
}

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

float Animator::StateLength() const {
    if (!m_controller || m_state < 0) {
        return 0.0f;
    }
    return m_controller->States()[static_cast<std::size_t>(m_state)].clip->Length();
}

bool Animator::StateLoops() const {
    return m_controller && m_state >= 0 && m_controller->States()[static_cast<std::size_t>(m_state)].loop;
}

void Animator::Enter(int state) {
    m_state = state;
    m_entered = true;
    m_ticks = 0.0;
    m_normalized = 0.0;
    m_previous = 0.0;
    ++m_playCount;
}

bool Animator::Holds(const AnimatorTransition& transition) const {
    if (transition.exitTime && m_normalized < *transition.exitTime) {
        return false;
    }
    return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                       [this](const AnimatorCondition& condition) {
                           return (m_values[static_cast<std::size_t>(condition.parameter)] != 0.0f) == condition.equals;
                       });
}

void Animator::Advance(std::int64_t ticks, ClipSampleMemo* memo) {
    if (!m_controller || m_state < 0) {
        return;
    }
    // A property setter run by the sample may change the controller: SetController keeps this one until the end.
    const AnimatorController* controller = m_controller.get();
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
    if (m_entered) {
        m_entered = false;
    } else {
        const AnimatorState& state = controller->States()[static_cast<std::size_t>(m_state)];
        m_previous = m_normalized;
        m_ticks = std::max(0.0, m_ticks + static_cast<double>(ticks) * static_cast<double>(StateSpeed()));
        m_normalized = m_ticks / LengthTicks(*state.clip);
    }
    Sample(*controller, memo);
}

void Animator::Apply(const ClipCurve& curve, Transform& target, Binding::Target& kept, std::span<const float> value,
                     bool held, ClipSampleMemo::Curve* memo) {
    if (!curve.property || !curve.property->apply || value.empty()) {
        return;
    }
    const ClipProperty& property = *curve.property;
    const bool reads = property.read != nullptr;
    const std::size_t count = value.size();
    if (reads && kept.stateCount > 0 && kept.valueCount == count &&
        SameNumbers(kept.value.data(), value.data(), count)) {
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
        const Transform::OwnerWrites owner(this);
        ApplyValue(property, target, value, memo);
    } else {
        ApplyValue(property, target, value, memo);
    }
    kept.stateCount = 0;
    if (reads && count <= kept.value.size()) {
        std::copy(value.begin(), value.end(), kept.value.begin());
        kept.valueCount = static_cast<std::uint8_t>(count);
        kept.stateCount = static_cast<std::uint8_t>(ReadBack(property, target, kept.state));
    }
}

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
    m_heldState = -1;
    // Only a binding whose every found target lives may skip the handles; the count never goes back.
    auto alive = [](const std::vector<Binding::Target>& targets) {
        return std::all_of(targets.begin(), targets.end(),
                           [](const Binding::Target& target) { return !target.found || target.object; });
    };
    const std::uint64_t removed = Object::RemovedCount();
    binding.removed = alive(binding.first) && alive(binding.second) ? removed : removed - 1;
}

Transform* Animator::TargetOf(const Binding& binding, const Binding::Target& target) {
    // A property's setter may remove objects in the middle of a sample: then each handle is asked again.
    if (binding.removed == Object::RemovedCount()) {
        return target.transform;
    }
    return target.object ? target.transform : nullptr;
}

void Animator::Sample(const AnimatorController& controller, ClipSampleMemo* memo) {
    const AnimatorState& state = controller.States()[static_cast<std::size_t>(m_state)];
    Binding& binding = m_bindings[static_cast<std::size_t>(m_state)];
    auto gone = [](const std::vector<Binding::Target>& targets) {
        return std::any_of(targets.begin(), targets.end(),
                           [](const Binding::Target& target) { return target.found && !target.object; });
    };
    if (!binding.bound) {
        Bind(binding, state);
    } else if (binding.removed != Object::RemovedCount()) {
        if (gone(binding.first) || gone(binding.second)) {
            Bind(binding, state);
        }
        binding.removed = Object::RemovedCount();
    }
    // What this sample leaves is known held only when nothing but its own writes changed an owned transform.
    const std::uint64_t foreign = Transform::ForeignChangeCount();
    const bool held = m_heldState == m_state && m_heldForeign == foreign;
    m_heldState = -1;

    // Where in the clip: wrapped while looping, held at the end otherwise; the blend's second clip at the same
    // share of its own length.
    const double length = LengthTicks(*state.clip);
    const double at = state.loop ? std::fmod(m_ticks, length) : std::min(m_ticks, length);
    const double share = at / length;
    const double firstSeconds = at / static_cast<double>(kTicksPerSecond);
    float weight = 0.0f;
    if (state.blendClip && state.blendParameter >= 0) {
        weight = std::clamp(m_values[static_cast<std::size_t>(state.blendParameter)], 0.0f, 1.0f);
    }
    const std::vector<ClipCurve>& first = state.clip->Curves();
    if (!state.blendClip || weight <= 0.0f) {
        const std::span<ClipSampleMemo::Curve> shared =
            memo != nullptr ? memo->At(state.clip, firstSeconds) : std::span<ClipSampleMemo::Curve>();
        auto pose = [&](std::size_t i) {
            Transform* target = TargetOf(binding, binding.first[i]);
            if (target == nullptr) {
                return;
            }
            // A curve that holds one value needs no evaluating: most of a pose's bones stay put.
            if (first[i].constant) {
                Apply(first[i], *target, binding.first[i], first[i].keys.front().value, held);
                return;
            }
            ClipSampleMemo::Curve* kept = i < shared.size() ? &shared[i] : nullptr;
            if (kept != nullptr && kept->filled) {
                Apply(first[i], *target, binding.first[i], std::span<const float>(kept->value.data(), kept->count),
                      held, kept);
                return;
            }
            first[i].Evaluate(firstSeconds, m_value);
            if (kept != nullptr && m_value.size() <= kept->value.size()) {
                std::copy(m_value.begin(), m_value.end(), kept->value.begin());
                kept->count = m_value.size();
                kept->filled = true;
            } else {
                kept = nullptr;
            }
            Apply(first[i], *target, binding.first[i], m_value, held, kept);
        };
        if (held) {
            // The constants left out still hold: their value is all they ever apply here, and nothing changed them.
            for (const std::uint32_t i : binding.moving) {
                pose(i);
            }
        } else {
            for (std::size_t i = 0; i < first.size(); ++i) {
                pose(i);
            }
        }
        if (Transform::ForeignChangeCount() == foreign) {
            if (!held) {
                binding.moving.clear();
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
        if (const int j = binding.pairs[i]; j >= 0) {
            std::vector<float>& other = m_other;
            second[static_cast<std::size_t>(j)].Evaluate(secondSeconds, other);
            const bool toggle = first[i].property && first[i].property->kind == ClipValueKind::Toggle;
            for (std::size_t c = 0; c < value.size() && c < other.size(); ++c) {
                // Toggles switch at half way; the rest mix channel by channel (rotations as Euler degrees).
                if (toggle) {
                    value[c] = weight < 0.5f ? value[c] : other[c];
                } else {
                    value[c] = weight >= 1.0f ? other[c] : value[c] + (other[c] - value[c]) * weight;
                }
            }
        }
        Apply(first[i], *target, binding.first[i], value, false);
    }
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

void Animator::Awake() {
    if (AnimationSystem* system = AnimationSystem::Find(GetEngine())) {
        system->Track(*this);
    } else {
        Log::Platform(LogLevel::Warning, "Animator on " + Name() +
                                             " does not advance: the animation module is not "
                                             "installed");
    }
}

void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Find(GetEngine())) {
        system->Unrest(*this);
    }
}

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
