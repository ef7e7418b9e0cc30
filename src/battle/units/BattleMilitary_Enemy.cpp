/*
 * Keeps the records of one enemy squad and decides when their scene objects go. The commander is
 * held in m_Commander, the soldiers in m_MilitarySolDic by unique id, and the dead in
 * m_EnemyDieDic by record pointer. OnDie moves a record from the living to the dead and stamps it,
 * and Update destroys it once its time is up. A record has one owner at a time, so each step moves
 * the unique_ptr on. OnStageEnd empties all three places at once.
 */
#include "battle/units/BattleMilitary_Enemy.h"

#include <algorithm>

#include "battle/ai/AIProcessor.h"
#include "battle/units/MilitaryFormation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/runtime/Random.h"

namespace {

fen::GameObject* ObjectOf(BattleCharUser* battleChar) {
    return battleChar != nullptr ? battleChar->OBJECT() : nullptr;
}

void DestroyCharObject(INGAME_ENEMY_INFO* info) {
    if (info != nullptr && info->SOLDIER() != nullptr) {
        info->SOLDIER()->DestroyObj();
    }
}

}  // namespace

BattleMilitary_Enemy::BattleMilitary_Enemy(std::int64_t i64MilitaryID) : BattleMilitaryRoster(i64MilitaryID) {}

BattleMilitary_Enemy::~BattleMilitary_Enemy() = default;

void BattleMilitary_Enemy::SetCommander(std::unique_ptr<INGAME_ENEMY_INFO> enemyInfo) {
    m_Commander = std::move(enemyInfo);
}

void BattleMilitary_Enemy::Update() {
    UpdateMembers();
    // Both times are the 32-bit floats the death was stamped with, so the difference is taken in float.
    const float now = fen::Time::RealtimeSinceStartup();
    // Expired keys are gathered first, since removing entries inside the loop would change the
    // dictionary being walked. A death stamped at 10.0 is kept at 13.9 and goes at 14.0.
    std::vector<INGAME_ENEMY_INFO*> expired;
    for (auto& [info, corpse] : m_EnemyDieDic) {
        if (now - corpse.fDieTime >= CorpseSeconds) {
            expired.push_back(info);
        }
    }
    for (INGAME_ENEMY_INFO* info : expired) {
        Corpse* corpse = m_EnemyDieDic.Find(info);
        // The record is moved out before Remove drops its entry; otherwise it would be freed
        // before DestroyCharObject reads the character from it.
        std::unique_ptr<INGAME_ENEMY_INFO> record = std::move(corpse->info);
        m_EnemyDieDic.Remove(info);
        DestroyCharObject(record.get());
    }
}

void BattleMilitary_Enemy::AddNewSol(std::unique_ptr<INGAME_ENEMY_INFO> sol) {
    if (!sol) {
        return;
    }
    // The count is taken before the insertion. A refused record is freed on return, because sol
    // still owns it.
    if (MilitaryRoster::RefuseWhenFull(m_MilitarySolDic.Count(), sol->SOLDIER())) {
        return;
    }
    // The id is read through this pointer, not through sol, which may already be moved from when
    // the arguments of Set are evaluated.
    INGAME_ENEMY_INFO* info = sol.get();
    m_MilitarySolDic.Set(info->SOLDIER_UNIQUE_ID, std::move(sol));
    if (info->SOLDIER() != nullptr) {
        info->SOLDIER()->UpdateObjectPosition(GetTargetTileSolPos(CommanderPosition(), info->MILITARY_POS_IDX()));
    }
}

std::unique_ptr<INGAME_ENEMY_INFO> BattleMilitary_Enemy::RemoveSol(const INGAME_SOL_INFO& sol) {
    return TakeSol(sol.SOLDIER_UNIQUE_ID);
}

std::vector<INGAME_ENEMY_INFO*> BattleMilitary_Enemy::GetMilitarySolListByIndex() const {
    std::vector<INGAME_ENEMY_INFO*> out;
    for (const auto& [id, sol] : m_MilitarySolDic) {
        out.push_back(sol.get());
    }
    // Soldiers with equal spot indexes keep their dictionary order.
    std::stable_sort(out.begin(), out.end(), [](const INGAME_ENEMY_INFO* a, const INGAME_ENEMY_INFO* b) {
        return a->MILITARY_POS_IDX() < b->MILITARY_POS_IDX();
    });
    return out;
}

