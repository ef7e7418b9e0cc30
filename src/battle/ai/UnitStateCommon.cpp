/*
 * Gives the states of both sides their movement helpers and the arithmetic of a hit, and keeps no
 * data of its own between calls. For a lunge, StartLunge sets the walk up through the move
 * processor, and LungeToward then either stops it or re-aims it through SetAgentDestination.
 * Distances and facing are taken on the ground, from x and z; height matters only in
 * BackStepPoint.
 */
#include "battle/ai/UnitStateCommon.h"

#include <cmath>
#include <limits>

#include <glm/vec2.hpp>

#include "battle/map/MapManager.h"
#include "battle/map/TileBase.h"
#include "battle/units/BattleCharUser.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/runtime/Random.h"

namespace unitstate {

namespace {

// A tile edge higher than this is a cliff a back step must not go over.
constexpr float kBackStepHeightStep = 0.1f;
constexpr float kBackStepDistance = 1.0f;

}  // namespace

void FaceTarget(BattleCharUser* battleChar, const fen::GameObject* target) {
    if (battleChar == nullptr || battleChar->OBJECT() == nullptr || target == nullptr) {
        return;
    }
    const glm::vec3 d = target->GetTransform().Position() - battleChar->OBJECT()->GetTransform().Position();
    // Height is dropped: from (1, 0, 1) to a target at (3, 2, 5) the direction is (2, 4).
    battleChar->RotateObj(glm::vec2(d.x, d.z), 0.0f);
}

void SetAgentDestination(BattleCharUser* battleChar, glm::vec3 v3Destination) {
    if (battleChar == nullptr) {
        return;
    }
    fen::NavMeshAgent* agent = battleChar->GetCharMoveProcessor()->NAV_MESH_AGENT();
    if (agent != nullptr && agent->IsActiveAndEnabled()) {
        agent->SetDestination(v3Destination);
    }
}

void StartLunge(BattleCharUser* battleChar, const fen::GameObject& target) {
    const glm::vec3 targetPos = target.GetTransform().Position();
    // Unlike the other helpers, this one tests nothing for null here: the caller must pass a
    // character.
    battleChar->GetCharMoveProcessor()->OnMoveTarget(targetPos, targetPos, true, false);
    if (fen::Animator* animator = battleChar->GetAniProcessor()->GetAnimator()) {
        // Comes after OnMoveTarget, so a run flag set during that call does not last.
        animator->SetBool("IsRun", false);
    }
}

void LungeToward(BattleCharUser* battleChar, const fen::GameObject* target, float fAttackRange) {
    if (battleChar == nullptr || battleChar->OBJECT() == nullptr || target == nullptr) {
        return;
    }
    const glm::vec3 to = target->GetTransform().Position();
    const glm::vec3 from = battleChar->OBJECT()->GetTransform().Position();
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float half = 0.5f * fAttackRange;
    // Compares squares to spare a root. With a range of 3 the limit is 2.25: an offset of (1, 1)
    // gives 2 and stops, (2, 0) gives 4 and walks on.
    if (dx * dx + dz * dz <= half * half) {
        battleChar->GetCharMoveProcessor()->Stop();
        return;
    }
    SetAgentDestination(battleChar, to);
}

glm::vec3 BackStepPoint(glm::vec3 v3Pos, glm::vec3 v3MoveDir) {
    // The direction is not normalized here, so the step is one unit long only if the caller's
    // direction is.
    const glm::vec3 point = v3Pos + v3MoveDir * kBackStepDistance;
    const MapManager& map = MapManager::Instance();
    const TileBase* toTile = map.GetRecentTileByXZ(point);
    const TileBase* fromTile = map.GetRecentTileByXZ(v3Pos);
    // A rise and a drop count alike. Where either tile is missing there is no height to compare,
    // and the step is allowed.
    if (toTile != nullptr && fromTile != nullptr &&
        std::abs(toTile->GetTransform().Position().y - fromTile->GetTransform().Position().y) > kBackStepHeightStep) {
        return v3Pos;
    }
    return point;
}

bool DrawBlock(float fBlockRate) {
    // A rate of 0 or less never blocks, and one above 100 always does.
    return fen::Random::Default().Range(0.0f, 100.0f) < fBlockRate;
}

std::int64_t SubtractHP(std::int64_t i64HP, std::int64_t i64Damage) {
    // The limit is moved by the damage instead of subtracting first, since signed overflow is
    // undefined. With hit points at the minimum plus 5 and damage 10, the test holds and the
    // minimum is returned.
    if (i64Damage > 0 && i64HP < std::numeric_limits<std::int64_t>::min() + i64Damage) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // Negative damage adds hit points, so the upper end needs the same guard.
    if (i64Damage < 0 && i64HP > std::numeric_limits<std::int64_t>::max() + i64Damage) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return i64HP - i64Damage;
}

glm::vec3 PositionOf(const fen::GameObject* obj) {
    // Zero is also a real place on the map, so a caller that must tell the two apart has to test
    // the object itself.
    return obj != nullptr ? obj->GetTransform().Position() : glm::vec3(0.0f);
}

}  // namespace unitstate
