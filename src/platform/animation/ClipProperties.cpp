/*
 * Holds the process-wide table that turns a property name into the code that writes its value to
 * an object and, where possible, reads the result back. RegisterCore and Register both fill it
 * through Add, and Find hands out shared entries. Since an entry is never altered once stored,
 * whoever holds one keeps it unchanged after its name is registered again.
 */
#include "platform/animation/ClipProperties.h"

#include <cstring>
#include <map>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace fen {
namespace {

// The transparent std::less<> lets Find search by string_view without building a string.
std::map<std::string, std::shared_ptr<const ClipProperty>, std::less<>>& Table() {
    // Never destroyed: clips loaded late in a run may still look names up during static destruction.
    static auto* table = new std::map<std::string, std::shared_ptr<const ClipProperty>, std::less<>>();
    return *table;
}

glm::vec3 Vector(std::span<const float> value) {
    return {value[0], value[1], value[2]};
}

// Copies the raw floats of a value and returns how many there are: a 12-byte glm::vec3 gives 3.
// The remaining elements of state are left as they were, so callers may compare only that many.
template <class V>
int Numbers(const V& v, std::array<float, 4>& state) {
    static_assert(sizeof(V) <= sizeof(state));
    std::memcpy(state.data(), &v, sizeof(V));
    return static_cast<int>(sizeof(V) / sizeof(float));
}

void Add(ClipProperty property) {
    // The name is copied out first, since the next line moves the property away and argument order
    // is not fixed.
    std::string name = property.name;
    Table().insert_or_assign(std::move(name), std::make_shared<const ClipProperty>(std::move(property)));
}

}  // namespace

int ClipValueChannels(ClipValueKind kind) {
    switch (kind) {
        case ClipValueKind::Vector3:
            return 3;
        case ClipValueKind::Color:
            return 4;
        case ClipValueKind::Float:
        case ClipValueKind::Toggle:
            break;
    }
    return 1;
}

void ClipProperties::Register(std::string name, ClipValueKind kind,
                              std::function<void(GameObject&, std::span<const float>)> apply,
                              ClipProperty::ReadState read) {
    // The channel stays None, so these properties are reached through apply and read only.
    Add({std::move(name), kind, std::move(apply), read});
}

std::shared_ptr<const ClipProperty> ClipProperties::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second;
}

void ClipProperties::RegisterCore() {
    // A position written to a top-level object counts as a move even when it is the same, so none is read there.
    Add({"position", ClipValueKind::Vector3,
         [](GameObject& target, std::span<const float> value) {
             target.GetTransform().SetLocalPosition(Vector(value));
         },
         [](const GameObject& target, std::array<float, 4>& state) {
             const Transform& t = target.GetTransform();
             // 0 means the state cannot be told, so a top-level object never passes for already
             // holding the value.
             return t.Parent() != nullptr ? Numbers(t.LocalPosition(), state) : 0;
         },
         ClipTransformChannel::Position});
    Add({"rotation", ClipValueKind::Vector3,
         [](GameObject& target, std::span<const float> value) {
             target.GetTransform().SetLocalEulerAngles(Vector(value));
         },
         [](const GameObject& target, std::array<float, 4>& state) {
             // Reads back the stored rotation, not the Euler angles that were written.
             return Numbers(target.GetTransform().LocalRotation(), state);
         },
         ClipTransformChannel::Rotation});
    Add({"scale", ClipValueKind::Vector3,
         [](GameObject& target, std::span<const float> value) { target.GetTransform().SetLocalScale(Vector(value)); },
         [](const GameObject& target, std::array<float, 4>& state) {
             return Numbers(target.GetTransform().LocalScale(), state);
         },
         ClipTransformChannel::Scale});
    Register(
        "active", ClipValueKind::Toggle,
        [](GameObject& target, std::span<const float> value) { target.SetActive(value[0] != 0.0f); },
        [](const GameObject& target, std::array<float, 4>& state) {
            state[0] = target.ActiveSelf() ? 1.0f : 0.0f;
            return 1;
        });
}

}  // namespace fen
