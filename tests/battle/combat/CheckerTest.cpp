/*
 * Drives whole attacks on a test field and checks what they do to the units they reach. A test
 * places a unit, hangs a weapon with a checker on it, names a target in the unit's info, calls
 * Attack and steps the field far enough to take in the attack's window. Hits are mostly read back
 * from lost hit points, so the damage of one hit has to be known. The melee tests need the
 * weapon's box to touch the target, while the bow and the staff carry a box too small to reach it.
 */
#include <vector>

#include <gtest/gtest.h>

#include "battle/combat/CombatFixture.h"
#include "battle/combat/DefenderArrowAttackChecker.h"
#include "battle/combat/DefenderMagicAttackChecker.h"
#include "battle/combat/DefenderWeaponAttackChecker.h"
#include "battle/combat/EnemyWeaponAttackChecker.h"
#include "battle/map/BuildingBase.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using combat_test::CombatField;

// A weapon at the unit's root with a box reaching size / 2 around it.
fen::GameObject& WeaponOf(CombatField& f, BattleCharUser& unit, float size) {
    // A size of 3 reaches 1.5 forward, up to the targets placed at z 1.5; the 0.1 boxes of the bow
    // and the staff touch no foe.
    fen::GameObject& weapon = f.field.GetEngine().CreateObject("Weapon");
    weapon.GetTransform().SetParent(&unit.OBJECT()->GetTransform(), false);
    weapon.AddComponent<fen::BoxCollider>().SetSize(glm::vec3(size));
    return weapon;
}

// A foe of the row's kind that stands still: its own decisions are off, its hit rule is not.
AIProcessor& StillFoe(CombatField& f, glm::vec3 at, std::int64_t kind = combat_test::kFoe) {
    AIProcessor* foe = f.Enemy(at, ENEMY_SORT::INFANTRY, kind).OBJECT()->GetComponent<AIProcessor>();
    foe->SetEnabled(false);
    return *foe;
}

// The hits the foe took of the damage so far.
std::int64_t HitsOf(AIProcessor& foe, std::int64_t damage) {
    // Whole division: a loss smaller than damage reads as no hit, and the count holds only while
    // all the hits the foe took did the same damage.
    return (combat_test::kFoeHP - foe.ENEMY_INFO()->i64HP) / damage;
}

TEST(MeleeChecker, StrikesTheCurrentTargetOncePerSwing) {
    struct Case {
        const char* name;
        bool targetIsTouched;
        bool blocks;
        bool swingAgain;
        int strikes;
    };
    const std::vector<Case> cases = {
        {"one hit a swing", true, false, false, 1},
        {"a block spends the swing too", true, true, false, 1},
        {"the next swing hits again", true, false, true, 2},
        {"another foe than the target", false, false, false, 0},
    };
    for (const Case& c : cases) {
        // One field per case, gone before the next is made, because a new field resets state
        // shared by the whole process.
        CombatField f;
        f.Fight();
        BattleCharUser& spear = f.Defender({0, 0, 0}, DEFENDER_SORT::SPEAR);
        AIProcessor& touched = StillFoe(f, {0, 0, 1.5f}, c.blocks ? combat_test::kBlockingFoe : combat_test::kFoe);
        AIProcessor& away = StillFoe(f, {10, 0, 10});
        fen::GameObject& weapon = WeaponOf(f, spear, 3.0f);
        DefenderWeaponAttackChecker& checker = weapon.AddComponent<DefenderWeaponAttackChecker>();
        checker.Init(spear.OBJECT());
        // With the far foe as the target, the near one is still inside the box, so that case shows
        // that touching a foe is not enough to hurt it.
        battle_test::Processor(spear)->DEFENDER_INFO()->SetATTACK_TARGET(c.targetIsTouched ? &touched.GetGameObject()
                                                                                           : &away.GetGameObject());
        // WeaponOf sets no layer, body or trigger flag; these come with adding the checker and
        // calling its Init.
        ASSERT_EQ(weapon.Layer(), fen::Layers::NameToLayer("WEAPON_DEFENDER"));
        ASSERT_NE(weapon.GetComponent<fen::Rigidbody>(), nullptr);
        EXPECT_TRUE(weapon.GetComponent<fen::Rigidbody>()->IsKinematic());
        EXPECT_TRUE(weapon.GetComponent<fen::BoxCollider>()->IsTrigger());

        int blocks = 0;
        // A block shows its effect once per strike: count the copies the pool holds after each step.
        combat_test::StepWatch& watch = f.Watch();
        watch.onStep = [&](int) {
            // The pool may not exist before the first effect, so a missing one counts as 0. The
            // number is overwritten on each step and the last step's value is the one compared.
            fen::GameObject* pool = fen::GameObject::Find("POOL_EFFECT");
            blocks = pool != nullptr ? static_cast<int>(pool->GetTransform().ChildCount()) : 0;
        };
        spear.Attack();
        f.field.Step(45);
        if (c.swingAgain) {
            // The running attack is ended first, so that Attack begins a new swing with a strike
            // of its own.
            spear.GetAniProcessor()->StopSubAni();
            spear.Attack();
            f.field.Step(45);
        }
        EXPECT_EQ(HitsOf(away, 7), 0) << c.name;
        if (c.blocks) {
            // Full hit points alone would also fit a swing that missed; the single block effect
            // shows that the strike was made and not repeated.
            EXPECT_EQ(touched.ENEMY_INFO()->i64HP, combat_test::kFoeHP) << c.name;
            EXPECT_EQ(blocks, c.strikes) << c.name;
            continue;
        }
        EXPECT_EQ(blocks, 0) << c.name;
        // Compared as an exact loss, 7 for one swing and 14 for two, since HitsOf would drop a
        // remainder.
        EXPECT_EQ(combat_test::kFoeHP - touched.ENEMY_INFO()->i64HP, 7 * c.strikes) << c.name;
        if (c.strikes > 0) {
            EXPECT_FLOAT_EQ(touched.ATTACKED_KNOCKBACK(), 0.5f) << c.name;
            // The direction runs from the spear at the origin to the foe straight ahead of it, so
            // it is the unit vector along z.
            EXPECT_NEAR(touched.ATTACKED_DIR().x, 0.0f, 1e-5f) << c.name;
            EXPECT_NEAR(touched.ATTACKED_DIR().y, 0.0f, 1e-6f) << c.name;
            EXPECT_NEAR(touched.ATTACKED_DIR().z, 1.0f, 1e-5f) << c.name;
        }
    }
}

