/*
 * Holds a box in its object's local space and passes changes on to the physics module. WorldBox
 * works out the world box from the transform at each call, while the setters store their value
 * first and then notify physics. With m_physics null, changes are only stored.
 */
#include "platform/physics/BoxCollider.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"

namespace fen {
namespace {

// Only a missing key gives the fallback; an explicit null throws like any other wrong value.
glm::vec3 ReadVector3(const nlohmann::json& fields, const char* key, glm::vec3 fallback) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return fallback;
    }
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not three numbers");
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

}  // namespace

OrientedBox BoxCollider::WorldBox() const {
    const Transform& t = GetTransform();
    const glm::vec3 scale = t.LossyScale();
    const glm::quat rotation = t.Rotation();
    // The center is scaled before it is rotated. The absolute value keeps half extents from going
    // negative under a mirrored scale: scale (-2, 1, 1) with size (1, 1, 1) gives (1, 0.5, 0.5).
    return {t.Position() + rotation * (scale * m_center), rotation, glm::abs(scale * m_size) * 0.5f};
}

void BoxCollider::SetCenter(glm::vec3 center) {
    m_center = center;
    ForgetBox();
}

void BoxCollider::SetSize(glm::vec3 size) {
    m_size = size;
    ForgetBox();
}

void BoxCollider::SetIsTrigger(bool trigger) {
    m_isTrigger = trigger;
    if (m_physics != nullptr) {
        m_physics->NoteTrigger(*this);
    }
}

void BoxCollider::ForgetBox() {
    if (m_physics != nullptr) {
        m_physics->ForgetBox(*this);
    }
}

void BoxCollider::ReadFields(const nlohmann::json& fields) {
    m_center = ReadVector3(fields, "center", m_center);
    m_size = ReadVector3(fields, "size", m_size);
    // Comes before the trigger is read, so physics hears of the new box even if "isTrigger" then
    // throws.
    ForgetBox();
    if (auto trigger = fields.find("isTrigger"); trigger != fields.end()) {
        if (!trigger->is_boolean()) {
            throw std::runtime_error("\"isTrigger\" is not true or false");
        }
        // Goes through the setter so that physics is told as well.
        SetIsTrigger(trigger->get<bool>());
    }
}

void BoxCollider::Awake() {
    if (PhysicsSystem* physics = PhysicsSystem::Find(GetEngine())) {
        physics->Track(*this);
    }
}

void BoxCollider::OnEnable() {
    if (m_physics != nullptr) {
        m_physics->SetOn(*this, true);
    }
}

void BoxCollider::OnDisable() {
    if (m_physics != nullptr) {
        m_physics->SetOn(*this, false);
    }
}

void BoxCollider::OnDestroy() {
    // Its OnDisable came first when it was on; this holds the trigger pass to live colliders whatever happened.
    if (m_physics != nullptr) {
        m_physics->SetOn(*this, false);
    }
}

}  // namespace fen
