/*
 * Checks the arc formula by itself, then fires real arrows and a catapult stone and follows them
 * step by step to their end. Fire() puts a projectile component on a copy of the arrow model and
 * launches it; from then on the fixed steps move it, and a watcher made after it reads its state
 * in each step. The shot's scatter comes from the default random source, so a test sets that
 * source before firing. A projectile destroys its own object, so tests hold it through a Ref and
 * touch the component only while the Ref is set.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "battle/combat/CombatFixture.h"
#include "battle/combat/DefenderArrowProcessor.h"
#include "battle/combat/EnemyArrowProcessor.h"
#include "battle/combat/MathParabola.h"
#include "battle/units/BattleMilitary_Enemy.h"
#include "battle/units/MilitaryFixture.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "platform/core/Math.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"

namespace {

using combat_test::CombatField;

// The straight part of the path clamps t to 0..1, the arc's height does not. At t = 0.5 the line
// is at y = 2 and the arc adds 3, giving 5. At t = 1.5 the line stays at the end, y = 3, while the
// arc gives 12 * 1.5 - 12 * 2.25 = -9, so y = -6.
TEST(MathParabola, ArcFromTheUnclampedTime) {
    struct Case {
        float t;
        glm::vec3 expected;
    };
    const glm::vec3 start(0, 1, 0);
    const glm::vec3 end(4, 3, 8);
    const std::vector<Case> cases = {
        {0.0f, {0, 1, 0}}, {0.5f, {2, 5, 4}}, {1.0f, {4, 3, 8}}, {1.5f, {4, -6, 8}}, {-0.5f, {0, -8, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 p = MathParabola::Parabola(start, end, 3.0f, c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.t;
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.t;
        // The flat overload must follow the same curve, so it shares the expected x and y.
        const glm::vec2 q = MathParabola::Parabola(glm::vec2(start.x, start.y), glm::vec2(end.x, end.y), 3.0f, c.t);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f) << c.t;
    }
}

// A player arrow made by hand and fired at the object from start.
template <class Projectile>
Projectile& Fire(fen::GameObject& attacker, glm::vec3 start, fen::GameObject& target) {
    // Both sides use this one model; the component added to it decides whether it flies as a
    // player's or an enemy's arrow, its layer included.
    fen::GameObject* copy = fen::Instantiate(fen::Resources::Load<fen::Template>("Character/Arrow/Normal"));
    Projectile& arrow = copy->AddComponent<Projectile>();
    arrow.OnFire(&attacker, start, &target);
    return arrow;
}

// The mark is a bare object with nothing to hit, so the arrow flies on until its time limit
// removes it.
TEST(Projectile, FliesItsArcToTheScatteredAimAndGoesAtThe500thStep) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        CombatField f;
        BattleCharUser& archer = f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER);
        fen::GameObject& mark = f.field.GetEngine().CreateObject("Mark");
        mark.GetTransform().SetPosition({0, 0, 30});
        // Set after the field, whose constructor installs the lowest-draw source, and after the
        // archer is made, so the shot gets the seed's first draws.
        fen::Random::SetDefault(std::make_unique<fen::Random>(seed));
        // A twin with the same seed replays the shot's draws in their order: a roll of 0 to 100,
        // and from 50 up an x and then a z offset. Changing the number or order of draws in the
        // shot breaks this.
        fen::Random expect(seed);
        glm::vec3 aim(0, 0, 30);
        if (expect.Range(0, 100) >= 50) {
            const float x = expect.Range(-3.0f, 3.0f);
            aim += glm::vec3(x, 0.0f, expect.Range(-3.0f, 3.0f));
        }
        const glm::vec3 start(0, 1, 0);
        DefenderArrowProcessor& arrow = Fire<DefenderArrowProcessor>(*archer.OBJECT(), start, mark);
        fen::Ref<fen::GameObject> obj(arrow.GetGameObject());
        EXPECT_EQ(arrow.CURRENT_ARROW_STATE(), ARROW_STATE::FLY);
        EXPECT_EQ(obj->Layer(), fen::Layers::NameToLayer("ARROW_DEFENDER"));
        EXPECT_TRUE(fen::Math::Equal(arrow.TARGET_POS(), aim)) << seed;
        combat_test::StepWatch& watch = f.Watch();
        int over = 0;
        watch.onStep = [&](int step) {
            // The arrow reference dangles once its object is gone, so this test comes before any
            // use of it.
            if (!obj) {
                return;
            }
            const glm::vec3 at = obj->GetTransform().Position();
            // The arc takes 0.37 s. After that the share passes 1: x and z stay on the aim point
            // while the height keeps falling.
            const glm::vec3 p = MathParabola::Parabola(start, aim, 3.0f, arrow.ACCUM_FLY_TIME() / 0.37f);
            EXPECT_TRUE(fen::Math::Equal(at, p)) << step;
            if (over == 0 && arrow.ACCUM_FLY_TIME() > 10.0f) {
                over = step;
            }
        };
        // The cap of 600 makes an arrow that never goes fail the checks below instead of hanging
        // the test.
        while (obj && watch.steps < 600) {
            f.field.Step();
        }
        // The limit is 10 s, passed in step 500 at 0.02 s a step; the object may last one step
        // more at most.
        EXPECT_EQ(over, 500) << seed;
        EXPECT_LE(watch.steps, 501);
    }
}

TEST(Projectile, AHitStaysHalfASecondAndABlockBouncesForThree) {
    struct Case {
        bool blocks;
        ARROW_STATE state;
        int lastStep;
    };
    // At 0.02 s a step, 0.5 s is 25 steps and 3 s is 150. The limit must be exceeded, not just
    // reached, so the rounding of the summed time decides between the round count and one more, as
    // in 151.
    for (const Case& c : {Case{false, ARROW_STATE::COL, 25}, Case{true, ARROW_STATE::BLOCKED, 151}}) {
        CombatField f;
        f.Fight();
        BattleCharUser& archer = f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER, 11, 0.75f);
        BattleCharUser& enemy =
            f.Enemy({0, 0, 6}, ENEMY_SORT::INFANTRY, c.blocks ? combat_test::kBlockingFoe : combat_test::kFoe);
        AIProcessor* foe = enemy.OBJECT()->GetComponent<AIProcessor>();
        foe->SetEnabled(false);
        // A seed whose shot stays on the aim point, so the arrow meets the enemy.
        std::uint64_t seed = 1;
        // A roll under 50 means no scatter. Each try uses a fresh generator, so the one installed
        // below starts with that same roll.
        while (fen::Random(seed).Range(0, 100) >= 50) {
            ++seed;
        }
        fen::Random::SetDefault(std::make_unique<fen::Random>(seed));
        const glm::vec3 start(0, 1, 0);
        DefenderArrowProcessor& arrow = Fire<DefenderArrowProcessor>(*archer.OBJECT(), start, *enemy.OBJECT());
        fen::Ref<fen::GameObject> obj(arrow.GetGameObject());
        combat_test::StepWatch& watch = f.Watch();
        int since = 0;
        int last = 0;
        glm::vec3 drop(0.0f);
        float height = 0.0f;
        watch.onStep = [&](int) {
            if (!obj || arrow.CURRENT_ARROW_STATE() != c.state || last != 0) {
                // Counts only steps spent in the awaited state and stops at the first one past the
                // limit, so the flight before it is left out.
                return;
            }
            ++since;
            const float timer = c.state == ARROW_STATE::COL ? arrow.ACCUM_COL_TIME() : arrow.ACCUM_FLY_TIME_BLOCKED();
            if (timer > (c.state == ARROW_STATE::COL ? 0.5f : 3.0f)) {
                last = since;
            }
            // Copied while the arrow lives, because it is gone by the time these values are
            // checked.
            drop = arrow.TARGET_POS_BLOCKED() - arrow.START_POS_BLOCKED();
            height = arrow.HEIGHT_BLOCKED();
        };
        int frames = 0;
        // The flight takes at most 19 steps and the longer stay 151, so 300 frames are ample and
        // only stop a stuck arrow.
        while (obj && last == 0 && frames++ < 300) {
            f.field.Step();
        }
        // Gone at the end of the frame of that step.
        EXPECT_FALSE(obj);
        EXPECT_EQ(last, c.lastStep);
        if (!c.blocks) {
            EXPECT_EQ(foe->ENEMY_INFO()->i64HP, combat_test::kFoeHP - 11);
            EXPECT_FLOAT_EQ(foe->ATTACKED_KNOCKBACK(), 0.75f);
            // The push runs from where the arrow was fired, one unit up, to the enemy's position:
            // (0, -1, 6) normalized, so it points slightly down.
            const glm::vec3 dir = fen::Math::Normalized(enemy.OBJECT()->GetTransform().Position() - start);
            EXPECT_TRUE(fen::Math::Equal(foe->ATTACKED_DIR(), dir));
            EXPECT_EQ(combat_test::EffectCopy(), nullptr);
        } else {
            EXPECT_EQ(foe->ENEMY_INFO()->i64HP, combat_test::kFoeHP);
            ASSERT_NE(combat_test::EffectCopy(), nullptr);
            EXPECT_EQ(combat_test::EffectCopy()->GetTransform().Position(), enemy.OBJECT()->GetTransform().Position());
            // The bounce ends exactly 5 below its start, but its sideways offset and height vary
            // with the draws, so they are only held to their ranges.
            EXPECT_FLOAT_EQ(drop.y, -5.0f);
            EXPECT_LE(std::abs(drop.x), 3.0f);
            EXPECT_LE(std::abs(drop.z), 3.0f);
            EXPECT_GE(height, 3.0f);
            EXPECT_LE(height, 4.5f);
        }
    }
}

TEST(Projectile, AnArrowOnADeadEnemyEndsItsFlightWithoutDamage) {
    CombatField f;
    f.Fight();
    BattleCharUser& archer = f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER);
    BattleCharUser& enemy = f.Enemy({0, 0, 6}, ENEMY_SORT::INFANTRY, combat_test::kFoe);
    DefenderArrowProcessor& arrow = Fire<DefenderArrowProcessor>(*archer.OBJECT(), {0, 1, 0}, *enemy.OBJECT());
    // Set after firing, so the enemy is alive at launch and dies while the arrow is in the air.
    enemy.GetAniProcessor()->SetBaseAniState(CHAR_BASE_ANI::DIE);
    fen::Ref<fen::GameObject> obj(arrow.GetGameObject());
    // Ten steps are 0.2 s of a 0.37 s arc: the flight ends before its full time. The arrow can
    // still be read here, as a stopped one stays for half a second.
    f.field.Step(10);
    EXPECT_EQ(arrow.CURRENT_ARROW_STATE(), ARROW_STATE::COL);
    // Forty steps in all, enough for the 25-step stay even if it began in the tenth.
    f.field.Step(30);
    EXPECT_FALSE(obj);
    EXPECT_EQ(enemy.OBJECT()->GetComponent<AIProcessor>()->ENEMY_INFO()->i64HP, combat_test::kFoeHP);
}

// This test uses the military field, not CombatField, so the random source, layer matrix and stage
// state are set by hand.
TEST(Projectile, ACatapultStoneBurstsOnTheStruckUnitAndItsNeighbours) {
    // The king's squad settled on the map, in the player registry the splash asks.
    military_test::MilitaryField field;
    fen::Random::SetDefault(std::make_unique<combat_test::LowestRandom>());
    ASSERT_TRUE(field.LoadMap());
    military_test::MilitaryField::SaveHeroes(1, 6);
    field.InitMilitary();
    // The squad must have stopped walking, or the positions noted below would no longer hold when
    // the stone lands.
    ASSERT_GT(field.StepUntilSettled(600), 0);
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
    BattleMilitary_Defender* squad = military_test::MilitaryField::Military(1);
    std::vector<BattleCharUser*> members = squad->GetMilitaryObjList();
    fen::SetBattleLayerMatrix(*fen::PhysicsSystem::Find(field.GetEngine()));
    // Hit points and block rates are the rows' own (soldiers never block).
    std::vector<std::int64_t> before;
    for (BattleCharUser* member : members) {
        before.push_back(member->OBJECT()->GetComponent<DefenderProcessor>()->DEFENDER_INFO()->i64HP);
    }
    // The stone comes from -z: the front-most unit is the one it meets.
    BattleCharUser* struck = members.front();
    for (BattleCharUser* member : members) {
        if (military_test::At(member).z < military_test::At(struck).z) {
            struck = member;
        }
    }
    const glm::vec3 v3Struck = military_test::At(struck);
    // Where each stood as the stone fell (the blow pushes them), and who the burst reaches.
    std::vector<glm::vec3> stood;
    for (BattleCharUser* member : members) {
        stood.push_back(military_test::At(member));
    }
    // Asked before the stone is fired, since the blow pushes units and could move them across the
    // edge of the range.
    const std::vector<fen::GameObject*> reached =
        PlayerMilitaryManager::Instance().GetDefenderListWithInRange(v3Struck, 2.0f);

    combat_test::AddFoeRow(combat_test::kFoe, 0.0f);
    // The troop is declared before the catapult so that it is destroyed after it; the unit keeps
    // to its troop while it lives.
    BattleMilitary_Enemy troop(90);
    BattleCharUser catapult;
    catapult.InitChar(&troop, "Character/Soldier/TestSol", v3Struck + glm::vec3(0, 0, -6), 3.0f, glm::vec4(1.0f));
    AIProcessor& launcher = catapult.OBJECT()->AddComponent<AIProcessor>();
    launcher.Init(&catapult, combat_test::kFoe);
    launcher.SetEnabled(false);
    launcher.ENEMY_INFO()->SORT = ENEMY_SORT::CATAPULTA;
    launcher.ENEMY_INFO()->ATTACK = 9;
    launcher.ENEMY_INFO()->ATTACK_KNOCK_BACK = 0.25f;

    EnemyArrowProcessor& stone =
        Fire<EnemyArrowProcessor>(*catapult.OBJECT(), v3Struck + glm::vec3(0, 1, -6), *struck->OBJECT());
    fen::Ref<fen::GameObject> obj(stone.GetGameObject());
    EXPECT_EQ(obj->Layer(), fen::Layers::NameToLayer("ARROW_ENEMY"));
    field.Step(10);
    // The stone is gone within ten steps, so unlike an arrow it doesn't stay for half a second
    // after the hit.
    EXPECT_FALSE(obj);
    int nearHit = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        BattleCharUser* member = members[i];
        const DefenderProcessor* processor = member->OBJECT()->GetComponent<DefenderProcessor>();
        const bool inBurst = std::find(reached.begin(), reached.end(), member->OBJECT()) != reached.end();
        EXPECT_EQ(inBurst, glm::distance(stood[i], v3Struck) <= 2.0f);
        // The struck unit is at distance 0 and so within the burst as well, yet it loses 9 once,
        // not 18.
        const std::int64_t expected = inBurst || member == struck ? before[i] - 9 : before[i];
        EXPECT_EQ(processor->DEFENDER_INFO()->i64HP, expected) << i;
        // Neighbours are pushed away from the struck unit, not from the catapult. The struck unit
        // is left out because its own offset is zero and has no direction.
        if (member != struck && inBurst) {
            ++nearHit;
            const glm::vec3 dir = fen::Math::Normalized(stood[i] - v3Struck);
            EXPECT_TRUE(fen::Math::Equal(processor->ATTACKED_DIR(), dir));
        }
    }
    // Without a neighbour in range the direction checks above would pass without having run.
    EXPECT_GT(nearHit, 0) << "no neighbour stood within the burst";
    // No CombatField destructor resets the shared state here. Only EXPECTs follow the point where
    // it was set, so this line is reached even after a failed check.
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
}

}  // namespace