// A spear aimed at a still foe in front of it, its swing not yet started: the foe.
AIProcessor& SpearAtFoe(CombatField& f, BattleCharUser*& spear) {
    // The spear goes back through the pointer because the return value is already the foe. Both
    // runs of the next test are set up here, which keeps their steps comparable.
    f.Fight();
    spear = &f.Defender({0, 0, 0}, DEFENDER_SORT::SPEAR);
    AIProcessor& foe = StillFoe(f, {0, 0, 1.5f});
    WeaponOf(f, *spear, 3.0f).AddComponent<DefenderWeaponAttackChecker>().Init(spear->OBJECT());
    battle_test::Processor(*spear)->DEFENDER_INFO()->SetATTACK_TARGET(&foe.GetGameObject());
    return foe;
}

TEST(MeleeChecker, AStrikeThatFindsADeadTargetLeavesTheSwingArmed) {
    // The target lies dead through the first strikes of the window and stands again within it: the swing, not
    // spent on the dead, lands once on the living.
    // The step of the window's first strike, from a living foe (each field resets the process: one at a time).
    int first = 0;
    {
        CombatField probe;
        BattleCharUser* probeSpear = nullptr;
        AIProcessor& probeFoe = SpearAtFoe(probe, probeSpear);
        probe.Watch().onStep = [&](int step) {
            // first stays 0 until a strike lands, and the test on 0 then keeps the step of the
            // earliest one.
            if (first == 0 && probeFoe.ENEMY_INFO()->i64HP < combat_test::kFoeHP) {
                first = step;
            }
        };
        probeSpear->Attack();
        probe.field.Step(45);
    }
    // Without a strike in the probe, first + 1 would be no step of the window and the run below
    // would prove nothing.
    ASSERT_GT(first, 0);
    CombatField f;
    BattleCharUser* spearPtr = nullptr;
    AIProcessor& foe = SpearAtFoe(f, spearPtr);
    BattleCharUser& spear = *spearPtr;
    BattleCharUser* foeChar = foe.BATTLE_CHAR();
    // The foe counts as dead by its base animation while its hit points stay full, so going back
    // to IDLE is enough to make it a target again.
    foeChar->GetAniProcessor()->SetBaseAniState(CHAR_BASE_ANI::DIE);
    combat_test::StepWatch& watch = f.Watch();
    watch.onStep = [&](int step) {
        // One step after the strike was due, so the swing has already met the dead target at step
        // first. This holds because both runs use the same setup and the same number of steps.
        if (step == first + 1) {
            foeChar->GetAniProcessor()->SetBaseAniState(CHAR_BASE_ANI::IDLE);
        }
    };
    spear.Attack();
    f.field.Step(45);
    // 0 would mean that the swing was spent on the dead foe, 2 that it struck again after landing.
    EXPECT_EQ(HitsOf(foe, 7), 1);
}

