// Feeds arbitrary text to the .controller reader: it accepts or says why; an accepted controller names only states
// and parameters it has, each of the right type, with a clip for every state and finite speeds and exit times.
// Seeds: fuzz/animation/corpus_controller.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/animation/AnimatorController.h"

namespace {

// Hands each input to the controller reader as text, then walks the result: parameters first,
// states next, transitions last. FindClip answers the reader's clip lookups from a fixed list, so
// nothing is loaded from disk for them. IsParameter and IsState turn an index held by a state,
// transition or condition into a yes or no for Check. A broken rule aborts the process, which the
// fuzzer reports as a crash, and unlike assert this still works with NDEBUG set.
void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The seeds' clips exist; any other path is missing.
std::shared_ptr<const fen::AnimationClip> FindClip(std::string_view path) {
    static const char* const known[] = {"Idle", "Run", "Attack", "Attack2", "Die"};
    for (const char* name : known) {
        // The whole path must match: "Animation/Character/Test/Run" gives a clip named "Run",
        // while plain "Run" gives null.
        if (path == std::string("Animation/Character/Test/") + name) {
            return std::make_shared<const fen::AnimationClip>(name, 0.5, fen::ClipWrap::Loop,
                                                              std::vector<fen::ClipCurve>{});
        }
    }
    return nullptr;
}

bool IsParameter(const fen::AnimatorController& controller, int index, fen::AnimatorParameterType type) {
    // The range is tested before the cast, since -1 as a size_t would be a huge index.
    return index >= 0 && index < static_cast<int>(controller.Parameters().size()) &&
           controller.Parameters()[static_cast<std::size_t>(index)].type == type;
}

bool IsState(const fen::AnimatorController& controller, int index) {
    return index >= 0 && index < static_cast<int>(controller.States().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto controller = fen::ReadAnimatorController(std::string_view(reinterpret_cast<const char*>(data), size),
                                                        "Fuzz", FindClip, error);
    if (!controller) {
        Check(!error.empty());
        return 0;
    }
    std::set<std::string> names;
    for (const fen::AnimatorParameter& parameter : controller->Parameters()) {
        // insert().second is false for a name already in the set, so a duplicate aborts here.
        Check(!parameter.name.empty() && names.insert(parameter.name).second);
        Check(std::isfinite(parameter.defaultValue));
        // Defaults of every type are stored as float; one that isn't a Float parameter may hold
        // only 0 or 1.
        Check(parameter.type == fen::AnimatorParameterType::Float || parameter.defaultValue == 0.0f ||
              parameter.defaultValue == 1.0f);
    }
    // Emptied so that a state may share its name with a parameter; names are unique only within
    // each kind.
    names.clear();
    Check(!controller->States().empty() && IsState(*controller, controller->DefaultState()));
    for (std::size_t i = 0; i < controller->States().size(); ++i) {
        const fen::AnimatorState& state = controller->States()[i];
        Check(!state.name.empty() && names.insert(state.name).second);
        Check(controller->FindState(state.name) == static_cast<int>(i));
        Check(state.clip != nullptr && std::isfinite(state.speed));
        // A blend clip and its parameter come together or not at all, and a negative index means
        // none.
        Check((state.blendClip != nullptr) == (state.blendParameter >= 0));
        Check(state.blendParameter < 0 ||
              IsParameter(*controller, state.blendParameter, fen::AnimatorParameterType::Float));
        Check(state.speedParameter < 0 ||
              IsParameter(*controller, state.speedParameter, fen::AnimatorParameterType::Float));
    }
    std::size_t listed = 0;
    for (std::size_t s = 0; s < controller->States().size(); ++s) {
        for (int index : controller->TransitionsFrom(static_cast<int>(s))) {
            const fen::AnimatorTransition& transition = controller->Transitions()[static_cast<std::size_t>(index)];
            Check(transition.from == static_cast<int>(s) && IsState(*controller, transition.to));
            Check(!transition.exitTime || (std::isfinite(*transition.exitTime) && *transition.exitTime >= 0.0));
            // Without an exit time, a transition needs at least one condition.
            Check(transition.exitTime || !transition.conditions.empty());
            for (const fen::AnimatorCondition& condition : transition.conditions) {
                Check(IsParameter(*controller, condition.parameter, fen::AnimatorParameterType::Bool));
            }
            ++listed;
        }
    }
    // Catches transitions missing from the per-state lists: with three in the controller and two
    // listed, the counts differ.
    Check(listed == controller->Transitions().size());
    return 0;
}
