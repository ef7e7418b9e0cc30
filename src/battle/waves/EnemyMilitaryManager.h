#pragma once
// EnemyMilitaryManager: the landed enemy squads keyed by their troop id. Landings build them from the troop table,
// it updates them each frame (members and corpses), answers the player's range queries, checks for victory and
// clears them at the battle's end.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/units/BattleMilitary_Enemy.h"
#include "framework/Singleton.h"
#include "platform/runtime/OrderedDictionary.h"

namespace fen {
class GameObject;
}  // namespace fen

class EnemyMilitaryManager : public Singleton<EnemyMilitaryManager> {
    friend class Singleton<EnemyMilitaryManager>;
    EnemyMilitaryManager() { Init(); }

  public:
    using MilitaryDic = fen::OrderedDictionary<std::int64_t, std::unique_ptr<BattleMilitary_Enemy>>;

    // The enemy soldiers' templates lie under this folder.
    static constexpr const char* BASE_ENEMY_SOLDIER_PATH = "Character_Enemy/Soldier/";

    // Makes the empty registry.
    void Init() { m_MilitaryInfoDic.Clear(); }
    // Each military's update in registry order.
    void Update();
    // The registry is emptied only at the battle's end.
    void Clear() {}
    // Lands the troop at the point: its commander there, its soldiers on their spots around it. A troop id lands
    // once per battle; one without a troop row stays empty, which counts as exterminated.
    void CreateEnemyMilitary(std::int64_t i64MilitaryID, glm::vec3 v3SpawnPos);
    // A member's record with a new GUID, and its character; null when the kind has no enemy soldier row.
    std::unique_ptr<INGAME_ENEMY_INFO> CreateInGameEnemy(BattleMilitary_Enemy* military, glm::vec3 v3SpawnPos,
                                                         std::int64_t i64Kind, int i32PosIdx);
    // The kind's character on the enemy layer with its unit processor; null when the kind has no row.
    std::unique_ptr<BattleCharUser> CreateBattleChar(BattleMilitary_Enemy* military, glm::vec3 v3SpawnPos,
                                                     std::int64_t i64Kind);
    // The living members within fRange (3D, inclusive) in registry and member order.
    std::vector<fen::GameObject*> GetEnemyListWithInRange(glm::vec3 v3AttackerPos, float fRange) const;
    // Whether any military has landed (and not yet been taken away at the battle's end): without one no enemy unit
    // exists, and every search for one finds nothing.
    bool AnyMilitary() const { return !m_MilitaryInfoDic.Empty(); }
    // One of them at random, or null; nothing calls it.
    fen::GameObject* GetEnemyRandomWithInRange(glm::vec3 v3AttackerPos, float fRange) const;
    // The nearest of them (ties to the later), or null; nothing calls it.
    fen::GameObject* GetEnemyNearWithInRange(glm::vec3 v3AttackerPos, float fRange) const;
    // Victory once every ship has landed and every landed military is exterminated; only while a battle runs.
    void CheckStageEnd();
    // Every military's scene objects destroyed, then the registry emptied.
    void OnStageEnd();

    MilitaryDic& Militaries() { return m_MilitaryInfoDic; }
    BattleMilitary_Enemy* GetMilitary(std::int64_t i64MilitaryID) const;

  private:
    MilitaryDic m_MilitaryInfoDic;
};