TEST(MeleeChecker, AnEnemyWeaponStrikesAStandingBuilding) {
    CombatField f;
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
    BattleCharUser& enemy = f.Enemy({0, 0, 0}, ENEMY_SORT::SPEAR);
    fen::GameObject& building = f.field.GetEngine().CreateObject("Building_1");
    building.SetLayer(fen::Layers::NameToLayer("BUILDING"));
    building.GetTransform().SetPosition({0, 1, 1.5f});
    building.AddComponent<fen::BoxCollider>();
    BuildingBase& base = building.AddComponent<BuildingBase>();
    fen::GameObject& weapon = WeaponOf(f, enemy, 3.0f);
    weapon.AddComponent<EnemyWeaponAttackChecker>().Init(enemy.OBJECT());
    EXPECT_EQ(weapon.Layer(), fen::Layers::NameToLayer("WEAPON_ENEMY"));
    enemy.OBJECT()->GetComponent<AIProcessor>()->ENEMY_INFO()->SetATTACK_TARGET(&building);
    enemy.Attack();
    f.field.Step(45);
    // One strike of 9 in the whole attack: the building, too, is hit once per swing.
    EXPECT_EQ(base.HP(), BuildingBase::BaseHP - 9);
}

TEST(RangedChecker, OneArrowLeavesPerWindow) {
    CombatField f;
    f.Fight();
    BattleCharUser& archer = f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER);
    AIProcessor& enemy = StillFoe(f, {0, 0, 6});
    // The box cannot touch a foe 6 away, so the hit points lost below are the arrow's work.
    fen::GameObject& bow = WeaponOf(f, archer, 0.1f);
    DefenderArrowAttackChecker& checker = bow.AddComponent<DefenderArrowAttackChecker>();
    checker.Init(archer.OBJECT());

    // No target: the window passes without a shot.
    archer.Attack();
    f.field.Step(45);
    EXPECT_EQ(fen::GameObject::Find("Normal(Clone)"), nullptr);

    battle_test::Processor(archer)->DEFENDER_INFO()->SetATTACK_TARGET(&enemy.GetGameObject());
    // The hits add up over both swings, so 1 and then 2 means one arrow for each. On the first
    // turn StopSubAni also ends the attack that ran without a target.
    for (int swing = 1; swing <= 2; ++swing) {
        archer.GetAniProcessor()->StopSubAni();
        archer.Attack();
        f.field.Step(45);
        ASSERT_EQ(HitsOf(enemy, 7), swing);
    }
}

TEST(MagicChecker, StrikesEveryEnemyAroundTheTargetOncePerWindow) {
    CombatField f;
    f.Fight();
    BattleCharUser& mage = f.Defender({0, 0, 0}, DEFENDER_SORT::HERO_GOLLUMAN, 40, 1.5f);
    // The enemy registry holds the target, one beside it within the blast and one just outside it.
    std::vector<AIProcessor*> foes = {&f.RegisteredFoe(1, {0, 0, 8}), &f.RegisteredFoe(2, {2, 0, 8}),
                                      &f.RegisteredFoe(3, {0, 0, 11.5f})};
    // The staff touches nobody; the blast around the target does the damage. The second foe stands
    // 2 from the target and is hit, the third 3.5 away and is not.
    fen::GameObject& staff = WeaponOf(f, mage, 0.1f);
    staff.AddComponent<DefenderMagicAttackChecker>().Init(mage.OBJECT());
    battle_test::Processor(mage)->DEFENDER_INFO()->SetATTACK_TARGET(&foes[0]->GetGameObject());
    mage.Attack();
    f.field.Step(45);
    EXPECT_EQ(HitsOf(*foes[0], 40), 1);
    EXPECT_EQ(HitsOf(*foes[1], 40), 1);
    EXPECT_EQ(HitsOf(*foes[2], 40), 0);
    // The push runs from the mage at the origin to the struck foe, about (0.24, 0, 0.97). Taken
    // from the centre of the blast it would point straight along x for this foe.
    const glm::vec3 dir = fen::Math::Normalized(glm::vec3(2, 0, 8));
    EXPECT_NEAR(foes[1]->ATTACKED_DIR().x, dir.x, 1e-5f);
    EXPECT_NEAR(foes[1]->ATTACKED_DIR().z, dir.z, 1e-5f);
    EXPECT_FLOAT_EQ(foes[1]->ATTACKED_KNOCKBACK(), 1.5f);
}

}  // namespace
