/*
 * Turns pushes and set speeds into motion, one fixed step at a time, and tells the physics module
 * which bodies need stepping. Awake comes first: it sets m_tracked, and while that is false the
 * other methods skip the module. The mass and drag setters keep values that Step can divide by
 * unchecked. SetVelocity and AddForce call Stir after a change, so that an idle body is walked
 * again, and Step then moves the object through its agent or its transform.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/PhysicsSystem.h"

namespace fen {
namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every component +0, bit for bit.
bool PositiveZero(glm::vec3 v) {
    static constexpr glm::vec3 kZero(0.0f);
    // An == would take -0 for 0, so the bytes are compared.
    return std::memcmp(&v, &kZero, sizeof(v)) == 0;
}

// A missing key gives the fallback, but a key that is present with another type throws, null
// included.
float ReadNumber(const nlohmann::json& fields, const char* key, float fallback) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return fallback;
    }
    if (!it->is_number()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a number");
    }
    return it->get<float>();
}

bool ReadFlag(const nlohmann::json& fields, const char* key, bool fallback) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not true or false");
    }
    return it->get<bool>();
}

}  // namespace

void Rigidbody::SetMass(float mass) {
    // Step divides by the mass, so 0, negative and non-finite values leave the old one in place.
    if (std::isfinite(mass) && mass > 0.0f) {
        m_mass = mass;
    }
}

void Rigidbody::SetDrag(float drag) {
    m_drag = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    m_isKinematic = kinematic;
    if (kinematic) {
        // Both are cleared, so the body does not lurch off with an old speed or push when it stops
        // being kinematic.
        m_velocity = glm::vec3(0.0f);
        m_force = glm::vec3(0.0f);
    } else {
        Stir();  // a speed set while kinematic
    }
}

void Rigidbody::SetFreezePositionY(bool freeze) {
    m_freezePositionY = freeze;
    if (freeze) {
        m_velocity.y = 0.0f;
    }
}

void Rigidbody::SetDetectCollisions(bool detect) {
    m_detectCollisions = detect;
    if (PhysicsSystem* physics = m_tracked ? PhysicsSystem::Find(GetEngine()) : nullptr) {
        physics->NoteDetect(*this);
    }
}

// A kinematic body stores the speed too; Step ignores it until SetIsKinematic(false) stirs the
// body.
void Rigidbody::SetVelocity(glm::vec3 velocity) {
    if (Finite(velocity)) {
        m_velocity = velocity;
        if (m_freezePositionY) {
            m_velocity.y = 0.0f;
        }
        Stir();
    }
}

void Rigidbody::AddForce(glm::vec3 force) {
    if (!m_isKinematic && Finite(force)) {
        m_force += force;
        Stir();
        // The step does not walk a body that is off, yet spends what was added.
        if (m_tracked && !m_on) {
            if (PhysicsSystem* physics = PhysicsSystem::Find(GetEngine())) {
                physics->SpendLater(*this);
            }
        }
    }
}

bool Rigidbody::Stirs() const {
    return !m_isKinematic && !(PositiveZero(m_velocity) && PositiveZero(m_force));
}

void Rigidbody::Stir() {
    if (m_tracked && m_on && !m_stirred) {
        if (PhysicsSystem* physics = PhysicsSystem::Find(GetEngine())) {
            physics->Stir(*this);
        }
    }
}

// From rest, with force 10 along x, mass 2, drag 0.5 and a step of 0.02: the speed becomes 10 / 2
// * 0.02 = 0.1, then 0.1 / 1.01, about 0.099, and the object moves about 0.002.
void Rigidbody::Step(float seconds) {
    // Taken and zeroed before the early return, so a body that stands still loses its push as
    // well.
    const glm::vec3 force = m_force;
    m_force = glm::vec3(0.0f);
    // Written as a negation so that a NaN step returns here too.
    if (m_isKinematic || !IsActiveAndEnabled() || !(seconds > 0.0f)) {
        return;
    }
    m_velocity += force / m_mass * seconds;
    m_velocity /= 1.0f + m_drag * seconds;
    if (m_freezePositionY) {
        m_velocity.y = 0.0f;
    }
    if (!Finite(m_velocity)) {
        m_velocity = glm::vec3(0.0f);  // a huge force overflowed: stand rather than vanish
        return;
    }
    const glm::vec3 offset = m_velocity * seconds;
    if (offset == glm::vec3(0.0f)) {
        return;
    }
    NavMeshAgent* agent = GetGameObject().GetComponent<NavMeshAgent>();
    if (agent != nullptr && agent->IsActiveAndEnabled()) {
        agent->Move(offset);
        return;
    }
    Transform& transform = GetTransform();
    transform.SetPosition(transform.Position() + offset);
}

// The current values are the fallbacks, so absent keys change nothing. Fields apply in order: when
// a later one throws, the earlier ones have already been set.
void Rigidbody::ReadFields(const nlohmann::json& fields) {
    SetMass(ReadNumber(fields, "mass", m_mass));
    SetDrag(ReadNumber(fields, "drag", m_drag));
    SetIsKinematic(ReadFlag(fields, "isKinematic", m_isKinematic));
    SetFreezePositionY(ReadFlag(fields, "freezePositionY", m_freezePositionY));
    SetFreezeRotation(ReadFlag(fields, "freezeRotation", m_freezeRotation));
    SetDetectCollisions(ReadFlag(fields, "detectCollisions", m_detectCollisions));
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* physics = m_tracked ? PhysicsSystem::Find(GetEngine()) : nullptr) {
        physics->SetOn(*this, true);
    }
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* physics = m_tracked ? PhysicsSystem::Find(GetEngine()) : nullptr) {
        physics->SetOn(*this, false);
        // A push still pending is handed over here, as the step no longer walks this body to spend
        // it.
        if (m_force != glm::vec3(0.0f)) {
            physics->SpendLater(*this);
        }
    }
}

void Rigidbody::OnDestroy() {
    if (PhysicsSystem* physics = m_tracked ? PhysicsSystem::Find(GetEngine()) : nullptr) {
        physics->Forget(*this);
    }
}

void Rigidbody::Awake() {
    if (PhysicsSystem* physics = PhysicsSystem::Find(GetEngine())) {
        m_tracked = true;
        physics->Track(*this);
    }
}

}  // namespace fen
