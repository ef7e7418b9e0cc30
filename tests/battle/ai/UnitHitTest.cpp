// The hits both sides' units take: the block draw, the battle-only guard, damage and death, the five-step push
// restarted by every hit, the tipped heroes, the king's death and the units' sounds.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/units/MilitaryFixture.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Random.h"
#include "support/FrameProbes.h"

using namespace military_test;

namespace {

// The plain foe's kind, which SetUp registers with a block rate of 0. The block test adds each
// foe's id to it, giving kinds 671 to 674, so its rows never replace this one.
constexpr std::int64_t kFoeKind = 601;

// Every draw gives the same raw bits: 0 draws the low end of a range, 2^24 its high end.
class FixedRandom : public fen::Random {
  public:
    explicit FixedRandom(std::uint64_t bits) : fen::Random(0), m_bits(bits) {}

  protected:
    std::uint64_t NextBits() override { return m_bits; }

  private:
    std::uint64_t m_bits;
};
constexpr std::uint64_t kDrawLow = 0;
constexpr std::uint64_t kDrawHigh = 1ull << 24;

// The row has to be registered before Foe() builds a unit of that kind, because the unit's
// processor is initialised from the kind alone. The 50 HP are what the damage checks count from: a
// hit of 7 leaves 43, a hit of 1000 kills.
void AddFoeRow(std::int64_t kind, float fBlockRate) {
    auto row = std::make_unique<TableSoldierEnemyData>();
    row->i64Kind = kind;
    row->i64HP = 50;
    row->i64Attack = 5;
    row->fAttackSpeed = 1.0f;
    row->fMoveSpeed = 3.0f;
    row->fMoveAniSpeed = 1.0f;
    row->fBlockRate = fBlockRate;
    row->sortType = ENEMY_SORT::INFANTRY;
    row->eSOUND_ATTACK = SOUND_EFFECT_SORT::ATTACK_SPEAR;
    row->eSOUND_ATTACK_BLOCKED = SOUND_EFFECT_SORT::BLOCK_SEPAR;
    TableSoldierEnemyManager::Instance().SetData(std::move(row));
}

// An enemy commander alone, far from everything, its own decisions switched off unless asked.
BattleCharUser* Foe(BattleMilitary_Enemy*& military, int id, std::int64_t kind, glm::vec3 at, bool bEnabled = false) {
    auto owned = std::make_unique<BattleMilitary_Enemy>(id);
    // The raw pointer is taken before ownership moves to the registry. Moving a unique_ptr leaves
    // the object where it is, so the caller's pointer stays good for as long as the registry keeps
    // the troop.
    military = owned.get();
    auto info = std::make_unique<INGAME_ENEMY_INFO>();
    info->SOLDIER_UNIQUE_ID = "foe-" + std::to_string(id);
    info->SetMILITARY_ID(id);
    auto battleChar = std::make_unique<BattleCharUser>();
    battleChar->InitChar(military, "Character/Soldier/TestSol", at, 3.0f, glm::vec4(1.0f));
    AIProcessor& processor = battleChar->OBJECT()->AddComponent<AIProcessor>();
    processor.Init(battleChar.get(), kind);
    // A disabled processor can still be hit, since the tests call OnAttacked on it directly. Only
    // tests that need its physics step, and with it the push, ask for an enabled one.
    processor.SetEnabled(bEnabled);
    // Ownership of the unit goes to the info here, so the processor must have received its pointer
    // before this; battleChar is null afterwards.
    info->SetSOLDIER(std::move(battleChar));
    military->SetCommander(std::move(info));
    EnemyMilitaryManager::Instance().Militaries().Set(id, std::move(owned));
    return military->GetCommanderBattleChar();
}

AIProcessor* Enemy(BattleCharUser* unit) {
    return unit->OBJECT()->GetComponent<AIProcessor>();
}
DefenderProcessor* Defender(BattleCharUser* unit) {
    return unit->OBJECT()->GetComponent<DefenderProcessor>();
}

using fen::test::StepWatch;

// Each test gets a fresh field with two heroes, already settled on their places, and a battle in
// progress. Tests that want other conditions change them after this.
class UnitHitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_field = std::make_unique<MilitaryField>();
        ASSERT_TRUE(m_field->LoadMap());
        MilitaryField::SaveHeroes(2, 1);
        m_field->InitMilitary();
        ASSERT_GT(m_field->StepUntilSettled(600), 0);
        AddFoeRow(kFoeKind, 0.0f);
        // Hits count only while the stage is in progress, so without this every OnAttacked below
        // would return NONE.
        BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
    }
    // The default generator is shared beyond the fixture, so a fixed one left in place would
    // decide the draws of the next test as well.
    void TearDown() override { fen::Random::SetDefault(nullptr); }

    static BattleCharUser* King() { return MilitaryField::Military(1)->GetCommanderBattleChar(); }
    static BattleCharUser* Hero() { return MilitaryField::Military(2)->GetCommanderBattleChar(); }

    std::unique_ptr<MilitaryField> m_field;
};

