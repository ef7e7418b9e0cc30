#pragma once
// PhysicsSystem: the physics module of one engine. Installing it registers the "BoxCollider" component for
// templates and scenes and keeps every collider that woke, in creation order, for the queries below.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Ray.h"

namespace fen {

// Whether a query takes trigger colliders into account.
enum class TriggerQuery : std::uint8_t { Ignore, Collide };

namespace LayerMasks {
inline constexpr std::uint32_t kAll = 0xFFFFFFFFu;
// Every layer but "Ignore Raycast" (2).
inline constexpr std::uint32_t kDefaultRaycast = ~(1u << 2);
}  // namespace LayerMasks

class PhysicsSystem : public EngineModule {
  public:
    // Installs resources when they are not yet, then the module (once; a second call gives the first).
    static PhysicsSystem& Install(Engine& engine);
    // The engine's physics module, or null.
    static PhysicsSystem* Find(const Engine& engine);

    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The nearest enabled collider on an active object whose layer is in layerMask that the ray enters within
    // maxDistance, triggers only when asked. A box the ray starts inside is not hit; among equally near boxes the
    // one made first wins. Nothing for a zero or non-finite ray, or a negative or NaN distance.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = LayerMasks::kDefaultRaycast,
                                      TriggerQuery triggers = TriggerQuery::Ignore) const;

    // The colliders that woke, in creation order; some may have gone since.
    const std::vector<Ref<BoxCollider>>& Colliders() const { return m_colliders; }

  private:
    friend class BoxCollider;
    PhysicsSystem() = default;
    void Track(BoxCollider& collider);

    std::vector<Ref<BoxCollider>> m_colliders;
    std::size_t m_pruneAt = 64;
};

// Where a ray enters a box: the distance along the ray and the entry face's world normal. Nothing when the ray
// misses, points away, starts inside, or the box is not finite.
struct BoxEntry {
    float distance;
    glm::vec3 normal;
};
std::optional<BoxEntry> IntersectRayBox(const Ray& ray, const OrientedBox& box);

// The same as the module's ray cast, on the current engine; nothing when it has no physics module.
class Physics {
  public:
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                             std::uint32_t layerMask = LayerMasks::kDefaultRaycast,
                                             TriggerQuery triggers = TriggerQuery::Ignore);
};

}  // namespace fen
