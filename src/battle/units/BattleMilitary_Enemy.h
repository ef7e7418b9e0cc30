#pragma once
// BattleMilitary_Enemy: a landed enemy squad. Its formation is laid along the world axes around the commander; a
// fallen commander hands over to a random soldier, and the dead lie as corpses for 4 s of real time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/units/BattleMilitaryRoster.h"
#include "battle/units/InGameInfo.h"
#include "platform/runtime/OrderedDictionary.h"

class BattleMilitary_Enemy : public BattleMilitaryRoster<INGAME_ENEMY_INFO, INGAME_ENEMY_INFO> {
  public:
    // Corpses go once this many seconds of real time have passed since the death.
    static constexpr float CorpseSeconds = 4.0f;

    explicit BattleMilitary_Enemy(std::int64_t i64MilitaryID);
    ~BattleMilitary_Enemy() override;
    BattleMilitary_Enemy* AsEnemy() override { return this; }

    void SetCommander(std::unique_ptr<INGAME_ENEMY_INFO> enemyInfo);
    // Every member is dead.
    bool IsExterminate() const { return m_Commander == nullptr; }
    // The members' character updates, then the corpses whose time is up are destroyed.
    void Update();
    // Adds a soldier and stands it on its spot around the commander; the thirteenth is refused.
    void AddNewSol(std::unique_ptr<INGAME_ENEMY_INFO> sol);
    // Takes out the entry under that record's unique id and hands it back; null when it is not there.
    std::unique_ptr<INGAME_ENEMY_INFO> RemoveSol(const INGAME_SOL_INFO& sol);
    // The living soldier records by formation spot, ascending.
    std::vector<INGAME_ENEMY_INFO*> GetMilitarySolListByIndex() const;
    // The formation spot around a base point, along the world axes.
    glm::vec3 GetTargetTileSolPos(glm::vec3 v3TilePos, int iSoldIndex) const;
    // Destroys every member's and corpse's scene object and forgets them.
    void OnStageEnd();
    // The corpses still on the field.
    std::size_t CorpseCount() const { return m_EnemyDieDic.Count(); }

    void OnSoldierFollowCommander() override;
    void OnDie(BattleCharUser* battleChar) override;
    float GetSpeed(BattleCharUser* battleChar) override;
    glm::vec3 GetTargetSolPosByCommander(glm::vec3 v3CommanderPos, int iSolIndex) override;
    glm::vec3 GetFollowCommadnerMilitaryPos(BattleCharUser* battleChar) override;

  private:
    struct Corpse {
        std::unique_ptr<INGAME_ENEMY_INFO> info;
        float fDieTime = 0.0f;
    };
    void AddCorpse(std::unique_ptr<INGAME_ENEMY_INFO> info);

    fen::OrderedDictionary<INGAME_ENEMY_INFO*, Corpse> m_EnemyDieDic;
};