// The comparison is strictly "draw < rate". With rate 0 and draw 0 the hit lands, as 0 is not
// below 0; with rate 100 and draw 100 it lands too; draw 0 against rate 10 is blocked.
TEST_F(UnitHitTest, ABlockIsADrawInZeroToHundredBelowTheRateOnBothSides) {
    struct Case {
        const char* name;
        float rate;
        std::uint64_t draw;
        ATTACK_RESULT result;
    };
    const std::vector<Case> cases = {
        {"rate 0 never blocks", 0.0f, kDrawLow, ATTACK_RESULT::ATTACK},
        {"rate 100 at a draw of exactly 100", 100.0f, kDrawHigh, ATTACK_RESULT::ATTACK},
        {"rate 100 at 0", 100.0f, kDrawLow, ATTACK_RESULT::BLOCKED},
        {"rate 10 at 0", 10.0f, kDrawLow, ATTACK_RESULT::BLOCKED},
    };
    BattleMilitary_Enemy* troop = nullptr;
    int id = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both hits of a case, on the enemy and on the hero, are decided by this one value, so
        // they must end the same way.
        fen::Random::SetDefault(std::make_unique<FixedRandom>(c.draw));
        const std::int64_t kind = kFoeKind + id;
        AddFoeRow(kind, c.rate);
        BattleCharUser* foe = Foe(troop, id++, kind, glm::vec3(-20.0f, 0.0f, -20.0f));
        AIProcessor* enemy = Enemy(foe);
        EXPECT_EQ(enemy->GetBlockRate(), c.rate);
        EXPECT_EQ(enemy->OnAttacked(Defender(King()), 7, glm::vec3(1.0f, 0.0f, 0.0f), 2.0f), c.result);
        const bool bHit = c.result == ATTACK_RESULT::ATTACK;
        EXPECT_EQ(enemy->ENEMY_INFO()->i64HP, bHit ? 43 : 50);
        // A blocked hit leaves no trace: neither the HP nor the stored push strength changes. This
        // foe is new in each case, so 0 is its untouched value.
        EXPECT_EQ(enemy->ATTACKED_KNOCKBACK(), bHit ? 2.0f : 0.0f);

        DefenderProcessor* hero = Defender(Hero());
        hero->DEFENDER_INFO()->BLOCK_RATE = c.rate;
        // Read anew in each case because the same hero serves them all: the first two cases land
        // and cost it 9 each, the last two are blocked.
        const std::int64_t hp = hero->DEFENDER_INFO()->i64HP;
        EXPECT_EQ(hero->OnAttacked(enemy, 9, glm::vec3(0.0f, 0.0f, 1.0f), 0.0f), c.result);
        EXPECT_EQ(hero->DEFENDER_INFO()->i64HP, bHit ? hp - 9 : hp);
    }
}

