/*
 * Turns a JSON controller file into an AnimatorController whose parameters and states are referred
 * to by index instead of by name. The work has two stages: the text is parsed to a JSON tree, then
 * a Reader walks the tree, resolves names and loads clips. Checks in the Reader throw at the first
 * problem, and ReadControllerJson turns the exception into an error text, so callers get either a
 * whole controller or a reason. The registered asset kind splits the stages: parsing happens while
 * preparing, possibly on another thread, and the Reader runs in the loader. ReadAnimatorController
 * runs both at once on text already in memory.
 */
#include "platform/animation/AnimatorController.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

// The clip reader's bound: speeds and times stay well inside float range.
constexpr double kMaxMagnitude = 1e6;

// Every failed check ends here, and ReadControllerJson catches the exception and hands its text on
// as the error. Being noreturn lets Parameter and State end in a call to it without returning a
// value.
[[noreturn]] void Refuse(const std::string& what) {
    throw std::runtime_error(what);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The range is tested on the double, before callers narrow it to float. Both ends are allowed:
// 1000000 passes and 1000001 is refused. Whole numbers count as numbers too, so 2 reads as 2.0.
double Number(const nlohmann::json& value, const std::string& where) {
    if (!value.is_number()) {
        Refuse(where + " is not a number");
    }
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > kMaxMagnitude) {
        Refuse(where + " is not a finite number within +-1e6");
    }
    return number;
}

// Only a JSON true or false passes; 0, 1 and "true" are refused rather than converted.
bool Boolean(const nlohmann::json& value, const std::string& where) {
    if (!value.is_boolean()) {
        Refuse(where + " is not true or false");
    }
    return value.get<bool>();
}

// The type is tested before get_ref, which throws on a value that is not a string. Empty text is
// refused too, so a parameter, state or clip path read through here has at least one character.
std::string Text(const nlohmann::json& value, const std::string& where) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        Refuse(where + " is not a name");
    }
    return value.get<std::string>();
}

// Gives back the very element it was passed, not a copy, so callers may keep its address for as
// long as the JSON tree lives. An empty list passes; callers that need entries check for
// themselves.
const nlohmann::json& List(const nlohmann::json& value, const std::string& where) {
    if (!value.is_array()) {
        Refuse(where + " is not a list");
    }
    return value;
}

void RequireObject(const nlohmann::json& value, const std::string& where) {
    if (!value.is_object()) {
        Refuse(where + " is not an object");
    }
}

[[noreturn]] void UnknownField(const std::string& where, const std::string& field) {
    Refuse(where + " has an unknown field " + Quoted(field));
}

// How an entry is named in a reason: by its name once it has one ("state \"Idle\""), else by its place.
std::string Called(const nlohmann::json& entry, const char* kind, const std::string& where) {
    // The name has not been checked yet at this point, so a missing one or one that is not a
    // string falls back to the place. A fourth state whose name is a number is reported as "state
    // 3", counted from 0.
    if (entry.is_object()) {
        if (auto name = entry.find("name"); name != entry.end() && name->is_string() && !name->empty()) {
            return std::string(kind) + " " + Quoted(name->get<std::string>());
        }
    }
    return where;
}

// Builds one controller from one tree. The lists and name sets fill up as entries are read and are
// never cleared, and Read moves the lists out at the end, so each file needs a fresh Reader.
class Reader {
  public:
    explicit Reader(const AnimatorClipSource& clips) : m_clips(clips) {}

