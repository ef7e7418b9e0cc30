#pragma once
// AnimatorController: the state machine an Animator runs, read from a .controller file (JSON) under assets/Animator/:
//   {"parameters": [{"name": "IsRun", "type": "bool", "default": false}, ...],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "Animation/.../Idle", "loop": true, "speed": 1},
//               {"name": "Attack", "blend": {"parameter": "AttackBlend", "clips": ["...", "..."]},
//                "loop": false, "speed": 1, "speedParameter": "AttackSpeed"}, ...],
//    "transitions": [{"from": "Attack", "to": "Run", "exitTime": 1,
//                     "conditions": [{"parameter": "IsRun", "equals": true}]}, ...]}
// A parameter's "type" is "bool" or "float" and its "default" of that type (false / 0 when left out). A state has
// exactly one of "clip" or "blend" (two clips weighted by a float parameter, the state's length being the first
// clip's); "loop" defaults to false (the last pose is held), "speed" to 1; "speedParameter" names a float parameter
// that multiplies the speed. A transition's conditions test bool parameters; "exitTime" (normalised, optional) makes
// it wait; conditions may be empty only with an exit time. Transitions are checked in file order. Unknown fields,
// unknown or duplicate names, a missing clip and numbers that are not finite within +-1e6 refuse the whole file.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/resources/Asset.h"

namespace fen {

class Resources;

enum class AnimatorParameterType { Bool, Float };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;  // a bool's is 0 or 1
};

struct AnimatorState {
    std::string name;
    // The first clip sets the length; the second is there only for a blend.
    std::shared_ptr<const AnimationClip> clip;
    std::shared_ptr<const AnimationClip> blendClip;
    int blendParameter = -1;  // float parameter weighting blendClip from 0 to 1
    bool loop = false;
    float speed = 1.0f;
    int speedParameter = -1;  // float parameter multiplying speed, or none
};

struct AnimatorCondition {
    int parameter = -1;  // a bool parameter
    bool equals = true;
};

struct AnimatorTransition {
    int from = -1;
    int to = -1;
    std::optional<double> exitTime;  // normalised
    std::vector<AnimatorCondition> conditions;
};

class AnimatorController {
  public:
    AnimatorController() = default;
    AnimatorController(std::string name, std::vector<AnimatorParameter> parameters, std::vector<AnimatorState> states,
                       int defaultState, std::vector<AnimatorTransition> transitions);

    const std::string& Name() const { return m_name; }
    const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }
    const std::vector<AnimatorState>& States() const { return m_states; }
    const std::vector<AnimatorTransition>& Transitions() const { return m_transitions; }
    int DefaultState() const { return m_defaultState; }

    // Indexes by name; -1 when there is none.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    // The transitions leaving the state, in file order.
    const std::vector<int>& TransitionsFrom(int state) const { return m_from[static_cast<std::size_t>(state)]; }

  private:
    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    int m_defaultState = 0;
    std::vector<AnimatorTransition> m_transitions;
    std::vector<std::vector<int>> m_from;
};

// Finds a clip by resource path; null when there is none (the reader then refuses the file).
using AnimatorClipSource = std::function<std::shared_ptr<const AnimationClip>(std::string_view path)>;

// Reads a controller file's text within the template reader's size and nesting limits; none, with the reason in
// error.
std::optional<AnimatorController> ReadAnimatorController(std::string_view text, std::string name,
                                                         const AnimatorClipSource& clips, std::string& error);

// Resources keep this wrapper; animators share the controller.
class AnimatorControllerAsset : public Asset {
  public:
    AnimatorControllerAsset(std::string path, std::shared_ptr<const AnimatorController> controller)
        : Asset(std::move(path)), m_controller(std::move(controller)) {}
    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }

    // Makes .controller files loadable as AnimatorControllerAsset; their clips load through the same resources.
    static void RegisterKind(Resources& resources);

  private:
    std::shared_ptr<const AnimatorController> m_controller;
};

// The controller of a resource path ("Animator/Soldier_SWORD"); null, logged, when it cannot load.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path);

}  // namespace fen
