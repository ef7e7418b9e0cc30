#include "platform/physics/BoxCollider.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/physics/BoxOverlap.h"
#include "platform/physics/PhysicsSystem.h"

namespace fen {
namespace {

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
    return {t.Position() + rotation * (scale * m_center), rotation, glm::abs(scale * m_size) * 0.5f};
}

const BoxFrame* BoxCollider::KeptFrame(BoxBounds& bounds) const {
    const std::uint32_t changes = GetTransform().WorldChangeCount();
    if (!m_boxKept || m_keptChanges != changes) {
        const OrientedBox box = WorldBox();
        m_keptFinite = IsFinite(box);
        if (m_keptFinite) {
            m_keptFrame = FrameOf(box);
            m_keptBounds = BoundsOf(m_keptFrame);
        }
        m_keptChanges = changes;
        m_boxKept = true;
    }
    bounds = m_keptBounds;
    return m_keptFinite ? &m_keptFrame : nullptr;
}

void BoxCollider::ReadFields(const nlohmann::json& fields) {
    m_center = ReadVector3(fields, "center", m_center);
    m_size = ReadVector3(fields, "size", m_size);
    m_boxKept = false;
    if (auto trigger = fields.find("isTrigger"); trigger != fields.end()) {
        if (!trigger->is_boolean()) {
            throw std::runtime_error("\"isTrigger\" is not true or false");
        }
        m_isTrigger = trigger->get<bool>();
    }
}

void BoxCollider::Awake() {
    if (PhysicsSystem* physics = PhysicsSystem::Find(GetEngine())) {
        physics->Track(*this);
    }
}

}  // namespace fen