glm::vec3 BattleMilitary_Enemy::GetTargetTileSolPos(glm::vec3 v3TilePos, int iSoldIndex) const {
    return v3TilePos + MilitaryFormation::SpotOffset(iSoldIndex);
}

glm::vec3 BattleMilitary_Enemy::GetTargetSolPosByCommander(glm::vec3 v3CommanderPos, int iSolIndex) {
    return MilitaryRoster::FollowSpot(v3CommanderPos, GetTargetTileSolPos(v3CommanderPos, iSolIndex));
}

glm::vec3 BattleMilitary_Enemy::GetFollowCommadnerMilitaryPos(BattleCharUser* battleChar) {
    const glm::vec3 at = CommanderPosition();
    const INGAME_ENEMY_INFO* sol = GetSolInfo(battleChar);
    // A character without a soldier record gets the commander's own position.
    return sol != nullptr ? GetTargetSolPosByCommander(at, sol->MILITARY_POS_IDX()) : at;
}

void BattleMilitary_Enemy::OnSoldierFollowCommander() {
    // The commander is held apart from this dictionary, so the order reaches the soldiers alone.
    for (auto& [id, sol] : m_MilitarySolDic) {
        if (fen::GameObject* obj = ObjectOf(sol->SOLDIER())) {
            if (AIProcessor* processor = obj->GetComponent<AIProcessor>()) {
                processor->ChangeState(ENEMY_STATE::MOVE, true);
            }
        }
    }
}

float BattleMilitary_Enemy::GetSpeed(BattleCharUser* battleChar) {
    return SquadSpeed<EnemySide>(battleChar);
}

void BattleMilitary_Enemy::AddCorpse(std::unique_ptr<INGAME_ENEMY_INFO> info) {
    // Moving the unique_ptr does not move the record, so its address stays a valid key for as long
    // as the corpse entry owns it.
    INGAME_ENEMY_INFO* key = info.get();
    m_EnemyDieDic.Set(key, Corpse{std::move(info), fen::Time::RealtimeSinceStartup()});
}

void BattleMilitary_Enemy::OnDie(BattleCharUser* battleChar) {
    if (battleChar == nullptr) {
        return;
    }
    if (!IsCommander(battleChar)) {
        INGAME_ENEMY_INFO* sol = GetSolInfo(battleChar);
        if (sol == nullptr) {
            return;
        }
        AddCorpse(TakeSol(sol->SOLDIER_UNIQUE_ID));
        return;
    }
    fen::Log::Information("Change Enemy Commander");
    // The move leaves m_Commander null. If nobody is left to succeed, it stays so and
    // IsExterminate turns true.
    AddCorpse(std::move(m_Commander));
    const std::vector<INGAME_ENEMY_INFO*> living = GetMilitarySolListByIndex();
    if (living.empty()) {
        return;
    }
    // The draw is used directly as an index, so the upper bound has to be exclusive: with 3
    // living, 0, 1 or 2.
    INGAME_ENEMY_INFO* next =
        living[static_cast<std::size_t>(fen::Random::Default().Range(0, static_cast<int>(living.size())))];
    // TakeSol also takes the successor out of the soldiers, so it is not held both as soldier and
    // as commander.
    m_Commander = TakeSol(next->SOLDIER_UNIQUE_ID);
}

// Corpses go too, however short their time on the field. Objects are destroyed before the records
// are released, because the character is reached through the record.
void BattleMilitary_Enemy::OnStageEnd() {
    if (m_Commander) {
        DestroyCharObject(m_Commander.get());
        m_Commander.reset();
    }
    for (auto& [id, sol] : m_MilitarySolDic) {
        DestroyCharObject(sol.get());
    }
    m_MilitarySolDic.Clear();
    for (auto& [info, corpse] : m_EnemyDieDic) {
        DestroyCharObject(corpse.info.get());
    }
    m_EnemyDieDic.Clear();
}
