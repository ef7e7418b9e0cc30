/*
 * Keeps an agent standing on the navigation mesh and walks it toward a goal. A destination becomes
 * a polygon route held in a Detour corridor, and each Advance reads the next corners from it,
 * changes the velocity, moves the corridor and copies its position to the transform. The mesh
 * generation the agent was snapped for marks whether its polygon references still apply; 0 means
 * off the mesh. Code that reaches for the active mesh relies on EnsureOnMesh or a like check
 * having passed first.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/CorridorAnswers.h"
#include "platform/navigation/NavigationSystem.h"

namespace fen {
namespace {

// Both the polygons the corridor has room for and the size of the array Search fills, so a found
// route fits when it is handed over.
constexpr int kMaxCorridor = 256;
constexpr int kMaxCorners = CorridorAnswers::kMaxCorners;
constexpr int kNearCorners = 4;
constexpr float kOutsideSlide = 2.0f;  // an outside move farther than this snaps instead of sliding
constexpr float kSamePlace = 1e-4f;    // a transform read back within this is the agent's own placement
constexpr float kSameTarget = 1e-3f;   // a re-aimed corridor ending within this of the goal followed it
constexpr float kReAimReach = 2.0f;    // a goal moved farther than this gets a new search (a far slide bends badly)

glm::vec3 ToVec(const float* v) {
    return {v[0], v[1], v[2]};
}

// The finite test has to come first: std::max(NaN, 0) gives back the NaN. So -3, NaN and infinity
// all become 0.
float Sane(float value) {
    return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f;
}

}  // namespace

NavMeshAgent::NavMeshAgent()
    : m_corridor(std::make_unique<dtPathCorridor>()), m_answers(std::make_unique<CorridorAnswers>()) {
    // Until the first snap the corridor holds no polygon, so its first and last polygon read as 0,
    // which NearestPoly takes as no hint.
    m_corridor->init(kMaxCorridor);
}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::SetSpeed(float speed) {
    m_speed = Sane(speed);
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    m_acceleration = Sane(acceleration);
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    m_stoppingDistance = Sane(distance);
}

// The path is kept, so clearing the flag resumes the same walk, accelerating from a standstill.
void NavMeshAgent::SetIsStopped(bool stopped) {
    m_stopped = stopped;
    if (stopped) {
        m_velocity = glm::vec3(0.0f);
    }
}

bool NavMeshAgent::IsOnNavMesh() const {
    return m_system != nullptr && m_generation != 0 && m_generation == m_system->m_generation &&
           m_system->ActiveMesh() != nullptr;
}

// With a path this is the goal as found on the mesh, not the raw point asked for; without one, the
// spot the agent was last placed on.
glm::vec3 NavMeshAgent::Destination() const {
    return m_hasPath ? m_destination : m_placed;
}

// When the system's generation has moved on, the corridor's polygons belong to another mesh, so
// the agent is snapped anew from its transform and loses its path. After a true result the active
// mesh is not null.
bool NavMeshAgent::EnsureOnMesh() {
    if (m_system == nullptr || m_system->ActiveMesh() == nullptr) {
        m_generation = 0;
        m_hasPath = false;
        return false;
    }
    if (m_generation == m_system->m_generation) {
        return true;
    }
    return SnapTo(GetTransform().Position());
}

// Success leaves a corridor of one polygon, no path and no velocity. When no mesh lies in the box,
// the agent is marked off the mesh, but its transform stays where it was.
bool NavMeshAgent::SnapTo(glm::vec3 position) {
    NavMesh* mesh = m_system != nullptr ? m_system->ActiveMesh() : nullptr;
    if (mesh == nullptr) {
        return false;
    }
    const glm::vec3 half = m_system->HalfExtents();
    dtPolyRef ref = 0;
    glm::vec3 nearest{0.0f};
    ref = mesh->NearestPoly(position, half, nearest, m_corridor->getFirstPoly());
    if (ref == 0) {
        m_generation = 0;
        m_hasPath = false;
        return false;
    }
    m_corridor->reset(ref, &nearest.x);
    // Goes up with every change to the corridor, since RemainingDistance gives its kept sum again
    // while this number stands still.
    ++m_corridorChanges;
    m_generation = m_system->m_generation;
    m_hasPath = false;
    m_partial = false;
    m_velocity = glm::vec3(0.0f);
    Place(nearest);
    return true;
}

// Remembers what was written, so TakeOutsideMove can tell the agent's own placement from a move
// made by other code. Writing the transform around this method would look like such a move.
void NavMeshAgent::Place(glm::vec3 position) {
    GetTransform().SetPosition(position);
    m_placed = position;
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
    if (!IsActiveAndEnabled() || !EnsureOnMesh()) {
        Log::Platform(LogLevel::Warning, "A destination was set for an agent not on a navigation mesh: " + Name());
        return false;
    }
    NavMesh& mesh = *m_system->ActiveMesh();
    const glm::vec3 half = m_system->HalfExtents();
    dtPolyRef goalRef = 0;
    glm::vec3 goal{0.0f};
    // One test covers all three: a NaN or infinity in any coordinate spoils the sum, and even
    // infinity plus minus infinity is NaN.
    if (!std::isfinite(target.x + target.y + target.z)) {
        return false;
    }
    // A goal that moved a little is most likely still over the polygon the last one was found on.
    goalRef = mesh.NearestPoly(target, half, goal, m_corridor->getLastPoly());
    if (goalRef == 0) {
        return false;
    }
    // A goal that moved a little along the surface re-aims the corridor; a new search only when it cannot follow.
    if (m_hasPath && !m_partial && glm::distance(goal, m_destination) <= kReAimReach) {
        // Counted before the call because the corridor's end may shift even when the checks below
        // fail and a search follows.
        ++m_corridorChanges;
        // Success of the call alone is not enough: the end slides along the surface and may stop
        // at an edge. If the goal moved 1.5 around a wall and the end halted 0.4 short, the
        // distance test fails and Search finds the way around.
        if (m_corridor->moveTargetPosition(&goal.x, &mesh.Query(), &mesh.Filter()) &&
            m_corridor->getLastPoly() == goalRef &&
            glm::distance(ToVec(m_corridor->getTarget()), goal) <= kSameTarget) {
            m_destination = goal;
            return true;
        }
    }
    return Search(goal);
}

// Starts from the corridor's first polygon and position, so the agent must already be on the
// current mesh. A false result leaves the corridor and any earlier path as they were.
bool NavMeshAgent::Search(glm::vec3 goal) {
    NavMesh& mesh = *m_system->ActiveMesh();
    ++m_system->m_searches;
    const glm::vec3 half = m_system->HalfExtents();
    dtPolyRef goalRef = 0;
    glm::vec3 end{0.0f};
    goalRef = mesh.NearestPoly(goal, half, end, m_corridor->getLastPoly());
    if (goalRef == 0) {
        return false;
    }
    dtPolyRef path[kMaxCorridor];
    int count = 0;
    // The status is not read; count and the last polygon tell the outcome. An unreachable goal
    // still gives a route toward it, and one longer than kMaxCorridor is cut, so both end in
    // another polygon than goalRef and count as partial.
    mesh.Query().findPath(m_corridor->getFirstPoly(), goalRef, m_corridor->getPos(), &end.x, &mesh.Filter(), path,
                          &count, kMaxCorridor);
    if (count == 0) {
        return false;
    }
    m_partial = path[count - 1] != goalRef;
    if (m_partial) {
        // The walk ends at the reachable point nearest the goal.
        mesh.Query().closestPointOnPoly(path[count - 1], &goal.x, &end.x, nullptr);
    }
    // Replaces the polygons and the target but not the position, which fits because the route
    // begins in the polygon the agent stands on.
    m_corridor->setCorridor(&end.x, path, count);
    ++m_corridorChanges;
    m_destination = end;
    m_hasPath = true;
    return true;
}

// Drops the path even when it succeeds, and works on a disabled agent too.
bool NavMeshAgent::Warp(glm::vec3 position) {
    if (m_system == nullptr || m_system->ActiveMesh() == nullptr) {
        return false;
    }
    return SnapTo(position);
}

// Shrinks the corridor to the polygon under the agent without moving it. At generation 0 there is
// no valid place to shrink to, so only the path state is cleared.
void NavMeshAgent::ResetPath() {
    if (m_generation != 0) {
        m_corridor->reset(m_corridor->getFirstPoly(), m_corridor->getPos());
        ++m_corridorChanges;
    }
    m_hasPath = false;
    m_partial = false;
    m_velocity = glm::vec3(0.0f);
}

void NavMeshAgent::Move(glm::vec3 offset) {
    if (!IsActiveAndEnabled() || !EnsureOnMesh()) {
        return;
    }
    // Must come before the offset: the corridor would otherwise start from its old position, and
    // Place would overwrite the outside move.
    TakeOutsideMove();
    MoveCorridor(ToVec(m_corridor->getPos()) + offset);
    Place(ToVec(m_corridor->getPos()));
}

// The corridor may stop short of the point at a mesh edge, so callers place the agent at the
// position read back from it, not at the one asked for.
void NavMeshAgent::MoveCorridor(glm::vec3 to) {
    NavMesh& mesh = *m_system->ActiveMesh();
    ++m_corridorChanges;
    m_answers->MovePosition(*m_corridor, m_generation, &to.x, mesh.Query(), mesh.Filter());
}

// The buffers must hold most * 3 floats and most flags.
int NavMeshAgent::Corners(int most, float* corners, unsigned char* flags) const {
    NavMesh& mesh = *m_system->ActiveMesh();
    return m_answers->Corners(*m_corridor, m_generation, mesh.Query(), mesh.Filter(), most, corners, flags);
}

// Compares the transform with the last placement. A shift of 1.5 slides the corridor along and
// keeps the path; one of 5 snaps to the mesh there and searches again for the old goal.
void NavMeshAgent::TakeOutsideMove() {
    const glm::vec3 now = GetTransform().Position();
    if (glm::distance(now, m_placed) <= kSamePlace) {
        return;
    }
    if (glm::distance(now, m_placed) <= kOutsideSlide) {
        MoveCorridor(now);
        Place(ToVec(m_corridor->getPos()));
        return;
    }
    // Both are copied first because SnapTo clears m_hasPath, and the goal must outlive the snap.
    const bool hadPath = m_hasPath;
    const glm::vec3 goal = m_destination;
    if (SnapTo(now) && hadPath) {
        Search(goal);
    }
}

// Measured along the corners from the corridor's position, with the stopping distance not taken
// off. At most kMaxCorners corners are summed, so a walk with more reads shorter than it is.
float NavMeshAgent::RemainingDistance() const {
    if (!m_hasPath || !IsOnNavMesh()) {
        return 0.0f;
    }
    if (m_remainingOf == m_corridorChanges && m_remainingMesh == m_generation) {
        return m_remaining;
    }
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    const int count = Corners(kMaxCorners, corners, flags);
    float total = 0.0f;
    glm::vec3 from = ToVec(m_corridor->getPos());
    for (int i = 0; i < count; ++i) {
        glm::vec3 corner = ToVec(&corners[i * 3]);
        total += glm::distance(from, corner);
        from = corner;
    }
    m_remainingOf = m_corridorChanges;
    m_remainingMesh = m_generation;
    m_remaining = total;
    return total;
}

// Puts the agent exactly on the corridor's target and ends the path. After a partial route that is
// the reachable point, not the goal first asked for.
void NavMeshAgent::Arrive() {
    NavMesh& mesh = *m_system->ActiveMesh();
    const glm::vec3 end = ToVec(m_corridor->getTarget());
    m_corridor->reset(m_corridor->getLastPoly(), &end.x);
    ++m_corridorChanges;
    (void)mesh;
    Place(end);
    m_hasPath = false;
    m_partial = false;
    m_velocity = glm::vec3(0.0f);
}

void NavMeshAgent::Advance(float seconds) {
    if (!EnsureOnMesh()) {
        return;
    }
    // Done before the path test, so an idle or stopped agent that other code moved is also brought
    // back to the mesh.
    TakeOutsideMove();
    // Written as a negated comparison so that a NaN time also ends here.
    if (!m_hasPath || m_stopped || !(seconds > 0.0f)) {
        m_velocity = glm::vec3(0.0f);
        return;
    }
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    const glm::vec3 pos = ToVec(m_corridor->getPos());
    auto cornersAndLength = [&](int most, float& length) {
        const int found = Corners(most, corners, flags);
        length = 0.0f;
        glm::vec3 from = pos;
        for (int i = 0; i < found; ++i) {
            glm::vec3 corner = ToVec(&corners[i * 3]);
            length += glm::distance(from, corner);
            from = corner;
        }
        return found;
    };
    // The first few corners usually decide the step; the whole walk is read only when its end may be near, where
    // the stopping distance, braking and arrival need the exact length. Fewer corners than asked for do not mean
    // the end is in them: the corridor drops a first corner the agent already stands on.
    float remaining = 0.0f;
    int count = cornersAndLength(kNearCorners, remaining);
    const bool endSeen = count > 0 && (flags[count - 1] & DT_STRAIGHTPATH_END) != 0;
    // Stopping distance, one full step, the braking length v²/2a and a margin of 1. With speed 4,
    // acceleration 8, no stopping distance and 0.05 seconds: 0.2 + 1 + 1 = 2.2. If the near
    // corners already add up to more, a length cut short cannot trigger braking, stopping or
    // arrival.
    const float farEnough = m_stoppingDistance + m_speed * seconds +
                            (m_acceleration > 0.0f ? m_speed * m_speed / (2.0f * m_acceleration) : 0.0f) + 1.0f;
    if (count > 0 && !endSeen && remaining <= farEnough) {
        count = cornersAndLength(kMaxCorners, remaining);
    }
    const float toStop = remaining - m_stoppingDistance;
    if (count == 0 || remaining <= kSamePlace) {
        Arrive();
        return;
    }
    if (m_stoppingDistance > 0.0f && toStop <= 0.0f) {
        m_velocity = glm::vec3(0.0f);  // within the stopping distance: stands, the path kept
        return;
    }

    // Accelerate toward the next corner at the speed (lower near the end when braking), then hold to the speed.
    glm::vec3 toCorner = ToVec(&corners[0]) - pos;
    float cornerDistance = glm::length(toCorner);
    glm::vec3 direction = cornerDistance > 0.0f ? toCorner / cornerDistance : glm::vec3(0.0f);
    float desiredSpeed = m_speed;
    if (m_autoBraking && m_acceleration > 0.0f) {
        // The speed that this acceleration brings to zero over the distance left: at acceleration
        // 8, 1 unit allows 4 and 0.25 allows 2. The returns above leave toStop positive, so the
        // root is defined.
        desiredSpeed = std::min(desiredSpeed, std::sqrt(2.0f * m_acceleration * toStop));
    }
    glm::vec3 change = direction * desiredSpeed - m_velocity;
    // Acceleration 8 over 0.05 seconds allows a change of 0.4, so reaching speed 4 from rest takes
    // ten steps. At acceleration 0 the velocity cannot change, and a standing agent stays put.
    const float maxChange = m_acceleration * seconds;
    if (glm::length(change) > maxChange) {
        change *= maxChange / glm::length(change);
    }
    m_velocity += change;
    // Also makes a lowered speed take hold at once, without waiting for the acceleration limit.
    if (glm::length(m_velocity) > m_speed) {
        m_velocity = m_speed > 0.0f ? m_velocity * (m_speed / glm::length(m_velocity)) : glm::vec3(0.0f);
    }
    // Only the size of the velocity sets the step; its direction comes from the corners, so a
    // velocity still turning does not carry the agent off the route.
    float step = glm::length(m_velocity) * seconds;
    if (step <= 0.0f) {
        return;
    }
    if (step >= toStop) {
        if (m_stoppingDistance <= 0.0f) {
            Arrive();
            return;
        }
        // Just inside the stopping distance, so the distance left never reads above it after rounding.
        step = std::min(toStop + kSamePlace, remaining);
    }
    // Walk the step along the corners so a turn costs no distance and the end is never passed.
    glm::vec3 at = pos;
    float left = step;
    // A step of 0.5 over legs of 0.3 and 0.4 reaches the first corner, then goes 0.2, halfway,
    // along the second. The division is sound because left is above 0 and leg is at least as long.
    for (int i = 0; i < count && left > 0.0f; ++i) {
        glm::vec3 corner = ToVec(&corners[i * 3]);
        const float leg = glm::distance(at, corner);
        if (leg >= left) {
            at += (corner - at) * (left / leg);
            left = 0.0f;
        } else {
            at = corner;
            left -= leg;
        }
    }
    MoveCorridor(at);
    Place(ToVec(m_corridor->getPos()));
    if (m_stoppingDistance > 0.0f && step >= toStop) {
        m_velocity = glm::vec3(0.0f);
    }
}

// Without the module m_system stays null, which EnsureOnMesh, IsOnNavMesh and Warp treat as having
// no mesh.
void NavMeshAgent::Awake() {
    m_system = NavigationSystem::Find(GetEngine());
    if (m_system == nullptr) {
        Log::Platform(LogLevel::Error, "A navigation agent woke without the navigation module: " + Name());
        return;
    }
    m_system->Track(*this);
}

void NavMeshAgent::OnEnable() {
    if (m_place != 0) {
        m_system->SetOn(*this, true);
    }
    // Enabling snaps onto the mesh from where the object stands.
    m_generation = 0;
    EnsureOnMesh();
}

void NavMeshAgent::OnDisable() {
    if (m_place != 0) {
        m_system->SetOn(*this, false);
    }
    // Has to run before the generation is cleared, as it shrinks the corridor only while that is
    // not 0.
    ResetPath();
    m_generation = 0;
}

void NavMeshAgent::OnDestroy() {
    // Its OnDisable came first when it was on; this holds the walk to live agents whatever happened.
    if (m_place != 0) {
        m_system->SetOn(*this, false);
    }
}

// A missing or null field keeps its present value. A wrong type throws, and the fields read before
// it have by then already been changed.
void NavMeshAgent::ReadFields(const nlohmann::json& fields) {
    auto number = [&](const char* name, float& target) {
        auto it = fields.find(name);
        if (it == fields.end() || it->is_null()) {
            return;
        }
        if (!it->is_number()) {
            throw std::runtime_error(std::string("\"") + name + "\" is not a number");
        }
        target = Sane(it->get<float>());
    };
    number("speed", m_speed);
    number("acceleration", m_acceleration);
    number("angularSpeed", m_angularSpeed);
    number("stoppingDistance", m_stoppingDistance);
    number("radius", m_radius);
    number("height", m_height);
    if (auto it = fields.find("autoBraking"); it != fields.end() && !it->is_null()) {
        if (!it->is_boolean()) {
            throw std::runtime_error("\"autoBraking\" is not true or false");
        }
        m_autoBraking = it->get<bool>();
    }
    if (auto it = fields.find("obstacleAvoidanceType"); it != fields.end() && !it->is_null()) {
        // The integer test runs first, so get<int> never sees a string or a fraction; even 2.0 is
        // refused. The range test must precede the cast to the enum.
        if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 4) {
            throw std::runtime_error("\"obstacleAvoidanceType\" is not 0 to 4");
        }
        m_avoidance = static_cast<ObstacleAvoidanceType>(it->get<int>());
    }
}

}  // namespace fen
