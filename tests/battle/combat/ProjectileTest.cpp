#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "battle/combat/CombatFixture.h"
#include "battle/combat/DefenderArrowProcessor.h"
#include "battle/combat/EnemyArrowProcessor.h"
#include "battle/combat/MathParabola.h"
#include "platform/core/Math.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"

namespace {

using combat_test::CombatField;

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
        const glm::vec2 q = MathParabola::Parabola(glm::vec2(start.x, start.y), glm::vec2(end.x, end.y), 3.0f, c.t);
        EXPECT_NEAR(q.x, c.expected.x, 1e-5f) << c.t;
        EXPECT_NEAR(q.y, c.expected.y, 1e-5f) << c.t;
    }
}

// A player arrow made by hand and fired at the object from start.
template <class Projectile>
Projectile& Fire(CombatField& f, fen::GameObject& attacker, glm::vec3 start, fen::GameObject& target) {
    fen::GameObject* copy = fen::Instantiate(fen::Resources::Load<fen::Template>("Character/Arrow/Normal"));
    Projectile& arrow = copy->AddComponent<Projectile>();
    arrow.OnFire(&attacker, start, &target);
    (void)f;
    return arrow;
}

TEST(Projectile, FliesItsArcToTheScatteredAimAndGoesAtThe500thStep) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        CombatField f;
        BattleCharUser& archer = f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER);
        fen::GameObject& mark = f.field.GetEngine().CreateObject("Mark");
        mark.GetTransform().SetPosition({0, 0, 30});
        fen::Random::SetDefault(std::make_unique<fen::Random>(seed));
        fen::Random expect(seed);
        glm::vec3 aim(0, 0, 30);
        if (expect.Range(0, 100) >= 50) {
            const float x = expect.Range(-3.0f, 3.0f);
            aim += glm::vec3(x, 0.0f, expect.Range(-3.0f, 3.0f));
        }
        const glm::vec3 start(0, 1, 0);
        DefenderArrowProcessor& arrow = Fire<DefenderArrowProcessor>(f, *archer.OBJECT(), start, mark);
        fen::Ref<fen::GameObject> obj(arrow.GetGameObject());
        EXPECT_EQ(arrow.CURRENT_ARROW_STATE(), ARROW_STATE::FLY);
        EXPECT_EQ(obj->Layer(), fen::Layers::NameToLayer("ARROW_DEFENDER"));
        EXPECT_TRUE(fen::Math::Equal(arrow.TARGET_POS(), aim)) << seed;
        combat_test::StepWatch& watch = f.Watch();
        int over = 0;
        watch.onStep = [&](int step) {
            if (!obj) {
                return;
            }
            const glm::vec3 at = obj->GetTransform().Position();
            const glm::vec3 p = MathParabola::Parabola(start, aim, 3.0f, arrow.ACCUM_FLY_TIME() / 0.37f);
            EXPECT_TRUE(fen::Math::Equal(at, p)) << step;
            if (over == 0 && arrow.ACCUM_FLY_TIME() > 10.0f) {
                over = step;
            }
        };
        while (obj && watch.steps < 600) {
            f.field.Step();
        }
        EXPECT_EQ(over, 500) << seed;
        EXPECT_LE(watch.steps, 501);
    }
}

