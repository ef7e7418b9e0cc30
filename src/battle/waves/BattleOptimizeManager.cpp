#include "battle/waves/BattleOptimizeManager.h"

#include <cstdint>
#include <vector>

#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Pool/ObjectPoolManager.h"
#include "shell/Sound/SoundManager.h"

fen::Routine BattleOptimizeManager::PreLoadStage(int iTargetStage) {
    PreLoadEnemy(iTargetStage);
    PreLoadSound();
    PreLoadEffect();
    co_yield nullptr;
}

void BattleOptimizeManager::PreLoadEnemy(int iTargetStage) {
    const TableStageSpawnManager::SpawnList* ships = TableStageSpawnManager::Instance().GetStageSpawnData(iTargetStage);
    if (ships == nullptr) {
        return;
    }
    std::vector<std::int64_t> kinds;
    for (const StageSpawnData* ship : *ships) {
        if (ship == nullptr) {
            continue;
        }
        const EnemyMilitaryData* military =
            TableEnemyMilitaryManager::Instance().GetMilitaryData(ship->i64SpawnEnemyMilitaryID);
        if (military == nullptr) {
            continue;
        }
        kinds.insert(kinds.end(), military->i64ArrSolID.begin(), military->i64ArrSolID.end());
    }
    for (std::int64_t kind : kinds) {
        if (const TableSoldierEnemyData* soldier = TableSoldierEnemyManager::Instance().GetSoldierData(kind)) {
            ObjectPoolManager::Instance().PreloadObj("Character_Enemy/Soldier/" + soldier->strPrefabPath);
        }
    }
}

void BattleOptimizeManager::PreLoadSound() {
    constexpr SOUND_EFFECT_SORT kCombat[] = {SOUND_EFFECT_SORT::BOW,
                                             SOUND_EFFECT_SORT::ATTACK_INFANTRY,
                                             SOUND_EFFECT_SORT::ATTACK_SPEAR,
                                             SOUND_EFFECT_SORT::ATTACK_ARROW,
                                             SOUND_EFFECT_SORT::ATTACKED_INFANTRY,
                                             SOUND_EFFECT_SORT::ATTACKED_SPEAR,
                                             SOUND_EFFECT_SORT::ATTACKED_ARROW,
                                             SOUND_EFFECT_SORT::ATTACKED_CAVALRY,
                                             SOUND_EFFECT_SORT::BLOCK_INFANTRY,
                                             SOUND_EFFECT_SORT::BLOCK_SEPAR,
                                             SOUND_EFFECT_SORT::BLOCK_ARROW};
    SoundManager& sound = SoundManager::Instance();
    for (int pass = 0; pass < 6; ++pass) {
        for (SOUND_EFFECT_SORT sort : kCombat) {
            sound.CacheSound(sort);
        }
    }
    sound.CacheSound(SOUND_EFFECT_SORT::UI_VICTORY);
    sound.CacheSound(SOUND_EFFECT_SORT::UI_LOSE);
}

void BattleOptimizeManager::PreLoadEffect() {
    EffectManager::Instance().Cache(EFFECT_SORT::ATTACK_BLOCK);
}
