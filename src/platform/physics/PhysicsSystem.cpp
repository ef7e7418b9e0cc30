#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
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
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    return engine.AddModule(std::unique_ptr<PhysicsSystem>(new PhysicsSystem(engine)));
}

PhysicsSystem::PhysicsSystem(Engine& engine) : m_engine(engine) {
    m_physicsHook = m_engine.AddHook(HookPoint::Physics, [this] {
        StepBodies(static_cast<float>(kFixedStepTicks) / static_cast<float>(kTicksPerSecond));
    });
    m_triggersHook = m_engine.AddHook(HookPoint::Triggers, [this] { RunTriggerPass(); });
}

PhysicsSystem::~PhysicsSystem() {
    m_engine.RemoveHook(m_physicsHook);
    m_engine.RemoveHook(m_triggersHook);
}

PhysicsSystem* PhysicsSystem::Find(const Engine& engine) {
    return engine.FindModule<PhysicsSystem>();
}

// Keeps list in creation order (a component made inactive wakes later than ones made after it) and now and then
// forgets removed entries, so the list stays near the number alive.
template <class T>
void PhysicsSystem::TrackInOrder(std::vector<Ref<T>>& list, std::size_t& pruneAt, T& added) {
    auto at = list.end();
    while (at != list.begin()) {
        const T* before = std::prev(at)->Get();
        if (before != nullptr && before->GetInstanceID() < added.GetInstanceID()) {
            break;
        }
        --at;
    }
    list.emplace(at, &added);
    if (list.size() >= pruneAt) {
        std::erase_if(list, [](const Ref<T>& c) { return !c; });
        pruneAt = std::max<std::size_t>(64, list.size() * 2);
    }
}

void PhysicsSystem::Track(BoxCollider& collider) {
    TrackInOrder(m_colliders, m_pruneAt, collider);
}

void PhysicsSystem::Track(Rigidbody& body) {
    TrackInOrder(m_bodies, m_bodyPruneAt, body);
}

void PhysicsSystem::StepBodies(float seconds) {
    // A body added by a move (none do today) waits for the next step.
    const std::size_t count = m_bodies.size();
    for (std::size_t i = 0; i < count && i < m_bodies.size(); ++i) {
        if (Rigidbody* body = m_bodies[i].Get()) {
            body->Step(seconds);
        }
    }
}

void PhysicsSystem::RunTriggerPass() {
    Gather();
    FindPairs();
    Deliver();
}

void PhysicsSystem::Gather() {
    m_entries.clear();
    for (const Ref<BoxCollider>& ref : m_colliders) {
        BoxCollider* collider = ref.Get();
        if (collider == nullptr || !collider->IsActiveAndEnabled()) {
            continue;
        }
        const int layer = collider->GetGameObject().Layer();
        if (m_matrix.Mask(layer) == 0) {
            continue;
        }
        Rigidbody* body = collider->GetComponentInParent<Rigidbody>();
        if (body != nullptr && !body->Enabled()) {
            body = nullptr;
        }
        if (body != nullptr && !body->DetectCollisions()) {
            continue;
        }
        const OrientedBox box = collider->WorldBox();
        if (!IsFinite(box)) {
            continue;
        }
        m_entries.push_back({ref, Ref<Rigidbody>(body), body, box, BoundsOf(box), collider->GetInstanceID(), layer,
                             collider->IsTrigger()});
    }
}

void PhysicsSystem::FindPairs() {
    m_pairs.clear();
    m_boxTests = 0;
    const std::size_t n = m_entries.size();
    if (n < 2) {
        return;
    }
    // Sweep along the axis the boxes spread widest over: only boxes whose spans on it overlap are looked at.
    glm::vec3 low(std::numeric_limits<float>::infinity());
    glm::vec3 high(-std::numeric_limits<float>::infinity());
    for (const Entry& e : m_entries) {
        low = glm::min(low, e.box.center);
        high = glm::max(high, e.box.center);
    }
    const glm::vec3 spread = high - low;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.z >= spread.y ? 2 : 1);
    m_order.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        m_order[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const float ma = m_entries[a].bounds.min[axis];
        const float mb = m_entries[b].bounds.min[axis];
        return ma < mb || (ma == mb && a < b);
    });
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t ia = m_order[i];
        const Entry& a = m_entries[ia];
        const float reach = a.bounds.max[axis];
        const std::uint32_t meets = m_matrix.Mask(a.layer);
        for (std::size_t j = i + 1; j < n; ++j) {
            const std::uint32_t ib = m_order[j];
            const Entry& b = m_entries[ib];
            if (b.bounds.min[axis] > reach) {
                break;
            }
            if (((meets >> b.layer) & 1u) == 0 || !(a.trigger || b.trigger) ||
                (a.bodyAddress == nullptr && b.bodyAddress == nullptr) || a.bodyAddress == b.bodyAddress ||
                !BoundsOverlap(a.bounds, b.bounds)) {
                continue;
            }
            ++m_boxTests;
            if (!BoxesOverlap(a.box, b.box)) {
                continue;
            }
            bool aSenses;
            if (a.trigger != b.trigger) {
                aSenses = a.trigger;
            } else if (a.layer != b.layer) {
                aSenses = a.layer > b.layer;
            } else {
                aSenses = a.id < b.id;
            }
            m_pairs.push_back(aSenses ? Pair{ia, ib} : Pair{ib, ia});
        }
    }
    std::sort(m_pairs.begin(), m_pairs.end(), [&](const Pair& x, const Pair& y) {
        const std::int64_t xs = m_entries[x.sensor].id;
        const std::int64_t ys = m_entries[y.sensor].id;
        return xs < ys || (xs == ys && m_entries[x.target].id < m_entries[y.target].id);
    });
}

bool PhysicsSystem::StillMeets(const Entry& entry) const {
    const BoxCollider* collider = entry.collider.Get();
    if (collider == nullptr || !collider->IsActiveAndEnabled()) {
        return false;
    }
    const Rigidbody* body = entry.body.Get();
    return body == nullptr || body->DetectCollisions();
}

void PhysicsSystem::Deliver() {
    for (const Pair& pair : m_pairs) {
        const Entry& sensor = m_entries[pair.sensor];
        const Entry& target = m_entries[pair.target];
        if (!StillMeets(sensor) || !StillMeets(target)) {
            continue;
        }
        m_engine.SendTrigger(TriggerPhase::Stay, sensor.collider->GetGameObject(), *target.collider);
        // The sensor's side may have removed either collider at once.
        if (!sensor.collider || !target.collider) {
            continue;
        }
        m_engine.SendTrigger(TriggerPhase::Stay, target.collider->GetGameObject(), *sensor.collider);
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
