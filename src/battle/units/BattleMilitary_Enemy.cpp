#include "battle/units/BattleMilitary_Enemy.h"

#include <algorithm>
#include <cmath>

#include "battle/ai/AIProcessor.h"
#include "battle/map/MapManager.h"
#include "battle/map/TileBase.h"
#include "battle/units/MilitaryFormation.h"
#include "gamedata/Define/DefineManager.h"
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

BattleMilitary_Enemy::BattleMilitary_Enemy(std::int64_t i64MilitaryID) : m_i64MilitaryID(i64MilitaryID) {}

BattleMilitary_Enemy::~BattleMilitary_Enemy() = default;

void BattleMilitary_Enemy::SetCommander(std::unique_ptr<INGAME_ENEMY_INFO> enemyInfo) {
    m_Commander = std::move(enemyInfo);
}

BattleCharUser* BattleMilitary_Enemy::GetCommanderBattleChar() {
    return m_Commander ? m_Commander->SOLDIER() : nullptr;
}

bool BattleMilitary_Enemy::IsCommander(BattleCharUser* battleChar) {
    return battleChar != nullptr && GetCommanderBattleChar() == battleChar;
}

void BattleMilitary_Enemy::Update() {
    if (BattleCharUser* commander = GetCommanderBattleChar()) {
        commander->Update();
    }
    for (auto& [id, sol] : m_MilitarySolDic) {
        if (BattleCharUser* soldier = sol->SOLDIER()) {
            soldier->Update();
        }
    }
    // Both times are the 32-bit floats the death was stamped with, so the difference is taken in float.
    const float now = fen::Time::RealtimeSinceStartup();
    std::vector<INGAME_ENEMY_INFO*> expired;
    for (auto& [info, corpse] : m_EnemyDieDic) {
        if (now - corpse.fDieTime >= CorpseSeconds) {
            expired.push_back(info);
        }
    }
    for (INGAME_ENEMY_INFO* info : expired) {
        Corpse* corpse = m_EnemyDieDic.Find(info);
        std::unique_ptr<INGAME_ENEMY_INFO> record = std::move(corpse->info);
        m_EnemyDieDic.Remove(info);
        DestroyCharObject(record.get());
    }
}

void BattleMilitary_Enemy::AddNewSol(std::unique_ptr<INGAME_ENEMY_INFO> sol) {
    if (!sol) {
        return;
    }
    if (static_cast<std::int32_t>(m_MilitarySolDic.Count()) >= DefineManager::Instance().MILITARY_SOLDIER_MAX) {
        fen::Log::Error("ERROR, AddNewSol(), Max Count");
        // The refused soldier never joins: its object would stand there with nobody updating it.
        DestroyCharObject(sol.get());
        return;
    }
    INGAME_ENEMY_INFO* info = sol.get();
    m_MilitarySolDic.Set(info->SOLDIER_UNIQUE_ID, std::move(sol));
    fen::GameObject* commanderObj = ObjectOf(GetCommanderBattleChar());
    if (info->SOLDIER() != nullptr) {
        const glm::vec3 base = commanderObj != nullptr ? commanderObj->GetTransform().Position() : glm::vec3(0.0f);
        info->SOLDIER()->UpdateObjectPosition(GetTargetTileSolPos(base, info->MILITARY_POS_IDX()));
    }
}

std::unique_ptr<INGAME_ENEMY_INFO> BattleMilitary_Enemy::RemoveSol(const INGAME_SOL_INFO& sol) {
    auto* held = m_MilitarySolDic.Find(sol.SOLDIER_UNIQUE_ID);
    if (m_MilitarySolDic.Empty() || held == nullptr) {
        return nullptr;
    }
    std::unique_ptr<INGAME_ENEMY_INFO> out = std::move(*held);
    m_MilitarySolDic.Remove(sol.SOLDIER_UNIQUE_ID);
    return out;
}

INGAME_ENEMY_INFO* BattleMilitary_Enemy::GetSolInfo(BattleCharUser* battleChar) const {
    if (battleChar == nullptr) {
        return nullptr;
    }
    for (const auto& [id, sol] : m_MilitarySolDic) {
        if (sol->SOLDIER() == battleChar) {
            return sol.get();
        }
    }
    return nullptr;
}

std::vector<BattleCharUser*> BattleMilitary_Enemy::GetMilitaryObjList() const {
    std::vector<BattleCharUser*> out;
    AppendMilitaryObjs(out);
    return out;
}

