#pragma once
// The properties a clip curve may drive, by the name .anim files give them. The animation module registers the
// transform and active ones ("position", "rotation", "scale", "active"); higher modules register their own (the
// widget toolkit its "alpha" and "color") when they are installed, so clips reach them without this module knowing
// them. A clip naming a property not registered when it loads is refused. Process-wide configuration, not state:
// nothing resets it; registering a name again replaces it for clips loaded afterwards.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace fen {

class GameObject;

// What a property's value is, and so how many numbers a key holds.
enum class ClipValueKind {
    Float,    // one number
    Vector3,  // [x, y, z]
    Color,    // [r, g, b, a]
    Toggle,   // true / false; held from key to key, never blended
};

// How many numbers a value of the kind holds.
int ClipValueChannels(ClipValueKind kind);

// Which of the transform's local values a core property drives, so a sampler can set it without the calls through
// apply and read (the same setter and the same read-back); None for every other property.
enum class ClipTransformChannel { None, Position, Rotation, Scale };

struct ClipProperty {
    std::string name;
    ClipValueKind kind = ClipValueKind::Float;
    // Applies a sampled value (ClipValueChannels(kind) numbers; a toggle is 0 or 1) to the curve's target object.
    // A target without what the property needs is left alone.
    std::function<void(GameObject& target, std::span<const float> value)> apply;
    // Optional: what apply leaves on the target, read back as up to four numbers (how many; 0 when it cannot
    // tell). A property giving it promises that apply leaves the same state for the same value whatever the target
    // held, and changes nothing at all on a target that already holds it: the animator then passes over a value it
    // applied last time to a target that still holds what that left.
    using ReadState = int (*)(const GameObject& target, std::array<float, 4>& state);
    ReadState read = nullptr;
    ClipTransformChannel channel = ClipTransformChannel::None;
};

class ClipProperties {
  public:
    static void Register(std::string name, ClipValueKind kind,
                         std::function<void(GameObject&, std::span<const float>)> apply,
                         ClipProperty::ReadState read = nullptr);
    // The property of the name; null when none is registered.
    static std::shared_ptr<const ClipProperty> Find(std::string_view name);
    // The transform's local position, local rotation (Euler degrees), local scale and the object's active flag.
    static void RegisterCore();
};

}  // namespace fen
