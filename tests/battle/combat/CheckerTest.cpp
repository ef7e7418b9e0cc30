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
    fen::GameObject& weapon = f.field.GetEngine().CreateObject("Weapon");
    weapon.GetTransform().SetParent(&unit.OBJECT()->GetTransform(), false);
    weapon.AddComponent<fen::BoxCollider>().SetSize(glm::vec3(size));
    return weapon;
}

TEST(MeleeChecker, StrikesTheCurrentTargetOncePerSwing) {
    struct Case {
        const char* name;
        bool targetIsTouched;
        ATTACK_RESULT result;
        bool swingAgain;
        int hits;
    };
    const std::vector<Case> cases = {
        {"one hit a swing", true, ATTACK_RESULT::ATTACK, false, 1},
        {"a block spends the swing too", true, ATTACK_RESULT::BLOCKED, false, 1},
        {"the next swing hits again", true, ATTACK_RESULT::ATTACK, true, 2},
        {"another foe than the target", false, ATTACK_RESULT::ATTACK, false, 0},
    };
    for (const Case& c : cases) {
        CombatField f;
        f.result = c.result;
        BattleCharUser& spear = f.Defender({0, 0, 0}, DEFENDER_SORT::SPEAR);
        BattleCharUser& touched = f.Enemy({0, 0, 1.5f}, ENEMY_SORT::INFANTRY);
        BattleCharUser& away = f.Enemy({10, 0, 10}, ENEMY_SORT::INFANTRY);
        fen::GameObject& weapon = WeaponOf(f, spear, 3.0f);
        DefenderWeaponAttackChecker& checker = weapon.AddComponent<DefenderWeaponAttackChecker>();
        checker.Init(spear.OBJECT());
        battle_test::Processor(spear)->DEFENDER_INFO()->SetATTACK_TARGET(c.targetIsTouched ? touched.OBJECT()
                                                                                           : away.OBJECT());
        ASSERT_EQ(weapon.Layer(), fen::Layers::NameToLayer("WEAPON_DEFENDER"));
        ASSERT_NE(weapon.GetComponent<fen::Rigidbody>(), nullptr);
        EXPECT_TRUE(weapon.GetComponent<fen::Rigidbody>()->IsKinematic());
        EXPECT_TRUE(weapon.GetComponent<fen::BoxCollider>()->IsTrigger());

        spear.Attack();
        f.field.Step(45);
        if (c.swingAgain) {
            spear.GetAniProcessor()->StopSubAni();
            spear.Attack();
            f.field.Step(45);
        }
        ASSERT_EQ(static_cast<int>(f.hits.size()), c.hits) << c.name;
        for (const combat_test::Hit& hit : f.hits) {
            EXPECT_EQ(hit.target, touched.OBJECT()) << c.name;
            EXPECT_EQ(hit.attacker, spear.OBJECT()) << c.name;
            EXPECT_EQ(hit.damage, 7) << c.name;
            EXPECT_FLOAT_EQ(hit.knockBack, 0.5f) << c.name;
            EXPECT_NEAR(hit.dir.x, 0.0f, 1e-5f) << c.name;
            EXPECT_NEAR(hit.dir.y, 0.0f, 1e-6f) << c.name;
            EXPECT_NEAR(hit.dir.z, 1.0f, 1e-5f) << c.name;
        }
    }
}

TEST(MeleeChecker, AStrikeThatFindsADeadTargetLeavesTheSwingArmed) {
    CombatField f;
    f.result = ATTACK_RESULT::NONE;
    BattleCharUser& spear = f.Defender({0, 0, 0}, DEFENDER_SORT::SPEAR);
    BattleCharUser& enemy = f.Enemy({0, 0, 1.5f}, ENEMY_SORT::INFANTRY);
    fen::GameObject& weapon = WeaponOf(f, spear, 3.0f);
    weapon.AddComponent<DefenderWeaponAttackChecker>().Init(spear.OBJECT());
    battle_test::Processor(spear)->DEFENDER_INFO()->SetATTACK_TARGET(enemy.OBJECT());
    spear.Attack();
    f.field.Step(45);
    // Every physics step of the window strikes again: more than one, none outside it.
    EXPECT_GT(f.hits.size(), 1u);
    EXPECT_LT(f.hits.size(), 12u);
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
    EXPECT_EQ(base.HP(), BuildingBase::BaseHP - 9);
    EXPECT_TRUE(f.hits.empty());
}

TEST(RangedChecker, OneArrowLeavesPerWindow) {
    CombatField f;
    BattleCharUser& archer = f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER);
    BattleCharUser& enemy = f.Enemy({0, 0, 6}, ENEMY_SORT::INFANTRY);
    fen::GameObject& bow = WeaponOf(f, archer, 0.1f);
    DefenderArrowAttackChecker& checker = bow.AddComponent<DefenderArrowAttackChecker>();
    checker.Init(archer.OBJECT());

    // No target: the window passes without a shot.
    archer.Attack();
    f.field.Step(45);
    EXPECT_EQ(fen::GameObject::Find("Normal(Clone)"), nullptr);

    battle_test::Processor(archer)->DEFENDER_INFO()->SetATTACK_TARGET(enemy.OBJECT());
    for (int swing = 1; swing <= 2; ++swing) {
        archer.GetAniProcessor()->StopSubAni();
        archer.Attack();
        f.field.Step(45);
        ASSERT_EQ(static_cast<int>(f.hits.size()), swing);
        EXPECT_EQ(f.hits.back().target, enemy.OBJECT());
        EXPECT_EQ(f.hits.back().attacker, archer.OBJECT());
    }
}

TEST(MagicChecker, StrikesEveryEnemyAroundTheTargetOncePerWindow) {
    CombatField f;
    BattleCharUser& mage = f.Defender({0, 0, 0}, DEFENDER_SORT::HERO_GOLLUMAN, 40, 1.5f);
    BattleCharUser& target = f.Enemy({0, 0, 8}, ENEMY_SORT::INFANTRY);
    BattleCharUser& beside = f.Enemy({2, 0, 8}, ENEMY_SORT::INFANTRY);
    std::vector<std::pair<glm::vec3, float>> asked;
    CombatLinks::Instance().EnemiesInRange = [&](glm::vec3 at, float range) {
        asked.emplace_back(at, range);
        return std::vector<fen::GameObject*>{target.OBJECT(), beside.OBJECT()};
    };
    fen::GameObject& staff = WeaponOf(f, mage, 0.1f);
    staff.AddComponent<DefenderMagicAttackChecker>().Init(mage.OBJECT());
    battle_test::Processor(mage)->DEFENDER_INFO()->SetATTACK_TARGET(target.OBJECT());
    mage.Attack();
    f.field.Step(45);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FLOAT_EQ(asked[0].second, 3.0f);
    EXPECT_FLOAT_EQ(asked[0].first.z, 8.0f);
    ASSERT_EQ(f.hits.size(), 2u);
    EXPECT_EQ(f.hits[0].target, target.OBJECT());
    EXPECT_EQ(f.hits[1].target, beside.OBJECT());
    const glm::vec3 dir = fen::Math::Normalized(glm::vec3(2, 0, 8));
    EXPECT_NEAR(f.hits[1].dir.x, dir.x, 1e-5f);
    EXPECT_NEAR(f.hits[1].dir.z, dir.z, 1e-5f);
    EXPECT_EQ(f.hits[1].damage, 40);
    EXPECT_FLOAT_EQ(f.hits[1].knockBack, 1.5f);
}

}  // namespace