void BattleMilitary_Enemy::AppendMilitaryObjs(std::vector<BattleCharUser*>& out) const {
    if (m_Commander && m_Commander->SOLDIER() != nullptr) {
        out.push_back(m_Commander->SOLDIER());
    }
    for (const auto& [id, sol] : m_MilitarySolDic) {
        out.push_back(sol->SOLDIER());
    }
}

std::vector<INGAME_ENEMY_INFO*> BattleMilitary_Enemy::GetMilitarySolListByIndex() const {
    std::vector<INGAME_ENEMY_INFO*> out;
    for (const auto& [id, sol] : m_MilitarySolDic) {
        out.push_back(sol.get());
    }
    std::stable_sort(out.begin(), out.end(), [](const INGAME_ENEMY_INFO* a, const INGAME_ENEMY_INFO* b) {
        return a->MILITARY_POS_IDX() < b->MILITARY_POS_IDX();
    });
    return out;
}

glm::vec3 BattleMilitary_Enemy::GetTargetTileSolPos(glm::vec3 v3TilePos, int iSoldIndex) const {
    return v3TilePos + MilitaryFormation::SpotOffset(iSoldIndex);
}

glm::vec3 BattleMilitary_Enemy::GetTargetSolPosByCommander(glm::vec3 v3CommanderPos, int iSolIndex) {
    const glm::vec3 spot = GetTargetTileSolPos(v3CommanderPos, iSolIndex);
    const MapManager& map = MapManager::Instance();
    const TileBase* commanderTile = map.GetRecentTile(v3CommanderPos);
    const TileBase* spotTile = map.GetRecentTile(spot);
    if (commanderTile == nullptr || spotTile == nullptr ||
        std::abs(commanderTile->GetTransform().Position().y - spotTile->GetTransform().Position().y) < 0.01f) {
        return spot;
    }
    return v3CommanderPos;
}

glm::vec3 BattleMilitary_Enemy::GetFollowCommadnerMilitaryPos(BattleCharUser* battleChar) {
    fen::GameObject* commanderObj = ObjectOf(GetCommanderBattleChar());
    const glm::vec3 at = commanderObj != nullptr ? commanderObj->GetTransform().Position() : glm::vec3(0.0f);
    const INGAME_ENEMY_INFO* sol = GetSolInfo(battleChar);
    return sol != nullptr ? GetTargetSolPosByCommander(at, sol->MILITARY_POS_IDX()) : at;
}

void BattleMilitary_Enemy::OnSoldierFollowCommander() {
    for (auto& [id, sol] : m_MilitarySolDic) {
        if (fen::GameObject* obj = ObjectOf(sol->SOLDIER())) {
            if (AIProcessor* processor = obj->GetComponent<AIProcessor>()) {
                processor->ChangeState(ENEMY_STATE::MOVE, true);
            }
        }
    }
}

float BattleMilitary_Enemy::GetSpeed(BattleCharUser* battleChar) {
    BattleCharUser* asker = GetCommanderBattleChar() != nullptr ? GetCommanderBattleChar() : battleChar;
    fen::GameObject* obj = ObjectOf(asker);
    AIProcessor* processor = obj != nullptr ? obj->GetComponent<AIProcessor>() : nullptr;
    if (processor == nullptr || processor->ENEMY_INFO() == nullptr) {
        return battleChar != nullptr ? battleChar->GetCharMoveProcessor()->GetCharSpeed() : 0.0f;
    }
    return processor->ENEMY_INFO()->MOVE_SPEED;
}

void BattleMilitary_Enemy::AddCorpse(std::unique_ptr<INGAME_ENEMY_INFO> info) {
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
        const std::string key = sol->SOLDIER_UNIQUE_ID;
        std::unique_ptr<INGAME_ENEMY_INFO> record = std::move(*m_MilitarySolDic.Find(key));
        m_MilitarySolDic.Remove(key);
        AddCorpse(std::move(record));
        return;
    }
    fen::Log::Information("Change Enemy Commander");
    AddCorpse(std::move(m_Commander));
    const std::vector<INGAME_ENEMY_INFO*> living = GetMilitarySolListByIndex();
    if (living.empty()) {
        return;
    }
    INGAME_ENEMY_INFO* next =
        living[static_cast<std::size_t>(fen::Random::Default().Range(0, static_cast<int>(living.size())))];
    const std::string key = next->SOLDIER_UNIQUE_ID;
    m_Commander = std::move(*m_MilitarySolDic.Find(key));
    m_MilitarySolDic.Remove(key);
}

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