TEST_F(UnitHitTest, OutsideABattleAHitChangesNothing) {
    BattleMilitary_Enemy* troop = nullptr;
    BattleCharUser* foe = Foe(troop, 80, kFoeKind, glm::vec3(-20.0f, 0.0f, -20.0f));
    // Switched off only after the foe stands. Both hits would kill in a battle, so the untouched
    // HP and states show that the guard comes before any damage.
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
    EXPECT_EQ(Enemy(foe)->OnAttacked(Defender(King()), 1000, glm::vec3(1.0f, 0.0f, 0.0f), 2.0f), ATTACK_RESULT::NONE);
    EXPECT_EQ(Enemy(foe)->ENEMY_INFO()->i64HP, 50);
    EXPECT_NE(Enemy(foe)->CURRENT_STATE(), ENEMY_STATE::DIE);
    EXPECT_EQ(Defender(King())->OnAttacked(Enemy(foe), 100000, glm::vec3(1.0f, 0.0f, 0.0f), 2.0f), ATTACK_RESULT::NONE);
    EXPECT_NE(Defender(King())->CURRENT_STATE(), DEFENDER_STATE::DIE);
}

// Eight steps push in all, not ten: the second hit replaces what is left of the first push instead
// of adding to it.
TEST_F(UnitHitTest, AKnockBackPushesForFivePhysicsStepsAndEveryHitStartsItAgain) {
    fen::Random::SetDefault(std::make_unique<FixedRandom>(kDrawHigh));
    BattleMilitary_Enemy* troop = nullptr;
    // Enabled: the push is its physics step; with a block rate of 0 and no sight it only marches.
    BattleCharUser* foe = Foe(troop, 81, kFoeKind, glm::vec3(-20.0f, 0.0f, -20.0f), true);
    AIProcessor* enemy = Enemy(foe);
    // The character's own body.
    ASSERT_NE(foe->OBJECT()->GetComponent<fen::Rigidbody>(), nullptr);
    fen::Rigidbody& body = *foe->OBJECT()->GetComponent<fen::Rigidbody>();
    StepWatch& watch = m_field->GetEngine().CreateObject("Watch").AddComponent<StepWatch>();
    std::vector<glm::vec3> forces;
    std::vector<int> counters;
    // The force is recorded before the second hit is dealt, so step 3 still shows the first push
    // with counter 3, and step 4 shows the second push with counter 1.
    watch.onStep = [&](int step) {
        forces.push_back(body.PendingForce());
        counters.push_back(enemy->CURRENT_FORCE_FRAME());
        if (step == 3) {
            enemy->OnAttacked(Defender(King()), 1, glm::vec3(0.0f, 0.0f, 1.0f), 4.0f);
        }
    };
    // The hit comes before any step; the second at the end of the third.
    ASSERT_EQ(enemy->OnAttacked(Defender(King()), 1, glm::vec3(1.0f, 0.0f, 0.0f), 2.0f), ATTACK_RESULT::ATTACK);
    EXPECT_FALSE(body.IsKinematic());
    // Counts physics steps, not frames, so that both lists hold at least the ten entries compared
    // below.
    while (watch.steps < 10) {
        m_field->Step();
    }
    const glm::vec3 first(2.0f, 0.0f, 0.0f);
    const glm::vec3 second(0.0f, 0.0f, 4.0f);
    const std::vector<glm::vec3> expectedForces = {first,  first,  first,  second,          second,
                                                   second, second, second, glm::vec3(0.0f), glm::vec3(0.0f)};
    // The counter stops at 5 and stays there once the push is over, so steps 9 and 10 show 5 with
    // no force.
    const std::vector<int> expectedCounters = {1, 2, 3, 1, 2, 3, 4, 5, 5, 5};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(forces[static_cast<std::size_t>(i)], expectedForces[static_cast<std::size_t>(i)]) << "step " << i + 1;
        EXPECT_EQ(counters[static_cast<std::size_t>(i)], expectedCounters[static_cast<std::size_t>(i)])
            << "step " << i + 1;
    }
    EXPECT_TRUE(enemy->IsKnockBackEnd());
    // The callback holds references to this test's locals, while the watch lives on in the field
    // until the fixture is destroyed.
    watch.onStep = nullptr;

    // A killing hit pushes nothing.
    EXPECT_EQ(enemy->OnAttacked(Defender(King()), 1000, glm::vec3(-1.0f, 0.0f, 0.0f), 3.0f), ATTACK_RESULT::ATTACK);
    EXPECT_EQ(enemy->CURRENT_STATE(), ENEMY_STATE::DIE);
    // The direction is still that of the second hit: (0, 0, 4) / 4 = (0, 0, 1). The killing hit
    // reports ATTACK but stores no push, and a dead unit then answers NONE.
    EXPECT_EQ(enemy->ATTACKED_DIR(), second / 4.0f);
    EXPECT_EQ(enemy->OnAttacked(Defender(King()), 1, glm::vec3(1.0f, 0.0f, 0.0f), 2.0f), ATTACK_RESULT::NONE);
}

