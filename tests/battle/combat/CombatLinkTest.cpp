// The checkers wired to the units' own hit rules, as the game links them: a swing's hit reaches the target's
// hit points and push, a blocked one shows the block effect where the target stands, and an archer's swing
// sounds its bow.

#include <memory>

#include <gtest/gtest.h>

#include "battle/BattleShellServices.h"
#include "battle/combat/CombatFixture.h"
#include "battle/combat/DefenderWeaponAttackChecker.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "shell/Sound/SoundManager.h"

namespace {

using combat_test::CombatField;

// These repeat the fixture's two kind numbers, so the rows this file adds take the place of the
// fixture's, and the expected hit points start from 50, not 1000.
constexpr std::int64_t kPlainFoe = 611;
constexpr std::int64_t kBlockingFoe = 612;

// Call it after the CombatField is made, whose constructor sets rows for the same kinds, and
// before Enemy(), which takes its hit points from the row.
void AddFoeRow(std::int64_t kind, float fBlockRate) {
    auto row = std::make_unique<TableSoldierEnemyData>();
    row->i64Kind = kind;
    row->i64HP = 50;
    row->fAttackSpeed = 1.0f;
    row->fMoveSpeed = 3.0f;
    row->fMoveAniSpeed = 1.0f;
    row->fBlockRate = fBlockRate;
    row->sortType = ENEMY_SORT::INFANTRY;
    TableSoldierEnemyManager::Instance().SetData(std::move(row));
}

// Null both when the pool object was never made and when it is still empty, so a caller reads
// either as "no block was shown".
fen::GameObject* EffectCopy() {
    fen::GameObject* pool = fen::GameObject::Find("POOL_EFFECT");
    if (pool == nullptr || pool->GetTransform().ChildCount() == 0) {
        return nullptr;
    }
    return &pool->GetTransform().GetChild(0)->GetGameObject();
}

TEST(CombatLinks, ASpearsSwingReachesTheFoesHitPointsOrShowsTheBlockWhereItStands) {
    struct Case {
        const char* what;
        std::int64_t kind;
        std::int64_t hp;
        bool blocked;
    };
    // The fixture's default attack is 7: a hit leaves 50 - 7 = 43, a block leaves all 50.
    for (const Case& c : {Case{"a hit", kPlainFoe, 43, false}, Case{"a block", kBlockingFoe, 50, true}}) {
        SCOPED_TRACE(c.what);
        CombatField f;
        BattleShellServices::LinkManagers();
        BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
        AddFoeRow(kPlainFoe, 0.0f);
        AddFoeRow(kBlockingFoe, 100.0f);
        BattleCharUser& spear = f.Defender({0, 0, 0}, DEFENDER_SORT::SPEAR);
        BattleCharUser& foe = f.Enemy({0, 0, 1.5f}, ENEMY_SORT::INFANTRY, c.kind);
        AIProcessor* target = foe.OBJECT()->GetComponent<AIProcessor>();
        // With its decisions off the foe stays at z = 1.5, so the direction checked below is plain
        // +z. Its hit rule still answers when called.
        target->SetEnabled(false);
        fen::GameObject& weapon = f.field.GetEngine().CreateObject("Weapon");
        weapon.GetTransform().SetParent(&spear.OBJECT()->GetTransform(), false);
        weapon.AddComponent<fen::BoxCollider>().SetSize(glm::vec3(3.0f));
        weapon.AddComponent<DefenderWeaponAttackChecker>().Init(spear.OBJECT());
        battle_test::Processor(spear)->DEFENDER_INFO()->SetATTACK_TARGET(foe.OBJECT());

        spear.Attack();
        // Long enough for the swing to land, and 43 also shows that it landed once: a second blow
        // would leave 36.
        f.field.Step(45);
        EXPECT_TRUE(f.hits.empty()) << "the game's own hit rule took the hit";
        EXPECT_EQ(target->ENEMY_INFO()->i64HP, c.hp);
        // A hit hands over the attacker's knock-back of 0.5 unchanged; a block leaves the push at
        // zero.
        EXPECT_EQ(target->ATTACKED_KNOCKBACK(), c.blocked ? 0.0f : 0.5f);
        if (!c.blocked) {
            EXPECT_NEAR(target->ATTACKED_DIR().z, 1.0f, 1e-5f);
        }
        fen::GameObject* effect = EffectCopy();
        // Checked both ways: a plain hit must not show the effect, and a block must.
        ASSERT_EQ(effect != nullptr, c.blocked);
        if (effect != nullptr) {
            EXPECT_EQ(effect->GetTransform().Position(), foe.OBJECT()->GetTransform().Position());
        }
        BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
    }
}

TEST(CombatLinks, OnlyTheArrowSortsSoundTheBowAsTheirSwingStarts) {
    struct Case {
        DEFENDER_SORT sort;
        int bows;
    };
    for (const Case& c :
         {Case{DEFENDER_SORT::ARCHER, 1}, Case{DEFENDER_SORT::CROSSBOW, 1}, Case{DEFENDER_SORT::HERO_YOMI, 1},
          Case{DEFENDER_SORT::SPEAR, 0}, Case{DEFENDER_SORT::STAFF, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.sort));
        CombatField f;
        // Each sort gets its own field and audio system, so a bow counted for one case doesn't
        // carry over to the next, where 0 may be expected.
        fen::AudioSystem::Install(f.field.GetEngine());
        ORVO::Framework::Stage::StageSystem::SetIsStable(true);
        BattleCharUser& unit = f.Defender({0, 0, 0}, c.sort);
        BattleCharUser& foe = f.Enemy({0, 0, 4.0f}, ENEMY_SORT::INFANTRY);
        DefenderProcessor* processor = battle_test::Processor(unit);
        processor->DEFENDER_INFO()->SetATTACK_TARGET(foe.OBJECT());
        processor->ChangeState(DEFENDER_STATE::ATTACK, false);
        // Read with no step in between: the sound belongs to entering the attack state, not to the
        // later shot.
        EXPECT_EQ(SoundManager::Instance().GetPlayingAudioSourceCount(SOUND_EFFECT_SORT::BOW), c.bows);
        // The flag is static and outlives the field. The check above is an EXPECT, so this line
        // runs even when the count is wrong.
        ORVO::Framework::Stage::StageSystem::SetIsStable(false);
    }
}

}  // namespace