    AnimatorController Read(const nlohmann::json& root, std::string name) {
        RequireObject(root, "the file");
        // The sections are only noted in this loop, because JSON fields arrive sorted by key, not
        // in the order they depend on each other: defaultState would come first. They are then
        // read as parameters, states, default state and transitions, so that each name is looked
        // up in a list that is already complete.
        const nlohmann::json* parameters = nullptr;
        const nlohmann::json* states = nullptr;
        const nlohmann::json* transitions = nullptr;
        const nlohmann::json* defaultState = nullptr;
        for (const auto& [field, value] : root.items()) {
            if (field == "parameters") {
                parameters = &List(value, "parameters");
            } else if (field == "states") {
                states = &List(value, "states");
            } else if (field == "transitions") {
                transitions = &List(value, "transitions");
            } else if (field == "defaultState") {
                defaultState = &value;
            } else {
                UnknownField("the file", field);
            }
        }
        // Parameters may be left out altogether; a state or condition that names one is then
        // refused as naming an unknown parameter.
        if (parameters != nullptr) {
            for (std::size_t i = 0; i < parameters->size(); ++i) {
                ReadParameter((*parameters)[i], "parameter " + std::to_string(i));
            }
        }
        // At least one state is required, so the default state's index always has something to
        // point at.
        if (states == nullptr || states->empty()) {
            Refuse("the file has no states");
        }
        for (std::size_t i = 0; i < states->size(); ++i) {
            ReadState((*states)[i], "state " + std::to_string(i));
        }
        if (defaultState == nullptr) {
            Refuse("the file names no defaultState");
        }
        const int start = State(Text(*defaultState, "defaultState"), "defaultState");
        if (transitions != nullptr) {
            for (std::size_t i = 0; i < transitions->size(); ++i) {
                ReadTransition((*transitions)[i], "transition " + std::to_string(i));
            }
        }
        // The lists are moved into the controller, which leaves this reader spent. The indices
        // stored in states and transitions stay right because the order of the entries is kept.
        return AnimatorController(std::move(name), std::move(m_parameters), std::move(m_states), start,
                                  std::move(m_transitions));
    }

  private:
    // The index is the parameter's position in the file. With a float "Speed" first and a bool
    // "Armed" second, asking for "Armed" as a bool gives 1, while asking for it as a float is
    // refused. Names are unique, so the first match is the only one.
    int Parameter(const std::string& name, AnimatorParameterType type, const std::string& where) const {
        for (std::size_t i = 0; i < m_parameters.size(); ++i) {
            if (m_parameters[i].name == name) {
                if (m_parameters[i].type != type) {
                    Refuse(where + " names " + Quoted(name) + ", which is not a " +
                           (type == AnimatorParameterType::Bool ? "bool" : "float") + " parameter");
                }
                return static_cast<int>(i);
            }
        }
        Refuse(where + " names an unknown parameter " + Quoted(name));
    }

    // Works only on states already read, so Read calls it after the whole states list is in. The
    // index is the state's position in that list.
    int State(const std::string& name, const std::string& where) const {
        for (std::size_t i = 0; i < m_states.size(); ++i) {
            if (m_states[i].name == name) {
                return static_cast<int>(i);
            }
        }
        Refuse(where + " names an unknown state " + Quoted(name));
    }

    // An empty clip source counts as a missing clip instead of being called, which would throw
    // bad_function_call. The result is never null, so every state that gets through has a first
    // clip.
    std::shared_ptr<const AnimationClip> Clip(const nlohmann::json& value, const std::string& where) const {
        const std::string path = Text(value, where);
        std::shared_ptr<const AnimationClip> clip = m_clips ? m_clips(path) : nullptr;
        if (!clip) {
            Refuse(where + " names a missing clip " + Quoted(path));
        }
        return clip;
    }

    void ReadParameter(const nlohmann::json& entry, const std::string& place) {
        RequireObject(entry, place);
        const std::string where = Called(entry, "parameter", place);
        AnimatorParameter parameter;
        // Type and default are kept until the loop ends: the default can only be checked once the
        // type is known, and "default" sorts before "type".
        const nlohmann::json* type = nullptr;
        const nlohmann::json* value = nullptr;
        bool named = false;
        for (const auto& [field, item] : entry.items()) {
            if (field == "name") {
                parameter.name = Text(item, where + " name");
                named = true;
            } else if (field == "type") {
                type = &item;
            } else if (field == "default") {
                value = &item;
            } else {
                UnknownField(where, field);
            }
        }
        if (!named) {
            Refuse(where + " has no name");
        }
        const std::string& at = where;
        if (type == nullptr || !type->is_string() || (*type != "bool" && *type != "float")) {
            Refuse(at + " type is not \"bool\" or \"float\"");
        }
        parameter.type = *type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Float;
        // Both types share one float slot: true is kept as 1 and false as 0, the form
        // Animator::SetBoolAt writes as well. Without a default, the value a new AnimatorParameter
        // starts with stays.
        if (value != nullptr) {
            parameter.defaultValue = parameter.type == AnimatorParameterType::Bool
                                         ? (Boolean(*value, at + " default") ? 1.0f : 0.0f)
                                         : static_cast<float>(Number(*value, at + " default"));
        }
        // The set tells a repeat by insert giving false. The name is copied into it before the
        // parameter is moved into the list on the next step; the other way round, an emptied name
        // could be stored.
        if (!m_parameterNames.insert(parameter.name).second) {
            Refuse(at + " is named twice");
        }
        m_parameters.push_back(std::move(parameter));
    }