TEST_F(UnitHitTest, APlayerUnitIsPushedForFivePhysicsStepsWhileItsAgentIsOn) {
    fen::Random::SetDefault(std::make_unique<FixedRandom>(kDrawHigh));
    BattleMilitary_Enemy* troop = nullptr;
    AIProcessor* enemy = Enemy(Foe(troop, 84, kFoeKind, glm::vec3(-20.0f, 0.0f, -20.0f)));
    DefenderProcessor* hero = Defender(Hero());
    hero->DEFENDER_INFO()->BLOCK_RATE = 0.0f;
    fen::Rigidbody& body = *Hero()->OBJECT()->GetComponent<fen::Rigidbody>();
    StepWatch& watch = m_field->GetEngine().CreateObject("Watch").AddComponent<StepWatch>();
    std::vector<glm::vec3> forces;
    std::vector<bool> ended;
    watch.onStep = [&](int) {
        forces.push_back(body.PendingForce());
        ended.push_back(hero->IsKnockBackEnd());
    };
    // A direction of length 1 (0.36 + 0.64 = 1), so at strength 3 the expected force is (1.8, 0,
    // 2.4).
    const glm::vec3 dir(0.6f, 0.0f, 0.8f);
    ASSERT_EQ(hero->OnAttacked(enemy, 1, dir, 3.0f), ATTACK_RESULT::ATTACK);
    EXPECT_EQ(hero->ATTACKED_DIR(), dir);
    EXPECT_EQ(hero->ATTACKED_KNOCKBACK(), 3.0f);
    EXPECT_FALSE(hero->IsKnockBackEnd());
    while (watch.steps < 7) {
        m_field->Step();
    }
    watch.onStep = nullptr;
    for (int i = 0; i < 7; ++i) {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(forces[at], i < 5 ? dir * 3.0f : glm::vec3(0.0f)) << "step " << i + 1;
        // The push already counts as ended after the fifth step, the same step that still applied
        // the last force; the sixth is the first without one.
        EXPECT_EQ(ended[at], i >= 4) << "step " << i + 1;
    }
    // A hit without a push keeps the last push's direction and strength.
    ASSERT_EQ(hero->OnAttacked(enemy, 1, glm::vec3(1.0f, 0.0f, 0.0f), 0.0f), ATTACK_RESULT::ATTACK);
    EXPECT_EQ(hero->ATTACKED_DIR(), dir);
    EXPECT_TRUE(hero->IsKnockBackEnd());
    // A new push with the agent off is over before it starts.
    Hero()->OBJECT()->GetComponent<fen::NavMeshAgent>()->SetEnabled(false);
    ASSERT_EQ(hero->OnAttacked(enemy, 1, glm::vec3(0.0f, 0.0f, 1.0f), 2.0f), ATTACK_RESULT::ATTACK);
    // The new strength is stored even though no push follows; with the agent off, only the end
    // check answers differently.
    EXPECT_EQ(hero->ATTACKED_KNOCKBACK(), 2.0f);
    EXPECT_TRUE(hero->IsKnockBackEnd());
}

