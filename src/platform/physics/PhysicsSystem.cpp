#include "platform/physics/PhysicsSystem.h"

#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

PhysicsSystem& PhysicsSystem::Install(Engine& engine) {
    if (PhysicsSystem* existing = Find(engine)) {
        return *existing;
    }
    Resources::Install(engine);
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    return engine.AddModule(std::unique_ptr<PhysicsSystem>(new PhysicsSystem()));
}

PhysicsSystem* PhysicsSystem::Find(const Engine& engine) {
    return engine.FindModule<PhysicsSystem>();
}

void PhysicsSystem::Track(BoxCollider& collider) {
    m_colliders.emplace_back(&collider);
    // Forget removed colliders now and then, so the list stays near the number alive.
    if (m_colliders.size() >= m_pruneAt) {
        std::erase_if(m_colliders, [](const Ref<BoxCollider>& c) { return !c; });
        m_pruneAt = std::max<std::size_t>(64, m_colliders.size() * 2);
    }
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                                 TriggerQuery triggers) const {
    if (!(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    std::optional<RaycastHit> nearest;
    for (const Ref<BoxCollider>& ref : m_colliders) {
        BoxCollider* collider = ref.Get();
        if (collider == nullptr || !collider->IsActiveAndEnabled()) {
            continue;
        }
        if (collider->IsTrigger() && triggers == TriggerQuery::Ignore) {
            continue;
        }
        const int layer = collider->GetGameObject().Layer();
        if (((layerMask >> layer) & 1u) == 0) {
            continue;
        }
        std::optional<BoxEntry> entry = IntersectRayBox(ray, collider->WorldBox());
        if (!entry || entry->distance > maxDistance || (nearest && entry->distance >= nearest->distance)) {
            continue;
        }
        nearest = RaycastHit{collider, ray.GetPoint(entry->distance), entry->distance, entry->normal};
    }
    return nearest;
}

std::optional<BoxEntry> IntersectRayBox(const Ray& ray, const OrientedBox& box) {
    const glm::vec4 q(box.rotation.x, box.rotation.y, box.rotation.z, box.rotation.w);
    if (!Finite(ray.origin) || !Finite(ray.direction) || !Finite(box.center) || !Finite(box.halfExtents) ||
        !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        glm::dot(ray.direction, ray.direction) == 0.0f) {
        return std::nullopt;
    }
    // In the box's own frame the box is axis-aligned about the origin; rotation keeps distances.
    const glm::quat toLocal = glm::inverse(glm::normalize(box.rotation));
    const glm::vec3 o = toLocal * (ray.origin - box.center);
    const glm::vec3 d = toLocal * ray.direction;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    glm::vec3 localNormal(0.0f);
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        if (std::abs(d[i]) < 1e-12f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o[i] < -h || o[i] > h) {
                return std::nullopt;
            }
            continue;
        }
        float near = (-h - o[i]) / d[i];
        float far = (h - o[i]) / d[i];
        if (near > far) {
            std::swap(near, far);
        }
        if (near > enter) {
            enter = near;
            localNormal = glm::vec3(0.0f);
            localNormal[i] = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        exit = std::min(exit, far);
        if (enter > exit) {
            return std::nullopt;
        }
    }
    if (enter < 0.0f || !std::isfinite(enter)) {
        return std::nullopt;  // behind the origin, or the origin is inside
    }
    return BoxEntry{enter, glm::normalize(box.rotation) * localNormal};
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                           TriggerQuery triggers) {
    Engine* engine = Engine::Current();
    PhysicsSystem* physics = engine != nullptr ? PhysicsSystem::Find(*engine) : nullptr;
    if (physics == nullptr) {
        return std::nullopt;
    }
    return physics->Raycast(ray, maxDistance, layerMask, triggers);
}

}  // namespace fen