    void ReadState(const nlohmann::json& entry, const std::string& place) {
        RequireObject(entry, place);
        const std::string where = Called(entry, "state", place);
        AnimatorState state;
        // Clip and blend are held back so that the exactly-one rule is checked before any clip is
        // loaded.
        const nlohmann::json* clip = nullptr;
        const nlohmann::json* blend = nullptr;
        const nlohmann::json* speedParameter = nullptr;
        bool named = false;
        for (const auto& [field, item] : entry.items()) {
            if (field == "name") {
                state.name = Text(item, where + " name");
                named = true;
            } else if (field == "clip") {
                clip = &item;
            } else if (field == "blend") {
                blend = &item;
            } else if (field == "loop") {
                state.loop = Boolean(item, where + " loop");
            } else if (field == "speed") {
                state.speed = static_cast<float>(Number(item, where + " speed"));
            } else if (field == "speedParameter") {
                speedParameter = &item;
            } else {
                UnknownField(where, field);
            }
        }
        if (!named) {
            Refuse(where + " has no name");
        }
        const std::string& at = where;
        // The two tests are equal when both fields are missing and also when both are given, so
        // this one comparison refuses either case.
        if ((clip == nullptr) == (blend == nullptr)) {
            Refuse(at + " needs exactly one of \"clip\" or \"blend\"");
        }
        if (clip != nullptr) {
            state.clip = Clip(*clip, at + " clip");
        } else {
            // A blend needs a float parameter and exactly two clips, in order. Parameters are
            // complete by now, so the name can be resolved inside the loop whatever order the
            // fields come in.
            RequireObject(*blend, at + " blend");
            const nlohmann::json* clips = nullptr;
            bool weighted = false;
            for (const auto& [field, item] : blend->items()) {
                if (field == "parameter") {
                    state.blendParameter =
                        Parameter(Text(item, at + " blend parameter"), AnimatorParameterType::Float, at + " blend");
                    weighted = true;
                } else if (field == "clips") {
                    clips = &List(item, at + " blend clips");
                } else {
                    UnknownField(at + " blend", field);
                }
            }
            if (!weighted) {
                Refuse(at + " blend names no parameter");
            }
            if (clips == nullptr || clips->size() != 2) {
                Refuse(at + " blend does not hold two clips");
            }
            // The blend's first clip takes the place a plain state's only clip has, so code that
            // needs just one clip, such as the state's length, reads the same member for both
            // kinds. The order in the file therefore matters: swapping the clips changes the
            // length.
            state.clip = Clip((*clips)[0], at + " blend clip 0");
            state.blendClip = Clip((*clips)[1], at + " blend clip 1");
        }
        // Must name a float parameter; a bool one is refused, though its value is kept as a float
        // too.
        if (speedParameter != nullptr) {
            state.speedParameter = Parameter(Text(*speedParameter, at + " speedParameter"),
                                             AnimatorParameterType::Float, at + " speedParameter");
        }
        if (!m_stateNames.insert(state.name).second) {
            Refuse(at + " is named twice");
        }
        m_states.push_back(std::move(state));
    }

    // All states are known by now, so a transition may lead to any of them, one listed later or
    // its own start state included.
    void ReadTransition(const nlohmann::json& entry, const std::string& where) {
        RequireObject(entry, where);
        AnimatorTransition transition;
        bool hasFrom = false;
        bool hasTo = false;
        for (const auto& [field, item] : entry.items()) {
            if (field == "from") {
                transition.from = State(Text(item, where + " from"), where + " from");
                hasFrom = true;
            } else if (field == "to") {
                transition.to = State(Text(item, where + " to"), where + " to");
                hasTo = true;
            } else if (field == "exitTime") {
                // Checked as a local first, so a negative time never reaches the transition. 0 is
                // allowed.
                const double exit = Number(item, where + " exitTime");
                if (exit < 0.0) {
                    Refuse(where + " exitTime is below 0");
                }
                transition.exitTime = exit;
            } else if (field == "conditions") {
                const nlohmann::json& conditions = List(item, where + " conditions");
                for (std::size_t i = 0; i < conditions.size(); ++i) {
                    transition.conditions.push_back(
                        ReadCondition(conditions[i], where + " condition " + std::to_string(i)));
                }
            } else {
                UnknownField(where, field);
            }
        }
        if (!hasFrom || !hasTo) {
            Refuse(where + " needs a from and a to");
        }
        // An empty conditions list counts as none, so a transition with "conditions": [] and no
        // exitTime is refused instead of standing with nothing to wait for.
        if (transition.conditions.empty() && !transition.exitTime) {
            Refuse(where + " has neither conditions nor an exit time");
        }
        // Appending keeps the file's order, which decides the winner when several transitions out
        // of one state hold at the same advance.
        m_transitions.push_back(std::move(transition));
    }

