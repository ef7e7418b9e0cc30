// The checkers calling the units' own hit rules: a swing's hit reaches the target's
// hit points and push, a blocked one shows the block effect where the target stands, and an archer's swing
// sounds its bow.

#include <memory>

#include <gtest/gtest.h>

#include "battle/combat/CombatFixture.h"
#include "battle/combat/DefenderWeaponAttackChecker.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Stage/StageSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "shell/Sound/SoundManager.h"

namespace {

using combat_test::CombatField;

// Both cases run the same swing and differ only in the foe's row, so the block rate alone decides
// between damage with push and the effect.
TEST(HitRules, ASpearsSwingReachesTheFoesHitPointsOrShowsTheBlockWhereItStands) {
    struct Case {
        const char* what;
        std::int64_t kind;
        std::int64_t hp;
        bool blocked;
    };
    // Defender() gives an attack of 7 by default: 1000 - 7 = 993 after a hit, the full 1000 after
    // a block.
    for (const Case& c : {Case{"a hit", combat_test::kFoe, combat_test::kFoeHP - 7, false},
                          Case{"a block", combat_test::kBlockingFoe, combat_test::kFoeHP, true}}) {
        SCOPED_TRACE(c.what);
        CombatField f;
        // The field's destructor puts the stage state back, so an ASSERT that leaves the test
        // early doesn't leave the battle on for the next one.
        f.Fight();
        BattleCharUser& spear = f.Defender({0, 0, 0}, DEFENDER_SORT::SPEAR);
        BattleCharUser& foe = f.Enemy({0, 0, 1.5f}, ENEMY_SORT::INFANTRY, c.kind);
        AIProcessor* target = foe.OBJECT()->GetComponent<AIProcessor>();
        target->SetEnabled(false);
        fen::GameObject& weapon = f.field.GetEngine().CreateObject("Weapon");
        weapon.GetTransform().SetParent(&spear.OBJECT()->GetTransform(), false);
        weapon.AddComponent<fen::BoxCollider>().SetSize(glm::vec3(3.0f));
        // The checker sits on the weapon but is told the spear unit, whose attack numbers are the
        // ones expected on the foe.
        weapon.AddComponent<DefenderWeaponAttackChecker>().Init(spear.OBJECT());
        battle_test::Processor(spear)->DEFENDER_INFO()->SetATTACK_TARGET(foe.OBJECT());

        spear.Attack();
        // The foe must lose 7 just once in these 45 steps; two blows would give 986.
        f.field.Step(45);
        EXPECT_EQ(target->ENEMY_INFO()->i64HP, c.hp);
        EXPECT_EQ(target->ATTACKED_KNOCKBACK(), c.blocked ? 0.0f : 0.5f);
        // A blocked hit is not asked for a direction; a real one points from the spear to the foe,
        // (0, 0, 1).
        if (!c.blocked) {
            EXPECT_NEAR(target->ATTACKED_DIR().z, 1.0f, 1e-5f);
        }
        fen::GameObject* effect = combat_test::EffectCopy();
        ASSERT_EQ(effect != nullptr, c.blocked);
        if (effect != nullptr) {
            // Exact equality holds because the blocked foe got no push and its decisions are off,
            // so it still stands where it was struck.
            EXPECT_EQ(effect->GetTransform().Position(), foe.OBJECT()->GetTransform().Position());
        }
    }
}

TEST(HitRules, OnlyTheArrowSortsSoundTheBowAsTheirSwingStarts) {
    struct Case {
        DEFENDER_SORT sort;
        int bows;
    };
    // The hero is listed with the archers because it sounds the bow too; spear and staff show that
    // an attack by itself doesn't.
    for (const Case& c :
         {Case{DEFENDER_SORT::ARCHER, 1}, Case{DEFENDER_SORT::CROSSBOW, 1}, Case{DEFENDER_SORT::HERO_YOMI, 1},
          Case{DEFENDER_SORT::SPEAR, 0}, Case{DEFENDER_SORT::STAFF, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.sort));
        CombatField f;
        fen::AudioSystem::Install(f.field.GetEngine());
        // Static state, set before the attack begins and put back at the end of each case so later
        // tests don't inherit it.
        ORVO::Framework::Stage::StageSystem::SetIsStable(true);
        BattleCharUser& unit = f.Defender({0, 0, 0}, c.sort);
        BattleCharUser& foe = f.Enemy({0, 0, 4.0f}, ENEMY_SORT::INFANTRY);
        DefenderProcessor* processor = battle_test::Processor(unit);
        processor->DEFENDER_INFO()->SetATTACK_TARGET(foe.OBJECT());
        // The state is entered directly and no step follows, so the count covers only what the
        // start of the swing plays.
        processor->ChangeState(DEFENDER_STATE::ATTACK, false);
        EXPECT_EQ(SoundManager::Instance().GetPlayingAudioSourceCount(SOUND_EFFECT_SORT::BOW), c.bows);
        ORVO::Framework::Stage::StageSystem::SetIsStable(false);
    }
}

}  // namespace