TEST(Projectile, AHitStaysHalfASecondAndABlockBouncesForThree) {
    struct Case {
        ATTACK_RESULT result;
        ARROW_STATE state;
        int lastStep;
    };
    for (const Case& c :
         {Case{ATTACK_RESULT::ATTACK, ARROW_STATE::COL, 25}, Case{ATTACK_RESULT::BLOCKED, ARROW_STATE::BLOCKED, 151}}) {
        CombatField f;
        f.result = c.result;
        BattleCharUser& archer = f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER, 11, 0.75f);
        BattleCharUser& enemy = f.Enemy({0, 0, 6}, ENEMY_SORT::INFANTRY);
        // A seed whose shot stays on the aim point, so the arrow meets the enemy.
        std::uint64_t seed = 1;
        while (fen::Random(seed).Range(0, 100) >= 50) {
            ++seed;
        }
        fen::Random::SetDefault(std::make_unique<fen::Random>(seed));
        const glm::vec3 start(0, 1, 0);
        DefenderArrowProcessor& arrow = Fire<DefenderArrowProcessor>(f, *archer.OBJECT(), start, *enemy.OBJECT());
        fen::Ref<fen::GameObject> obj(arrow.GetGameObject());
        combat_test::StepWatch& watch = f.Watch();
        int since = 0;
        int last = 0;
        glm::vec3 drop(0.0f);
        float height = 0.0f;
        watch.onStep = [&](int) {
            if (!obj || arrow.CURRENT_ARROW_STATE() != c.state || last != 0) {
                return;
            }
            ++since;
            const float timer = c.state == ARROW_STATE::COL ? arrow.ACCUM_COL_TIME() : arrow.ACCUM_FLY_TIME_BLOCKED();
            if (timer > (c.state == ARROW_STATE::COL ? 0.5f : 3.0f)) {
                last = since;
            }
            drop = arrow.TARGET_POS_BLOCKED() - arrow.START_POS_BLOCKED();
            height = arrow.HEIGHT_BLOCKED();
        };
        int frames = 0;
        while (obj && last == 0 && frames++ < 300) {
            f.field.Step();
        }
        // Gone at the end of the frame of that step.
        EXPECT_FALSE(obj);
        EXPECT_EQ(last, c.lastStep);
        ASSERT_EQ(f.hits.size(), 1u);
        EXPECT_EQ(f.hits[0].damage, 11);
        EXPECT_FLOAT_EQ(f.hits[0].knockBack, 0.75f);
        const glm::vec3 dir = fen::Math::Normalized(enemy.OBJECT()->GetTransform().Position() - start);
        EXPECT_TRUE(fen::Math::Equal(f.hits[0].dir, dir));
        if (c.result == ATTACK_RESULT::BLOCKED) {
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
    BattleCharUser& archer = f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER);
    BattleCharUser& enemy = f.Enemy({0, 0, 6}, ENEMY_SORT::INFANTRY);
    DefenderArrowProcessor& arrow = Fire<DefenderArrowProcessor>(f, *archer.OBJECT(), {0, 1, 0}, *enemy.OBJECT());
    enemy.GetAniProcessor()->SetBaseAniState(CHAR_BASE_ANI::DIE);
    fen::Ref<fen::GameObject> obj(arrow.GetGameObject());
    f.field.Step(10);
    EXPECT_EQ(arrow.CURRENT_ARROW_STATE(), ARROW_STATE::COL);
    f.field.Step(30);
    EXPECT_FALSE(obj);
    EXPECT_TRUE(f.hits.empty());
}

TEST(Projectile, ACatapultStoneBurstsOnTheStruckUnitAndItsNeighbours) {
    CombatField f;
    BattleCharUser& catapult = f.Enemy({0, 0, 0}, ENEMY_SORT::CATAPULTA);
    BattleCharUser& struck = f.Defender({0, 0, 6}, DEFENDER_SORT::INFANTRY);
    BattleCharUser& near = f.Defender({1.5f, 0, 6}, DEFENDER_SORT::INFANTRY);
    CombatLinks::Instance().DefendersInRange = [&](glm::vec3, float range) {
        EXPECT_FLOAT_EQ(range, 2.0f);
        return std::vector<fen::GameObject*>{struck.OBJECT(), near.OBJECT()};
    };
    EnemyArrowProcessor& stone = Fire<EnemyArrowProcessor>(f, *catapult.OBJECT(), {0, 1, 0}, *struck.OBJECT());
    fen::Ref<fen::GameObject> obj(stone.GetGameObject());
    EXPECT_EQ(obj->Layer(), fen::Layers::NameToLayer("ARROW_ENEMY"));
    f.field.Step(10);
    EXPECT_FALSE(obj);
    ASSERT_EQ(f.hits.size(), 2u);
    EXPECT_EQ(f.hits[0].target, struck.OBJECT());
    EXPECT_EQ(f.hits[1].target, near.OBJECT());
    EXPECT_TRUE(fen::Math::Equal(f.hits[1].dir, glm::vec3(1, 0, 0)));
    EXPECT_EQ(f.hits[1].damage, 9);
}

}  // namespace