    // Conditions test bool parameters only; naming a float one is refused by Parameter.
    AnimatorCondition ReadCondition(const nlohmann::json& entry, const std::string& where) const {
        RequireObject(entry, where);
        AnimatorCondition condition;
        bool hasEquals = false;
        for (const auto& [field, item] : entry.items()) {
            if (field == "parameter") {
                condition.parameter = Parameter(Text(item, where + " parameter"), AnimatorParameterType::Bool, where);
            } else if (field == "equals") {
                condition.equals = Boolean(item, where + " equals");
                hasEquals = true;
            } else {
                UnknownField(where, field);
            }
        }
        // Parameter gives 0 or more, so an index below 0 here can only be the unset starting
        // value. The equals field has no such mark, since false is a valid choice, and needs a
        // flag of its own.
        if (condition.parameter < 0 || !hasEquals) {
            Refuse(where + " needs a parameter and what it equals");
        }
        return condition;
    }

    // Held by reference, so the clip source must outlive the reader. ReadControllerJson uses the
    // reader within one expression, which keeps to that.
    const AnimatorClipSource& m_clips;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;
    // These serve only to spot repeated names while reading; they are not passed on to the
    // controller.
    std::set<std::string, std::less<>> m_parameterNames;
    std::set<std::string, std::less<>> m_stateNames;
};

}  // namespace

// The arguments are already moved from when m_from is sized, so the size comes from the member,
// and m_states has to be declared before m_from in the class. Each transition's from is used as an
// index without a check here; the Reader guarantees its range, and another caller must do the
// same.
AnimatorController::AnimatorController(std::string name, std::vector<AnimatorParameter> parameters,
                                       std::vector<AnimatorState> states, int defaultState,
                                       std::vector<AnimatorTransition> transitions)
    : m_name(std::move(name)),
      m_parameters(std::move(parameters)),
      m_states(std::move(states)),
      m_defaultState(defaultState),
      m_transitions(std::move(transitions)),
      m_from(m_states.size()) {
    // Groups transition indices by the state they leave, keeping file order within each group. For
    // transitions leaving states 1, 0 and 1, the entry for state 0 becomes {1} and the one for
    // state 1 becomes {0, 2}.
    for (std::size_t i = 0; i < m_transitions.size(); ++i) {
        m_from[static_cast<std::size_t>(m_transitions[i].from)].push_back(static_cast<int>(i));
    }
}

// Compares names exactly and ignores the type, so a caller that needs a bool or a float must check
// that itself. Gives -1 when nothing matches, unlike the Reader's lookup, which refuses the file.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives -1 for an unknown name, so the result must be checked before it is used as an index.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

std::optional<nlohmann::json> ParseControllerText(std::string_view text, std::string& error) {
    // The size is checked before parsing, so an oversized text costs no parsing time. A text of
    // exactly the limit passes. The shift turns bytes into KiB for the message: 2097152 bytes
    // would read as 2048 KiB.
    if (text.size() > kMaxJsonFileBytes) {
        error = "is larger than " + std::to_string(kMaxJsonFileBytes >> 10) + " KiB";
        return std::nullopt;
    }
    nlohmann::json root;
    if (!ParseJsonText(text, root, error)) {
        return std::nullopt;
    }
    return root;
}

std::optional<AnimatorController> ReadControllerJson(const nlohmann::json& root, std::string name,
                                                     const AnimatorClipSource& clips, std::string& error) {
    // Catching std::exception covers the JSON library's own errors as well as Refuse, so a bad
    // file ends as an error text and a partly read controller is dropped with its Reader.
    try {
        return Reader(clips).Read(root, std::move(name));
    } catch (const std::exception& problem) {
        error = problem.what();
        return std::nullopt;
    }
}

