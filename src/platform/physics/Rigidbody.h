#pragma once
// Rigidbody: a body that the physics step moves by its velocity, and that lets its colliders (on its object and the
// objects below it that have no body of their own) meet triggers. There is no gravity and no contact solving: only
// the force and drag below. Each fixed step, for a body that is not kinematic:
//   v += F / mass * step;  v = v / (1 + drag * step);  the object moves by v * step
// through the surface move of an enabled navigation agent on the same object (kept on the mesh, stopping at its
// edge), otherwise directly. The force added during a step is spent by that step, also by a body that stands
// (kinematic, disabled or inactive), so an old push never lands later. A disabled body counts as none.
// Template fields: "mass", "drag" (numbers), "isKinematic", "freezePositionY", "freezeRotation",
// "detectCollisions" (true or false).

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fen {

class Rigidbody : public Component {
  public:
    // Above 0; another value is ignored.
    float Mass() const { return m_mass; }
    void SetMass(float mass);
    // 0 or more; a negative or non-finite value gives 0.
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    // A kinematic body never moves by physics; making it kinematic stops it (velocity 0).
    bool IsKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    // A direct move keeps the object's height (an agent's move follows the mesh instead).
    bool FreezePositionY() const { return m_freezePositionY; }
    void SetFreezePositionY(bool freeze);
    // Recorded: bodies never turn their object.
    bool FreezeRotation() const { return m_freezeRotation; }
    void SetFreezeRotation(bool freeze) { m_freezeRotation = freeze; }
    // Off: the body's colliders meet nothing in the trigger pass (ray casts still see them).
    bool DetectCollisions() const { return m_detectCollisions; }
    void SetDetectCollisions(bool detect);

    glm::vec3 Velocity() const { return m_velocity; }
    // Ignored for a non-finite velocity.
    void SetVelocity(glm::vec3 velocity);
    // Pushes for the next physics step (continuous force: scaled by the step and the mass). Ignored by a kinematic
    // body and for a non-finite force.
    void AddForce(glm::vec3 force);
    // The force the next step spends.
    glm::vec3 PendingForce() const { return m_force; }

    // One fixed step of seconds (the physics module calls it for every body it tracks).
    void Step(float seconds);

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    // Joins the engine's physics module, if one is installed.
    void Awake() override;
    // On and off in the module's step.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsSystem;

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    bool m_isKinematic = false;
    bool m_freezePositionY = false;
    bool m_freezeRotation = false;
    bool m_detectCollisions = true;
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_force{0.0f};
    // Whether a step would do anything: not kinematic, with a speed or a force (a zero of either sign counts,
    // as the step turns -0 into 0).
    bool Stirs() const;
    // Tells the module of a speed or a force that may stir the body.
    void Stir();

    bool m_tracked = false;     // joined the physics module
    std::uint32_t m_state = 0;  // its place in the module's body states
    bool m_on = false;          // between its OnEnable and OnDisable
    bool m_stirred = false;     // among the bodies the module's step walks
};

}  // namespace fen
