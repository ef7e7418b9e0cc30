#pragma once
// BoxCollider: a box given in its object's space (centre and size, before the object's scale) and placed in the
// world by the object's position, rotation and lossy scale. A disabled collider, or one on an inactive object, is
// never hit; a trigger is hit only by casts that ask for triggers. Template fields: "center" and "size" (three
// numbers each), "isTrigger" (true or false).

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace fen {

class PhysicsSystem;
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
    void SetCenter(glm::vec3 center);
    glm::vec3 Size() const { return m_size; }
    void SetSize(glm::vec3 size);
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);

    // Where the box is now. A negative size or scale gives the same box as its positive.
    OrientedBox WorldBox() const;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    // Joins the engine's physics module, if one is installed.
    void Awake() override;
    // On and off in the module's trigger pass.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsSystem;

    // The kept box no longer holds: its centre or size changed.
    void ForgetBox();

    glm::vec3 m_center{0.0f};
    glm::vec3 m_size{1.0f};
    bool m_isTrigger = false;
    // The physics module it joined (null: none) and its slot there, where the trigger pass keeps what it reads of
    // this collider every step side by side with the others': the world box, the body found, what they depend on.
    PhysicsSystem* m_physics = nullptr;
    std::uint32_t m_slot = 0;
};

}  // namespace fen