// The clip paths the states of a parsed file seem to name, for reading them ahead; the load checks them.
void NameClips(const nlohmann::json& root, AssetNames& names) {
    // A root that is not an object gives root.end(), so the next test covers that case and a
    // missing list together. Nothing is reported here: odd shapes are skipped, and the load that
    // follows gives the reason.
    auto states = root.is_object() ? root.find("states") : root.end();
    if (states == root.end() || !states->is_array()) {
        return;
    }
    auto name = [&names](const nlohmann::json& value) {
        if (value.is_string()) {
            names.Add<AnimationClipAsset>(value.get<std::string>());
        }
    };
    for (const nlohmann::json& state : *states) {
        if (!state.is_object()) {
            continue;
        }
        // Looks at clip and blend separately and takes any number of blend clips, so it may name
        // clips of a file the Reader will refuse. That costs only a needless read ahead.
        if (auto clip = state.find("clip"); clip != state.end()) {
            name(*clip);
        }
        if (auto blend = state.find("blend"); blend != state.end() && blend->is_object()) {
            if (auto clips = blend->find("clips"); clips != blend->end() && clips->is_array()) {
                for (const nlohmann::json& clip : *clips) {
                    name(clip);
                }
            }
        }
    }
}

}  // namespace

// Error is filled by whichever stage fails first; on an empty result it holds the reason.
std::optional<AnimatorController> ReadAnimatorController(std::string_view text, std::string name,
                                                         const AnimatorClipSource& clips, std::string& error) {
    std::optional<nlohmann::json> root = ParseControllerText(text, error);
    if (!root) {
        return std::nullopt;
    }
    return ReadControllerJson(*root, std::move(name), clips, error);
}

void AnimatorControllerAsset::RegisterKind(Resources& resources) {
    // The file is read and parsed on any thread, and its clips are read ahead; the states are read at the load.
    resources.RegisterKind<AnimatorControllerAsset>(
        "AnimatorController", {".controller"},
        Resources::Preparer([&resources](const std::filesystem::path& file, AssetNames& names) -> Resources::Loader {
            // A failure while reading or parsing is not logged here. The text travels with the
            // loader, which reports it when the asset is actually asked for. A failed read leaves
            // root empty, so parsing and naming clips are both skipped.
            std::string error;
            std::optional<nlohmann::json> root;
            if (std::optional<std::string> text = ReadFileBounded(file, kMaxJsonFileBytes, error)) {
                root = ParseControllerText(*text, error);
            }
            if (root) {
                NameClips(*root, names);
            }
            // Held through a shared pointer so that copies of the loader share one parsed tree
            // instead of each copying the whole document.
            auto parsed = std::make_shared<std::optional<nlohmann::json>>(std::move(root));
            return [&resources, parsed, error](const std::filesystem::path& source,
                                               const std::string& path) mutable -> std::shared_ptr<Asset> {
                // A clip that is not there refuses the controller in its one line, without a line of its own.
                const AnimatorClipSource clips = [&resources](std::string_view clipPath) {
                    // The file is looked up first, and a missing one gives null without calling
                    // LoadAnimationClip; Reader::Clip then refuses the controller and names the
                    // path.
                    return resources.FindFile(clipPath, {".anim"}) ? LoadAnimationClip(clipPath) : nullptr;
                };
                std::optional<AnimatorController> controller;
                // When preparing failed, parsed is empty and error still holds its reason.
                // Otherwise the Reader may overwrite error, which is why the lambda is mutable.
                // Either way one log line below covers the failure.
                if (*parsed) {
                    // The controller is named after its file without folder or extension: a file
                    // guard.controller gives "guard".
                    controller = ReadControllerJson(**parsed, source.stem().string(), clips, error);
                }
                if (!controller) {
                    Log::Platform(LogLevel::Error, "Controller " + source.string() + " refused: " + error);
                    return nullptr;
                }
                // The controller is wrapped as shared and const, the form Animator::SetController
                // takes, so several animators can run on one copy while each keeps its own
                // parameter values.
                return std::make_shared<AnimatorControllerAsset>(
                    path, std::make_shared<const AnimatorController>(std::move(*controller)));
            };
        }));
    // An animator's controller is read ahead with its template.
    resources.NameInTemplates<AnimatorControllerAsset>("Animator", "controller");
}

// Gives null when the asset could not be loaded. Passing that straight to Animator::SetController
// stops the animator, so a caller that wants to keep the old controller must check first.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path) {
    std::shared_ptr<const AnimatorControllerAsset> asset = Resources::Load<AnimatorControllerAsset>(path);
    if (!asset) {
        return nullptr;
    }
    return asset->Controller();
}

}  // namespace fen
