#pragma once
// Animator: runs an AnimatorController on one base layer and poses the bones below its object (curves by child path),
// so whatever hangs under a bone (a weapon's trigger box) rides on it. The animation module advances every animator
// once per frame, first in the animation phase, by the frame's ticks, while it is enabled on an active object:
//  - A state entry (the default state when the controller is set, a Play, a transition) is sampled at normalised
//    time 0 by the advance that makes it (or the next one) and is not advanced by it.
//  - Play(state) asked in frame F takes effect at F's advance; queries before it see the old state (NextStateName
//    names the asked one). The last Play asked before an advance wins.
//  - Otherwise an advance first checks the current state's transitions in file order against the time the advance
//    starts at (an exit time waits until that time is at or past it, so every play is sampled at its end first) and
//    enters the first that holds; else it moves the time on by ticks x Speed and samples it.
//  - Normalised time is the time over the state's length, cumulative while looping (2.25 after two and a quarter
//    loops); a state that does not loop holds its last pose past 1.
//  - The previous sample and the play count change only at advances: the previous sample is the normalised time the
//    advance before sampled in the same play (0 when the play began since then); the count rises at every entry.
// Parameters of an unknown name or another type are logged once per name and left alone.
// Template fields: "controller" (the controller's resource path), "speed" (the component's speed, 1 by default).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

