#pragma once
// NavMeshAgent: walks its object over the active navigation mesh. Paths are computed at the call (never pending);
// the walk itself advances once per frame in the navigation phase: the velocity turns toward the next corner at the
// acceleration and is held to the speed at once (speed 0 stops the agent in that frame); it never turns the object.
// The agent keeps its path corridor, so a destination moved a little (up to 2 units) re-aims the corridor instead
// of searching anew.
// A position set from outside (code, a body) is taken at the next update: slid along the surface when within
// 2 units, snapped to the nearest mesh point beyond. Template fields: "speed", "acceleration", "angularSpeed",
// "stoppingDistance", "autoBraking", "radius", "height", "obstacleAvoidanceType" (0 to 4).

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class dtPathCorridor;

namespace fen {

class CorridorAnswers;
class NavMesh;
class NavigationSystem;

// Recorded for the game; agents never avoid each other.
enum class ObstacleAvoidanceType : std::uint8_t { None, Low, Medium, Good, High };

class NavMeshAgent : public Component {
  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // Sends the agent to the mesh point nearest target within the search box, searching a path at once (or
    // re-aiming the kept corridor). False, with the current path kept, when the box holds no mesh or the agent is
    // not on a mesh.
    bool SetDestination(glm::vec3 target);
    // The mesh point the agent walks to (its position without a path).
    glm::vec3 Destination() const;
    // Puts the agent on the mesh point nearest position, dropping its path; false when there is none.
    bool Warp(glm::vec3 position);
    // Drops the path and stands still.
    void ResetPath();
    // Slides the agent by offset over the mesh at once, stopping at its edge (pushed bodies move through this).
    void Move(glm::vec3 offset);

    float Speed() const { return m_speed; }
    void SetSpeed(float speed);
    float Acceleration() const { return m_acceleration; }
    void SetAcceleration(float acceleration);
    float AngularSpeed() const { return m_angularSpeed; }
    void SetAngularSpeed(float angularSpeed) { m_angularSpeed = angularSpeed; }
    float StoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float distance);
    bool AutoBraking() const { return m_autoBraking; }
    void SetAutoBraking(bool braking) { m_autoBraking = braking; }
    // Stopped: no motion, the path kept.
    bool IsStopped() const { return m_stopped; }
    void SetIsStopped(bool stopped);
    ObstacleAvoidanceType AvoidanceType() const { return m_avoidance; }
    void SetAvoidanceType(ObstacleAvoidanceType type) { m_avoidance = type; }
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float Height() const { return m_height; }
    void SetHeight(float height) { m_height = height; }

    // Always false: paths are computed at the call.
    bool PathPending() const { return false; }
    // A path to walk (false after arrival and without a mesh).
    bool HasPath() const { return m_hasPath; }
    // Along the path's corners to its end; 0 without a path.
    float RemainingDistance() const;
    glm::vec3 Velocity() const { return m_velocity; }
    // On the active mesh (snapped when enabled).
    bool IsOnNavMesh() const;

    // Walks seconds on (the navigation module calls it once per frame).
    void Advance(float seconds);

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class NavigationSystem;

    // Follows the active mesh: snaps onto it from the object's position when the agent is not on it yet.
    bool EnsureOnMesh();
    bool SnapTo(glm::vec3 position);
    bool Search(glm::vec3 goal);
    // Takes a position the object was given from outside since the last update.
    void TakeOutsideMove();
    void Place(glm::vec3 position);
    void Arrive();
    // The corridor's findCorners and movePosition, through the answers kept for it.
    int Corners(int most, float* corners, unsigned char* flags) const;
    void MoveCorridor(glm::vec3 to);

    std::unique_ptr<dtPathCorridor> m_corridor;
    std::unique_ptr<CorridorAnswers> m_answers;  // Detour's last answers for the corridor as it stood
    NavigationSystem* m_system = nullptr;
    std::uint64_t m_place = 0;       // in the order agents woke (0: not tracked)
    std::uint64_t m_generation = 0;  // of the mesh the corridor lies on; 0: not on a mesh
    // Counts every change made to the corridor: a squad's soldiers all ask their commander how far is left, every
    // frame, and the answer is kept until the corridor or its mesh changes.
    std::uint64_t m_corridorChanges = 1;
    mutable std::uint64_t m_remainingOf = 0;
    mutable std::uint64_t m_remainingMesh = 0;
    mutable float m_remaining = 0.0f;
    glm::vec3 m_placed{0.0f};  // where the agent last put its object
    glm::vec3 m_destination{0.0f};
    bool m_partial = false;
    bool m_hasPath = false;
    glm::vec3 m_velocity{0.0f};
    float m_speed = 3.5f;
    float m_acceleration = 50.0f;
    float m_angularSpeed = 0.0f;
    float m_stoppingDistance = 0.0f;
    bool m_autoBraking = true;
    bool m_stopped = false;
    ObstacleAvoidanceType m_avoidance = ObstacleAvoidanceType::None;
    float m_radius = 0.5f;
    float m_height = 2.0f;
};

}  // namespace fen
