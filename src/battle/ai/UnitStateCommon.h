#pragma once
// Small steps both sides' state machines share: facing a target, re-aiming a walk, the back step's point and the
// block draw.

#include <cstdint>

#include <glm/vec3.hpp>

class BattleCharUser;
namespace fen {
class GameObject;
}  // namespace fen

namespace unitstate {

// Turns the character towards the target on the ground; nothing without either.
void FaceTarget(BattleCharUser* battleChar, const fen::GameObject* target);
// Sets the agent's destination directly, so a walk follows a moving point; nothing without an enabled agent.
void SetAgentDestination(BattleCharUser* battleChar, glm::vec3 v3Destination);

// The start of a swing whose row walks on to its target: a walk at where the target stands, the run animation off.
void StartLunge(BattleCharUser* battleChar, const fen::GameObject& target);
// The lunge of a swing: walks on toward the target, but stands once within half its reach. Without avoidance the two
// bodies would otherwise come to share one point, where the blade passes outside the target's box in every window.
void LungeToward(BattleCharUser* battleChar, const fen::GameObject* target, float fAttackRange);
// One unit of length along dir from the position, or the position itself when that would step between tiles
// whose heights differ by more than 0.1.
glm::vec3 BackStepPoint(glm::vec3 v3Pos, glm::vec3 v3MoveDir);
// A draw in [0, 100] below the rate.
bool DrawBlock(float fBlockRate);
// Hit points after a hit; never wraps.
std::int64_t SubtractHP(std::int64_t i64HP, std::int64_t i64Damage);
// The object's position; zero without one.
glm::vec3 PositionOf(const fen::GameObject* obj);

}  // namespace unitstate