namespace fen {

class Transform;

class Animator : public Component {
  public:
    ~Animator() override { ++s_uParameterResets; }
    // Controllers set and animators gone so far in the process: a caller that keeps what it wrote to an
    // animator's parameters knows they still hold it while the count is unchanged and nothing else wrote them.
    static std::uint64_t ParameterResets() { return s_uParameterResets; }
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }
    // Parameters back to their defaults, the default state entered afresh; null stops the animator.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // The component's own speed multiplier; NaN gives 0, kept within +-1e6.
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed);

    void SetBool(std::string_view name, bool value);
    // False for an unknown name.
    bool GetBool(std::string_view name) const;
    // NaN gives 0, kept within +-1e6.
    void SetFloat(std::string_view name, float value);
    // 0 for an unknown name.
    float GetFloat(std::string_view name) const;
    // The index of the float parameter of the name in the current controller, for SetFloatAt; -1 (nothing logged)
    // when it has none. A caller that writes a parameter every frame finds it once.
    int FloatIndex(std::string_view name) const;
    // SetFloat by an index FloatIndex gave for the current controller; nothing for any other index.
    void SetFloatAt(int parameter, float value) {
        if (IsIndexOf(parameter, AnimatorParameterType::Float)) {
            m_values[static_cast<std::size_t>(parameter)] = Bounded(value);
        }
    }
    // The same for a bool parameter: its index (-1, nothing logged, when it has none) and SetBool by it.
    int BoolIndex(std::string_view name) const;
    void SetBoolAt(int parameter, bool value) {
        if (IsIndexOf(parameter, AnimatorParameterType::Bool)) {
            m_values[static_cast<std::size_t>(parameter)] = value ? 1.0f : 0.0f;
        }
    }

    // Enters the state from its start at this frame's advance (logged and ignored for an unknown name).
    void Play(std::string_view state);

    // The current state's name; empty without a controller.
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view state) const { return m_controller && CurrentStateName() == state; }
    // The state a Play waits to enter at the next advance; empty when none waits.
    std::string_view NextStateName() const;
    // Of the current play: the normalised time sampled last, and the one sampled at the advance before.
    float NormalizedTime() const { return static_cast<float>(m_normalized); }
    float PreviousNormalizedTime() const { return static_cast<float>(m_previous); }
    // Raised at every state entry.
    std::int64_t PlayCount() const { return m_playCount; }
    // The current state's speed now: component speed x state speed x its speed parameter.
    float StateSpeed() const;
    // The current state's length in seconds (its first clip's); 0 without a controller.
    float StateLength() const;
    bool StateLoops() const;

    // One advance by ticks (the animation module calls it once per frame).
    void Advance(std::int64_t ticks);

    // Where the next advance will read beyond the animator itself, while nothing changes (its object, the state's
    // binding, the bones the held curves pose), as addresses within those lines; how many were written. For a pass
    // that asks for them ahead: an address only looked at, never followed, and only of what was alive when written.
    static constexpr std::size_t kHotLines = 14;
    std::size_t HotLines(std::span<const void*, kHotLines> lines) const;
    // Raised whenever what HotLines gives may have changed, other than by removing objects.
    std::uint32_t HotLayout() const { return m_layout; }

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    friend class AnimationSystem;
    // A speed or parameter value as kept: NaN and infinities give 0, the rest within +-1e6.
    static float Bounded(float value) {
        constexpr float kMaxValue = 1e6f;
        return std::isfinite(value) ? std::clamp(value, -kMaxValue, kMaxValue) : 0.0f;
    }

    // Which child each curve of a state's clips drives, found at the state's first sample and again when one went;
    // for a blend, the second clip's curve on the same child and property.
    struct Binding {
        // What every sample reads comes first, so a target's check mostly stays within one cache line.
        struct Target {
            // The object's transform while it lives (null when nothing was found).
            Transform* transform = nullptr;
            // The value applied last and the state it left (for a property that reads back; 0 numbers: none).
            std::array<float, 4> value{};
            std::uint8_t valueCount = 0;
            std::uint8_t stateCount = 0;
            bool found = false;
            std::array<float, 4> state{};
            Ref<GameObject> object;
        };
        // What a held sample reads comes first.
        std::vector<Target> first;
        // The first clip's curves a held sample visits: all but the constant ones whose target holds their value.
        std::vector<std::uint32_t> moving;
        // Objects removed in the process when every found target was last seen alive: while the count stays, the
        // transforms are still there without asking each target's handle.
        std::uint64_t removed = 0;
        // Every found target was alive and below this object when the counts were these: while they hold, none
        // can have gone without asking each target's handle.
        std::uint32_t removalsBelow = 0;
        std::uint32_t movesOutBelow = 0;
        bool belowKnown = false;
        bool bound = false;
        // Every curve of the first clip drives a transform's own value (nothing a setter could run).
        bool transformsOnly = false;
        std::vector<Target> second;
        std::vector<int> pairs;    // by first clip curve: the second clip's curve, or -1
        std::vector<bool> paired;  // by second clip curve
    };

    int ParameterIndex(std::string_view name, AnimatorParameterType type) const;
    // The index of the parameter of that name and type in the current controller, or -1; nothing logged.
    int QuietIndex(std::string_view name, AnimatorParameterType type) const;
    // The index names a parameter of that type in the current controller.
    bool IsIndexOf(int parameter, AnimatorParameterType type) const {
        return parameter >= 0 && static_cast<std::size_t>(parameter) < m_types.size() &&
               m_types[static_cast<std::size_t>(parameter)] == type;
    }
    void Enter(int state);
    void Sample(const AnimatorController& controller);
    // A held sample of a binding whose curves drive transforms only: the curves that can change, posed in place.
    void PoseHeld(const std::vector<ClipCurve>& curves, Binding& binding, double seconds);
    void Bind(Binding& binding, const AnimatorState& state);
    bool Holds(const AnimatorTransition& transition) const;
    // The target's transform, or null when it was not found or has gone.
    static Transform* TargetOf(const Binding& binding, const Binding::Target& target);
    // Applies a curve's value unless the target still holds what the same value left there last time. Held: no
    // transform this animator owns changed since its last sample of the same binding, so a transform's own values
    // need no reading back. A kept sample gives the rotation worked out for the same value.
    void Apply(const ClipCurve& curve, Transform& target, Binding::Target& kept, std::span<const float> value,
               bool held, const ClipSample* sample = nullptr);

    static inline std::uint64_t s_uParameterResets = 0;
    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<float> m_values;                 // by parameter
    std::vector<AnimatorParameterType> m_types;  // by parameter, while there is a controller
    float m_speed = 1.0f;
    int m_state = -1;
    int m_pending = -1;      // the state a Play waits to enter
    bool m_entered = false;  // the current play has not been sampled yet
    double m_ticks = 0.0;    // time into the current play, at its speed
    double m_normalized = 0.0;
    double m_previous = 0.0;
    std::int64_t m_playCount = 0;
    std::vector<Binding> m_bindings;  // two per state: its clip, its blend clip
    // The controller an advance runs on, kept here by SetController while that advance still uses it.
    bool m_advancing = false;
    std::shared_ptr<const AnimatorController> m_retired;
    // The state whose binding the last sample left every target of in its kept state (-1: none), and the count of
    // foreign changes then.
    int m_heldState = -1;
    std::uint64_t m_heldForeign = 0;
    std::uint32_t m_layout = 0;                             // see HotLayout
    mutable std::set<std::string, std::less<>> m_reported;  // names already logged
    // A curve's value as sampled, kept to spare an allocation per curve and frame.
    std::vector<float> m_value;
    std::vector<float> m_other;
};

}  // namespace fen
