#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
    const Transform& t = GetTransform();
    const std::uint32_t changes = t.WorldChangeCount();
    if (!m_boxKept || m_keptChanges != changes) {
        // WorldBox's numbers, from the same operations: centre = position + rotation * (scale * centre), the frame
        // and bounds as FrameOf and BoundsOf make them.
        const glm::vec3 scale = t.LossyScale();
        const glm::quat rotation = t.Rotation();
        if (!m_turnKept || std::memcmp(&rotation, &m_keptRotation, sizeof(rotation)) != 0 ||
            std::memcmp(&scale, &m_keptScale, sizeof(scale)) != 0) {
            m_keptRotation = rotation;
            m_keptScale = scale;
            m_keptOffset = rotation * (scale * m_center);
            const OrientedBox turn{glm::vec3(0.0f), rotation, glm::abs(scale * m_size) * 0.5f};
            m_keptTurnFinite = IsFinite(turn);
            if (m_keptTurnFinite) {
                m_keptFrame.axes = FrameOf(turn).axes;
                m_keptFrame.halfExtents = turn.halfExtents;
                m_keptReach = ReachOf(m_keptFrame);
            }
            m_turnKept = true;
        }
        const glm::vec3 center = t.Position() + m_keptOffset;
        m_keptFinite = m_keptTurnFinite && IsFinite(center);
        if (m_keptFinite) {
            m_keptFrame.center = center;
            m_keptBounds = {center - m_keptReach, center + m_keptReach};
        }
        m_keptChanges = changes;
        m_boxKept = true;
    }
    bounds = m_keptBounds;
    return m_keptFinite ? &m_keptFrame : nullptr;
}

bool BoxCollider::OuterBounds(BoxBounds& bounds) const {
    const Transform& t = GetTransform();
    if (t.Parent() == nullptr) {
        return false;
    }
    if (!m_reachKept || m_reachLayout != t.LayoutChangeCount()) {
        const Transform::Reach reach = t.ReachFromRoot();
        // The box's centre lies within |scale * centre| of the origin and its bounds reach no further than the sum
        // of its half sizes from the centre (see ReachOf).
        const glm::vec3 size = glm::abs(m_size);
        m_reach = reach.origin + reach.scale * (glm::length(m_center) + 0.5f * (size.x + size.y + size.z));
        m_reachRoot = reach.root;
        m_reachLayout = t.LayoutChangeCount();
        m_reachKept = true;
    }
    const glm::vec3 at = m_reachRoot->LocalPosition();
    if (!std::isfinite(m_reach) || !IsFinite(at)) {
        return false;
    }
    // Wide enough for the rounding of the exact box, which grows with the distance from the world's origin.
    const float far = std::max({std::abs(at.x), std::abs(at.y), std::abs(at.z)});
    const float reach = m_reach + 1e-4f * (m_reach + far) + 1e-4f;
    bounds = {at - glm::vec3(reach), at + glm::vec3(reach)};
    return true;
}

void BoxCollider::ReadFields(const nlohmann::json& fields) {
    m_center = ReadVector3(fields, "center", m_center);
    m_size = ReadVector3(fields, "size", m_size);
    m_boxKept = false;
    m_turnKept = false;
    m_reachKept = false;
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
        m_tracked = true;
    }
}

void BoxCollider::OnEnable() {
    if (PhysicsSystem* physics = m_tracked ? PhysicsSystem::Find(GetEngine()) : nullptr) {
        physics->SetOn(*this, true);
    }
}

void BoxCollider::OnDisable() {
    if (PhysicsSystem* physics = m_tracked ? PhysicsSystem::Find(GetEngine()) : nullptr) {
        physics->SetOn(*this, false);
    }
}

}  // namespace fen
