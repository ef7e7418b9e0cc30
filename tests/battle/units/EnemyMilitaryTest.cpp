// The enemy military: succession of command, corpses on real time frame by frame, the end of the battle.

#include <gtest/gtest.h>

#include "MilitaryFixture.h"
#include "battle/ai/AIProcessor.h"
#include "battle/units/MilitaryFormation.h"
#include "platform/core/Time.h"
#include "platform/runtime/Random.h"
#include "shell/Util/UtilManager.h"

using namespace military_test;

namespace {

std::unique_ptr<INGAME_ENEMY_INFO> Member(BattleMilitary_Enemy& military, int spot, glm::vec3 at) {
    auto info = std::make_unique<INGAME_ENEMY_INFO>();
    // Ids come from the spot number, so they are unique within one troop, with enemy-0 for the
    // commander. Two troops built this way would repeat them.
    info->SOLDIER_UNIQUE_ID = "enemy-" + std::to_string(spot);
    info->SetMILITARY_ID(military.MILITARY_ID());
    info->SetMILITARY_POS_IDX(spot);
    auto battleChar = std::make_unique<BattleCharUser>();
    battleChar->InitChar(&military, "Character/Soldier/TestSol", at, 2.0f, glm::vec4(1.0f));
    // The brain is attached while battleChar still points at the character, because SetSOLDIER
    // takes ownership and the local pointer is null afterwards.
    battleChar->OBJECT()->AddComponent<AIProcessor>().Init(battleChar.get(), 0);
    info->SetSOLDIER(std::move(battleChar));
    return info;
}

// A landed troop in the enemy registry: a commander and `soldiers` soldiers.
BattleMilitary_Enemy& Land(int soldiers) {
    auto military = std::make_unique<BattleMilitary_Enemy>(77);
    // The reference stays valid after the move into the registry below, since moving a unique_ptr
    // hands over the pointer and leaves the object where it is.
    BattleMilitary_Enemy& out = *military;
    out.SetCommander(Member(out, 0, glm::vec3(2.0f, 0.0f, 2.0f)));
    for (int i = 0; i < soldiers; ++i) {
        // The soldiers are made at the origin, away from the commander at (2, 0, 2), so a soldier
        // found on its spot must have been put there by the troop.
        out.AddNewSol(Member(out, i + 1, glm::vec3(0.0f)));
    }
    EnemyMilitaryManager::Instance().Militaries().Set(77, std::move(military));
    return out;
}

}  // namespace

TEST(EnemyMilitaryTest, SoldiersStandOnWorldAxisSpotsAndTheThirteenthIsRefused) {
    MilitaryField field;
    BattleMilitary_Enemy& military = Land(12);
    const glm::vec3 commander = At(military.GetCommanderBattleChar());
    for (INGAME_ENEMY_INFO* sol : military.GetMilitarySolListByIndex()) {
        EXPECT_EQ(At(sol->SOLDIER()), commander + MilitaryFormation::SpotOffset(sol->MILITARY_POS_IDX()));
    }
    military.AddNewSol(Member(military, 13, glm::vec3(0.0f)));
    EXPECT_TRUE(field.Log()->Has("ERROR, AddNewSol(), Max Count"));
    // Twelve soldiers and the commander; the refused one must not be counted.
    EXPECT_EQ(military.GetMilitaryObjList().size(), 13u);
    // Spot 11 is added along the world axes, without the turn by the commander's facing that the
    // defenders' formation makes.
    EXPECT_EQ(military.GetTargetTileSolPos(glm::vec3(0.0f), 11), glm::vec3(0.0f, 0.0f, -1.6f));
}

TEST(EnemyMilitaryTest, AFallenCommanderHandsOverToARandomSoldierUntilNoneIsLeft) {
    MilitaryField field;
    BattleMilitary_Enemy& military = Land(3);
    // The deaths leave 2, 1, 0 and 0 soldiers: three times a soldier leaves the list to take
    // command, and the fourth death finds nobody and ends the troop. The max below keeps that last
    // round from casting -1 to a huge size.
    for (int left = 3; left >= 0; --left) {
        BattleCharUser* commander = military.GetCommanderBattleChar();
        military.OnDie(commander);
        EXPECT_EQ(military.GetMilitarySolListByIndex().size(), static_cast<std::size_t>(std::max(left - 1, 0)));
        EXPECT_EQ(military.IsExterminate(), left == 0) << left;
        if (left > 0) {
            EXPECT_NE(military.GetCommanderBattleChar(), commander);
            // The successor has moved out of the soldiers' records, so looking it up as a soldier
            // must find nothing.
            EXPECT_EQ(military.GetSolInfo(military.GetCommanderBattleChar()), nullptr);
        }
    }
    // The last death logs the change as well, although nobody is left to take over. No frame runs
    // during the loop, so no corpse has had time to expire.
    EXPECT_EQ(field.Log()->Count("Change Enemy Commander"), 4u);
    EXPECT_EQ(military.CorpseCount(), 4u);
}

