#include "platform/animation/ClipProperties.h"

#include <map>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace fen {
namespace {

std::map<std::string, std::shared_ptr<const ClipProperty>, std::less<>>& Table() {
    // Never destroyed: clips loaded late in a run may still look names up during static destruction.
    static auto* table = new std::map<std::string, std::shared_ptr<const ClipProperty>, std::less<>>();
    return *table;
}

glm::vec3 Vector(std::span<const float> value) {
    return {value[0], value[1], value[2]};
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
                              std::function<void(GameObject&, std::span<const float>)> apply) {
    auto property = std::make_shared<ClipProperty>(ClipProperty{name, kind, std::move(apply)});
    Table().insert_or_assign(std::move(name), std::move(property));
}

std::shared_ptr<const ClipProperty> ClipProperties::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second;
}

void ClipProperties::RegisterCore() {
    Register("position", ClipValueKind::Vector3, [](GameObject& target, std::span<const float> value) {
        target.GetTransform().SetLocalPosition(Vector(value));
    });
    Register("rotation", ClipValueKind::Vector3, [](GameObject& target, std::span<const float> value) {
        target.GetTransform().SetLocalEulerAngles(Vector(value));
    });
    Register("scale", ClipValueKind::Vector3, [](GameObject& target, std::span<const float> value) {
        target.GetTransform().SetLocalScale(Vector(value));
    });
    Register("active", ClipValueKind::Toggle,
             [](GameObject& target, std::span<const float> value) { target.SetActive(value[0] != 0.0f); });
}

}  // namespace fen
