/*
 * Turns a troop id into a living squad and decides when the squads are beaten. A landing registers
 * the troop first, then builds the commander and the soldiers through the same two steps, a
 * character wrapped in a member record; a failure in either step comes back as null and just
 * leaves that member out. The range searches walk the registry afresh on each call. The victory
 * check combines the registry with the wave state, and the stage end empties it so ids can land
 * again.
 */
#include "battle/waves/EnemyMilitaryManager.h"

#include <glm/geometric.hpp>

#include "battle/BattleTrace.h"
#include "battle/ai/AIProcessor.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/StageSpawnManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/runtime/Guid.h"
#include "platform/runtime/Random.h"

void EnemyMilitaryManager::Update() {
    for (auto& [id, military] : m_MilitaryInfoDic) {
        military->Update();
    }
}

// The registry keeps ownership: the pointer is borrowed and must not be held past OnStageEnd,
// which clears the entries. An unknown id gives null.
BattleMilitary_Enemy* EnemyMilitaryManager::GetMilitary(std::int64_t i64MilitaryID) const {
    const auto* held = m_MilitaryInfoDic.Find(i64MilitaryID);
    return held != nullptr ? held->get() : nullptr;
}

void EnemyMilitaryManager::CreateEnemyMilitary(std::int64_t i64MilitaryID, glm::vec3 v3SpawnPos) {
    if (m_MilitaryInfoDic.ContainsKey(i64MilitaryID)) {
        fen::Log::Error("ERROR MilitaryID Already Exist : " + std::to_string(i64MilitaryID));
        // The ship still landed, with no one: every ship has its landed line.
        BattleTrace::ShipLanded(i64MilitaryID, 0);
        return;
    }
    // Registered before the table is read, so a landing that fails further down still leaves an
    // empty military under its id, and a second landing with that id is refused.
    m_MilitaryInfoDic.Set(i64MilitaryID, std::make_unique<BattleMilitary_Enemy>(i64MilitaryID));
    BattleMilitary_Enemy* military = GetMilitary(i64MilitaryID);
    const EnemyMilitaryData* row = TableEnemyMilitaryManager::Instance().GetMilitaryData(i64MilitaryID);
    if (row == nullptr) {
        fen::Log::Error("ERROR, MilitaryData is null : " + std::to_string(i64MilitaryID));
        BattleTrace::ShipLanded(i64MilitaryID, 0);
        return;
    }
    std::unique_ptr<INGAME_ENEMY_INFO> commander = CreateInGameEnemy(military, v3SpawnPos, row->i64CommanderID, 0);
    if (!commander) {
        // No commander means no squad to follow: the troop lands empty and counts as exterminated.
        BattleTrace::ShipLanded(i64MilitaryID, 0);
        return;
    }
    // Ownership moves into the military here, so the local pointer is empty afterwards and the
    // commander is read back through the military.
    military->SetCommander(std::move(commander));
    fen::GameObject* commanderObj = military->GetCommanderBattleChar()->OBJECT();
    // Soldiers are placed from where the commander really stands, which need not be the requested
    // point once its character has been set up.
    const glm::vec3 at = commanderObj != nullptr ? commanderObj->GetTransform().Position() : v3SpawnPos;
    for (std::size_t i = 0; i < row->i64ArrSolID.size(); ++i) {
        const std::int64_t i64Kind = row->i64ArrSolID[i];
        // A kind of zero or less is an empty spot. The index is not closed up over it: kinds 101,
        // 0, 102 give position indices 0 and 2.
        if (i64Kind <= 0) {
            continue;
        }
        if (std::unique_ptr<INGAME_ENEMY_INFO> sol = CreateInGameEnemy(military, at, i64Kind, static_cast<int>(i))) {
            military->AddNewSol(std::move(sol));
        }
    }
    // Counted from the military's own list, so soldiers that could not be built are not reported
    // as landed.
    BattleTrace::ShipLanded(i64MilitaryID, static_cast<int>(military->GetMilitaryObjList().size()));
}

std::unique_ptr<INGAME_ENEMY_INFO> EnemyMilitaryManager::CreateInGameEnemy(BattleMilitary_Enemy* military,
                                                                           glm::vec3 v3SpawnPos, std::int64_t i64Kind,
                                                                           int i32PosIdx) {
    // The character comes first because it is the part that can fail; no record exists until there
    // is a body to put in it. The military must not be null, since its id is read below.
    std::unique_ptr<BattleCharUser> battleChar = CreateBattleChar(military, v3SpawnPos, i64Kind);
    if (!battleChar) {
        return nullptr;
    }
    auto info = std::make_unique<INGAME_ENEMY_INFO>();
    // The id names the member; nothing orders or decides by it, so it need not come from the game's seeded draws.
    info->SOLDIER_UNIQUE_ID = fen::NewGuidText();
    info->SetMILITARY_ID(military->MILITARY_ID());
    info->SetMILITARY_POS_IDX(i32PosIdx);
    info->SetSOL_KIND(i64Kind);
    info->SetSOLDIER(std::move(battleChar));
    return info;
}

