#pragma once
// BoxCollider: a box given in its object's space (centre and size, before the object's scale) and placed in the
// world by the object's position, rotation and lossy scale. A disabled collider, or one on an inactive object, is
// never hit; a trigger is hit only by casts that ask for triggers. Template fields: "center" and "size" (three
// numbers each), "isTrigger" (true or false).

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {

class Rigidbody;

// A box in world space: its centre, its rotation and half its size along each of its own axes.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.0f};
};

// An oriented box with its rotation turned into its three unit axes, worked out once for a box tested against many.
struct BoxFrame {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.0f};
};

// A box along the world axes.
struct BoxBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

class BoxCollider : public Component {
  public:
    glm::vec3 Center() const { return m_center; }
    void SetCenter(glm::vec3 center) {
        m_center = center;
        m_boxKept = false;
        m_turnKept = false;
        m_reachKept = false;
    }
    glm::vec3 Size() const { return m_size; }
    void SetSize(glm::vec3 size) {
        m_size = size;
        m_boxKept = false;
        m_turnKept = false;
        m_reachKept = false;
    }
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger) { m_isTrigger = trigger; }

    // Where the box is now. A negative size or scale gives the same box as its positive.
    OrientedBox WorldBox() const;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    // Joins the engine's physics module, if one is installed.
    void Awake() override;
    // On and off in the module's trigger pass.
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;

    // The world box's frame and bounds, kept while the transform reports no change since they were worked out: the
    // trigger pass asks every step, and a box often has not moved since the step before. Null when the box is not
    // finite.
    const BoxFrame* KeptFrame(BoxBounds& bounds) const;
    // Whether KeptFrame would give what it kept without working anything out.
    bool FrameCurrent() const { return m_boxKept && m_keptChanges == GetTransform().WorldChangeCount(); }
    // A world-axis box around every place the box can take while the tree above it keeps its positions and scales,
    // whatever its bones turn to: about its root's position, so worked out without the chain's rotations. False when
    // it has no parent, or the box is not finite.
    bool OuterBounds(BoxBounds& bounds) const;

    glm::vec3 m_center{0.0f};
    glm::vec3 m_size{1.0f};
    bool m_isTrigger = false;
    // The body the trigger pass last found for this collider (empty: none), good while the pass's stamp is the
    // same, no body woke on this object or above and the body found is still there.
    Ref<Rigidbody> m_body;
    // Where that body and its life block lie, to fetch them ahead (read only while it lives).
    const Rigidbody* m_bodyAddress = nullptr;
    const ObjectLife* m_bodyLife = nullptr;
    bool m_hasBody = false;
    std::uint64_t m_bodyStamp = 0;
    mutable BoxFrame m_keptFrame;
    mutable BoxBounds m_keptBounds;
    mutable bool m_keptFinite = false;
    // What of the kept box follows from the world rotation and scale alone (its axes and half extents, the centre's
    // offset from the object and the bounds' reach), kept while those two are the same bit for bit: a box carried
    // along by a move of its parents changes only its centre.
    mutable glm::quat m_keptRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 m_keptScale{1.0f};
    mutable glm::vec3 m_keptOffset{0.0f};
    mutable glm::vec3 m_keptReach{0.0f};
    mutable bool m_keptTurnFinite = false;
    mutable bool m_turnKept = false;
    mutable std::uint32_t m_keptChanges = 0;
    mutable bool m_boxKept = false;
    // OuterBounds' reach about the root, kept while the transform's layout count is the same.
    mutable const Transform* m_reachRoot = nullptr;
    mutable float m_reach = 0.0f;
    mutable std::uint32_t m_reachLayout = 0;
    mutable bool m_reachKept = false;
    bool m_tracked = false;  // joined the physics module
};

}  // namespace fen