TEST_F(UnitHitTest, TippingHeroesFallOverAndOnlyTheKingsDeathLosesTheBattle) {
    fen::Random::SetDefault(std::make_unique<FixedRandom>(kDrawHigh));
    BattleMilitary_Enemy* troop = nullptr;
    AIProcessor* enemy = Enemy(Foe(troop, 82, kFoeKind, glm::vec3(-20.0f, 0.0f, -20.0f)));
    struct Case {
        DEFENDER_SORT sort;
        bool bTipped;
    };
    const std::vector<Case> cases = {{DEFENDER_SORT::HERO_HIRO, true}, {DEFENDER_SORT::HERO_GUIDON, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sort));
        BattleCharUser* hero = Hero();
        DefenderProcessor* unit = Defender(hero);
        // Both cases kill the same hero, and a dead unit answers NONE, so it is restored first.
        // The sort and block rate are set after the refresh so that it cannot undo them.
        unit->Refresh();
        hero->Refresh();
        unit->DEFENDER_INFO()->SORT = c.sort;
        unit->DEFENDER_INFO()->BLOCK_RATE = 0.0f;
        EXPECT_EQ(unit->OnAttacked(enemy, 100000, glm::vec3(1.0f, 0.0f, 0.0f), 0.0f), ATTACK_RESULT::ATTACK);
        EXPECT_EQ(unit->CURRENT_STATE(), DEFENDER_STATE::DIE);
        const glm::vec3 up = hero->OBJECT()->GetTransform().LocalRotation() * glm::vec3(0.0f, 1.0f, 0.0f);
        // The height of the turned up vector is the cosine of the tilt: 0 for a unit lying at 90
        // degrees, 1 for one still upright.
        EXPECT_NEAR(up.y, c.bTipped ? 0.0f : 1.0f, 1e-4f);
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);
        EXPECT_EQ(unit->OnAttacked(enemy, 1, glm::vec3(1.0f, 0.0f, 0.0f), 0.0f), ATTACK_RESULT::NONE);
    }
    // The king comes last because its death ends the battle, and from then on hits are ignored.
    DefenderProcessor* king = Defender(King());
    king->DEFENDER_INFO()->BLOCK_RATE = 0.0f;
    // The defeat at once revives the squads and sends them home.
    EXPECT_EQ(king->OnAttacked(enemy, 100000, glm::vec3(1.0f, 0.0f, 0.0f), 0.0f), ATTACK_RESULT::ATTACK);
    // The stage is checked rather than the king's state, since the king no longer has to be dead
    // by the time the call returns.
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE) << "the battle ended in defeat";
}

TEST_F(UnitHitTest, HeroesSoundAsInfantryAndSoldiersAsTheirRowsSay) {
    BattleMilitary_Enemy* troop = nullptr;
    AIProcessor* enemy = Enemy(Foe(troop, 83, kFoeKind, glm::vec3(-20.0f, 0.0f, -20.0f)));
    // These are the two sounds AddFoeRow puts in the foe's row, so a match shows that the enemy
    // side reads them from its table.
    EXPECT_EQ(enemy->GetAttackSoundSort(), SOUND_EFFECT_SORT::ATTACK_SPEAR);
    EXPECT_EQ(enemy->GetAttackBlockSoundSort(), SOUND_EFFECT_SORT::BLOCK_SEPAR);
    const DefenderProcessor* king = Defender(King());
    EXPECT_EQ(king->GetAttackSoundSort(), SOUND_EFFECT_SORT::ATTACK_INFANTRY);
    EXPECT_EQ(king->GetAttackedSound(), SOUND_EFFECT_SORT::ATTACKED_INFANTRY);
    EXPECT_EQ(king->GetAttackBlockSoundSort(), SOUND_EFFECT_SORT::BLOCK_INFANTRY);
    // The fixture's soldier row names no sounds.
    const DefenderProcessor* soldier =
        Defender(MilitaryField::Military(1)->GetMilitarySolListByIndex().front()->SOLDIER());
    EXPECT_EQ(soldier->GetAttackSoundSort(), SOUND_EFFECT_SORT::NONE);
    EXPECT_EQ(soldier->GetAttackedSound(), SOUND_EFFECT_SORT::NONE);
}

}  // namespace