std::unique_ptr<BattleCharUser> EnemyMilitaryManager::CreateBattleChar(BattleMilitary_Enemy* military,
                                                                       glm::vec3 v3SpawnPos, std::int64_t i64Kind) {
    const TableSoldierEnemyData* row = TableSoldierEnemyManager::Instance().GetSoldierData(i64Kind);
    if (row == nullptr) {
        // A kind the table lacks is left out like an empty spot rather than fielding a unit without numbers.
        fen::Log::Error("ERROR, CreateBattleChar() SoldierEnemyData is null : " + std::to_string(i64Kind));
        return nullptr;
    }
    auto battleChar = std::make_unique<BattleCharUser>();
    // The landing takes the copy the stage preload pooled under this path when there is one.
    const std::string path = BASE_ENEMY_SOLDIER_PATH + row->strPrefabPath.str();
    battleChar->InitChar(military, path, v3SpawnPos, row->fMoveSpeed, glm::vec4(1.0f));
    fen::GameObject* obj = battleChar->OBJECT();
    if (obj == nullptr) {
        // A member without a body could never die, and its troop would hold the victory back for ever.
        fen::Log::Error("ERROR, CreateBattleChar() Prefab is null : " + path);
        return nullptr;
    }
    obj->SetLayer(fen::Layers::NameToLayer(DefineManager::Instance().LAYER_ENEMY));
    AIProcessor& processor = obj->AddComponent<AIProcessor>();
    // The processor keeps working with the character by raw pointer. Handing the unique_ptr on to
    // the record moves only the ownership, so the address stays the same.
    processor.Init(battleChar.get(), i64Kind);
    // Has to follow Init: the attack speed is read from the processor's info, while the move
    // animation speed comes straight from the table row.
    battleChar->GetCharInitProcessor()->RefreshAniSpeed(processor.ENEMY_INFO()->ATTACK_SPEED, row->fMoveAniSpeed);
    return battleChar;
}

std::vector<fen::GameObject*> EnemyMilitaryManager::GetEnemyListWithInRange(glm::vec3 v3AttackerPos,
                                                                            float fRange) const {
    std::vector<fen::GameObject*> out;
    for (const auto& [id, military] : m_MilitaryInfoDic) {
        for (BattleCharUser* member : military->GetMilitaryObjList()) {
            fen::GameObject* obj = member != nullptr ? member->OBJECT() : nullptr;
            // The null test must stay first, as it also covers a null member before its animation
            // is read. Members playing DIE are skipped although their object still exists.
            if (obj == nullptr || member->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE) {
                continue;
            }
            if (glm::distance(obj->GetTransform().Position(), v3AttackerPos) <= fRange) {
                out.push_back(obj);
            }
        }
    }
    return out;
}

fen::GameObject* EnemyMilitaryManager::GetEnemyRandomWithInRange(glm::vec3 v3AttackerPos, float fRange) const {
    if (m_MilitaryInfoDic.Empty()) {
        return nullptr;
    }
    const std::vector<fen::GameObject*> list = GetEnemyListWithInRange(v3AttackerPos, fRange);
    if (list.empty()) {
        return nullptr;
    }
    // The list is known to be non-empty here, and the draw has to stay below its size to be a
    // valid index.
    return list[static_cast<std::size_t>(fen::Random::Default().Range(0, static_cast<int>(list.size())))];
}

fen::GameObject* EnemyMilitaryManager::GetEnemyNearWithInRange(glm::vec3 v3AttackerPos, float fRange) const {
    if (m_MilitaryInfoDic.Empty()) {
        return nullptr;
    }
    fen::GameObject* nearest = nullptr;
    float fBest = 0.0f;
    for (fen::GameObject* obj : GetEnemyListWithInRange(v3AttackerPos, fRange)) {
        const float fDist = glm::distance(obj->GetTransform().Position(), v3AttackerPos);
        // The first candidate is taken whatever its distance, so the starting 0 in fBest is never
        // compared. Distances 4, 2, 2 end on the third unit because an equal distance replaces the
        // earlier one.
        if (nearest == nullptr || fDist <= fBest) {
            nearest = obj;
            fBest = fDist;
        }
    }
    return nearest;
}

void EnemyMilitaryManager::CheckStageEnd() {
    // After a defeat in the same frame a kill must not book a victory as well.
    if (BattleUtilManager::Instance().STAGE_STATE() != STAGE_STATE::STAGE_ING) {
        return;
    }
    // Killing the squads landed so far is not enough while ships are still to come. Once the wave
    // has ended, an empty registry passes the loop below and counts as victory.
    if (!StageSpawnManager::Instance().IsWaveEnd()) {
        return;
    }
    for (const auto& [id, military] : m_MilitaryInfoDic) {
        if (!military->IsExterminate()) {
            return;
        }
    }
    BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::VICTORY);
}

void EnemyMilitaryManager::OnStageEnd() {
    // Each military tears down its scene objects while it still exists; clearing first would
    // destroy the militaries before they could do so.
    for (auto& [id, military] : m_MilitaryInfoDic) {
        military->OnStageEnd();
    }
    m_MilitaryInfoDic.Clear();
}