TEST(EnemyMilitaryTest, EveryMemberWalksAtItsCommandersCombatSpeedAndAloneAtItsOwn) {
    MilitaryField field;
    BattleMilitary_Enemy& military = Land(2);
    // Taken before the deaths, with the commander first. The pointers are used again after the
    // whole troop has fallen, which works because no frame passes and the corpses are still held.
    const std::vector<BattleCharUser*> members = military.GetMilitaryObjList();
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Speeds of 3, 4 and 5 tell a member's own speed apart from its commander's.
        members[i]->OBJECT()->GetComponent<AIProcessor>()->ENEMY_INFO()->MOVE_SPEED = 3.0f + static_cast<float>(i);
    }
    for (BattleCharUser* member : members) {
        EXPECT_EQ(military.GetSpeed(member), 3.0f);
    }
    // A soldier without a brain asks all the same and keeps pace.
    auto stray = std::make_unique<BattleCharUser>();
    stray->InitChar(&military, "Character/Soldier/TestSol", glm::vec3(0.0f), 2.0f, glm::vec4(1.0f));
    EXPECT_EQ(military.GetSpeed(stray.get()), 3.0f);

    while (!military.IsExterminate()) {
        military.OnDie(military.GetCommanderBattleChar());
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(military.GetSpeed(members[i]), 3.0f + static_cast<float>(i)) << i;
    }
    // With no commander and no brain to ask, the speed comes from the character's own move
    // processor.
    EXPECT_EQ(military.GetSpeed(stray.get()), stray->GetCharMoveProcessor()->GetCharSpeed());
    EXPECT_EQ(military.GetSpeed(nullptr), 0.0f);
    // The stray was never added to the troop, so the test has to destroy its object itself.
    stray->DestroyObj();
}

TEST(EnemyMilitaryTest, ASoldierToldToFollowHeadsForItsCommandersMarchTargetEvenWhenAlreadyInMove) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    BattleMilitary_Enemy& military = Land(1);
    AIProcessor* commander = military.GetCommanderBattleChar()->OBJECT()->GetComponent<AIProcessor>();
    BattleCharUser* soldier = military.GetMilitarySolListByIndex().front()->SOLDIER();
    AIProcessor* unit = soldier->OBJECT()->GetComponent<AIProcessor>();
    const CharMoveProcessor* move = soldier->GetCharMoveProcessor();
    for (glm::vec3 target : {glm::vec3(-10.0f, 0.0f, 5.0f), glm::vec3(8.0f, 0.0f, -6.0f)}) {
        // The target is set on the commander's info alone, so the soldier can reach it only by
        // looking it up there. Two different targets expose a destination left over from the first
        // order.
        commander->ENEMY_INFO()->SetMOVE_TARGET(target);
        unit->OnMoveFollowCommander();
        EXPECT_EQ(unit->CURRENT_STATE(), ENEMY_STATE::MOVE);
        EXPECT_EQ(move->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::MOVE_FOLLOW_COMMANDER);
        // The second order comes while it is in MOVE already: the state is entered again for the new target.
        EXPECT_EQ(move->FINAL_CHAR_POS(), target);
    }
}

TEST(EnemyMilitaryTest, ACorpseGoesAtTheFirstUpdateFourSecondsOfRealTimeAfterItsDeath) {
    struct Case {
        std::int64_t deathFrame;
        float timeScale;
        std::int64_t frames;
    };
    // 120 frames make up the four seconds. The float difference of two clock readings can fall
    // just under 4.0 at the 120th frame, and then the corpse stays for one more. The last case
    // slows the game to 0.2: a corpse aged on game time would need about 600 frames.
    for (const Case c : {Case{100, 1.0f, 120}, Case{4, 1.0f, 121}, Case{20, 1.0f, 121}, Case{100, 0.2f, 120}}) {
        MilitaryField field;
        BattleMilitary_Enemy& military = Land(2);
        UtilManager::Instance().OnGameTimeScale(c.timeScale);
        ASSERT_LT(field.Frame(), c.deathFrame);
        // Stops one frame short, because InFrame takes a step of its own and the death has to fall
        // in exactly deathFrame.
        while (field.Frame() + 1 < c.deathFrame) {
            field.Step();
        }
        BattleCharUser* dying = military.GetMilitarySolListByIndex().front()->SOLDIER();
        fen::Ref<fen::GameObject> corpse = dying->OBJECT();
        float died = 0.0f;
        field.InFrame([&] {
            ASSERT_EQ(field.Frame(), c.deathFrame);
            died = fen::Time::RealtimeSinceStartup();
            military.OnDie(dying);
        });
        // Each frame's expectation from the same float arithmetic, read before the militaries update.
        std::int64_t gone = -1;
        bool due = false;
        // The hook runs in the same stage update just ahead of the militaries, so it reads the
        // clock value that their own check will see.
        field.Stage().before = [&] { due = fen::Time::RealtimeSinceStartup() - died >= 4.0f; };
        for (int i = 0; i < 130 && gone < 0; ++i) {
            field.Step();
            EXPECT_EQ(military.CorpseCount() == 0, due) << field.Frame();
            if (military.CorpseCount() == 0) {
                gone = field.Frame();
            }
        }
        // The hook holds references to locals of this round, so it is cleared before they go out
        // of scope.
        field.Stage().before = nullptr;
        EXPECT_EQ(gone - c.deathFrame, c.frames) << c.deathFrame << " at " << c.timeScale;
        field.Step();
        EXPECT_FALSE(corpse);
    }
}

TEST(EnemyMilitaryTest, TheBattleEndDestroysMembersAndCorpses) {
    MilitaryField field;
    BattleMilitary_Enemy& military = Land(2);
    std::vector<fen::Ref<fen::GameObject>> objects;
    for (BattleCharUser* member : military.GetMilitaryObjList()) {
        objects.emplace_back(member->OBJECT());
    }
    // One soldier dies first, so the end of the battle has to clear a corpse as well as the living
    // members.
    military.OnDie(military.GetMilitarySolListByIndex().front()->SOLDIER());
    field.InFrame([] { EnemyMilitaryManager::Instance().OnStageEnd(); });
    for (const auto& obj : objects) {
        EXPECT_FALSE(obj);
    }
    // The registry owned the troop, so the military reference must not be used from here on.
    EXPECT_TRUE(EnemyMilitaryManager::Instance().Militaries().Empty());
}
