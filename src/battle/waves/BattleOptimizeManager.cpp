/*
 * Walks one stage's ship list and sorts what it finds by how the fight will use it. Ordinary
 * soldiers go to the object pool, while ships, commanders and arrows are only handed as paths to
 * the resource prefetch. The stage number leads to ships, each ship to its enemy military, and the
 * military to a commander and a list of soldier kinds. Sounds, the block effect and the result
 * popups do not depend on the stage. PreLoadStage runs all four parts, which share no state with
 * each other.
 */
#include "battle/waves/BattleOptimizeManager.h"

#include <cstdint>
#include <string>
#include <vector>

#include "battle/combat/EnemyArrowAttackChecker.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "battle/waves/ShipEnemySpawn.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "platform/render/Material.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Pool/ObjectPoolManager.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"

// Everything happens before the single yield, so one step of the routine does the whole job. The
// yield also makes this function a coroutine.
fen::Routine BattleOptimizeManager::PreLoadStage(int iTargetStage) {
    PreLoadEnemy(iTargetStage);
    PreLoadSound();
    PreLoadEffect();
    ReadAheadBattle();
    co_yield nullptr;
}

namespace {

// Queues the template's reading on the read-ahead threads; nothing is made and nothing is logged (a missing or
// damaged file is told at its first use, as it would be without).
void ReadAhead(const std::string& path) {
    if (fen::Resources* resources = fen::Resources::Get(); resources != nullptr && !path.empty()) {
        resources->Prefetch<fen::Template>(path);
    }
}

// An enemy kind's arrow, when it shoots.
void ReadAheadArrow(const TableSoldierEnemyData& soldier) {
    // An empty arrow path marks a kind without an arrow. It has to be tested here, because with
    // the root put in front the path would no longer be empty and ReadAhead would accept it.
    if (!soldier.strArrowPrefabPath.empty()) {
        ReadAhead(EnemyArrowAttackChecker::ARROW_PATH_ROOT + soldier.strArrowPrefabPath.str());
    }
}

}  // namespace

void BattleOptimizeManager::PreLoadEnemy(int iTargetStage) {
    const TableStageSpawnManager::SpawnList* ships = TableStageSpawnManager::Instance().GetStageSpawnData(iTargetStage);
    if (ships == nullptr) {
        return;
    }
    const TableSoldierEnemyManager& table = TableSoldierEnemyManager::Instance();
    // Repeats are kept on purpose, since each entry asks the pool for one copy: two ships whose
    // military lists the same kind three times give six requests.
    std::vector<std::int64_t> kinds;
    for (const StageSpawnData* ship : *ships) {
        if (ship == nullptr) {
            continue;
        }
        // Queued before the military is looked up, so a ship whose military has no row still gets
        // its own prefab read.
        ReadAhead(ship->strShipPrefabPath.str());
        const EnemyMilitaryData* military =
            TableEnemyMilitaryManager::Instance().GetMilitaryData(ship->i64SpawnEnemyMilitaryID);
        if (military == nullptr) {
            continue;
        }
        // The commander is not pooled: its body is read ahead for the landing to build.
        if (const TableSoldierEnemyData* commander = table.Rows().FindRow(military->i64CommanderID)) {
            ReadAhead(std::string(EnemyMilitaryManager::BASE_ENEMY_SOLDIER_PATH) + commander->strPrefabPath.str());
            ReadAheadArrow(*commander);
        }
        kinds.insert(kinds.end(), military->i64ArrSolID.begin(), military->i64ArrSolID.end());
    }
    for (std::int64_t kind : kinds) {
        // A kind without a table row, such as an empty list entry, is passed over here.
        if (const TableSoldierEnemyData* soldier = table.GetSoldierData(kind)) {
            ObjectPoolManager::Instance().PreloadObj("Character_Enemy/Soldier/" + soldier->strPrefabPath);
            ReadAheadArrow(*soldier);
        }
    }
}

void BattleOptimizeManager::ReadAheadBattle() {
    // The fade is a material and not a template, so it cannot go through ReadAhead and needs its
    // own null test.
    if (fen::Resources* resources = fen::Resources::Get()) {
        resources->Prefetch<fen::MaterialAsset>(ShipEnemySpawn::FadeMaterialPath);
    }
    for (SOUND_EFFECT_SORT sort :
         {SOUND_EFFECT_SORT::UI_STAGE_SPAWN_SHIP, SOUND_EFFECT_SORT::UI_OPEN, SOUND_EFFECT_SORT::UI_CLOSE}) {
        ReadAhead(SoundManager::GetSoundPath(sort));
    }
    for (UI_POPUP popup : {UI_POPUP::UI_RESULT_VICTORY, UI_POPUP::UI_RESULT_DEFEAT}) {
        UIManager::Instance().ReadAhead(popup);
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
    // Six passes over eleven sorts make 66 CacheSound calls, with the sorts taking turns in each
    // pass.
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
