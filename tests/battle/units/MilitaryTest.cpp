// The militaries on a field of our own: building from the save, tiles claimed, formation, swaps, the largest save
// walking in formation, hiring limits, range queries, the walk off for an exploration and the formation table.

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "MilitaryFixture.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/units/MilitaryFormation.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Util/UtilManager.h"

using namespace military_test;

namespace {

// The commander on its tile and every soldier on the spot it was sent to: its formation spot around the tile,
// turned with the commander's facing when the soldiers peeled off.
void ExpectInFormation(BattleMilitary_Defender& military) {
    const glm::vec3 tile = military.OWN_TILE()->GetTransform().Position();
    EXPECT_TRUE(OnGroundAt(At(military.GetCommanderBattleChar()), tile)) << "commander " << military.MILITARY_ID();
    for (INGAME_SOL_INFO* sol : military.GetMilitarySolListByIndex()) {
        const DBTableSoldierInfo* row = LocalDBSoldierManager::Instance().GetDBSoldierInfo(sol->SOLDIER_UNIQUE_ID);
        // The point the soldier was last sent to, which is checked twice: first that it is a
        // proper formation spot, then that the soldier has really arrived there.
        const glm::vec3 spot = sol->SOLDIER()->GetCharMoveProcessor()->FINAL_CHAR_POS();
        const glm::vec3 offset = MilitaryFormation::SpotOffset(row->MILITARY_BATTLE_POS_IDX);
        // Only the distance from the tile is compared, since the facing at the time of the order
        // is no longer known and a turn does not change a length. Spot 11, for example, may lie in
        // any direction but must be 1.6 away.
        EXPECT_NEAR(glm::length(glm::vec2(spot.x - tile.x, spot.z - tile.z)), glm::length(offset), 1e-4f)
            << "military " << military.MILITARY_ID() << " spot " << row->MILITARY_BATTLE_POS_IDX;
        EXPECT_TRUE(OnGroundAt(At(sol->SOLDIER()), spot))
            << "military " << military.MILITARY_ID() << " spot " << row->MILITARY_BATTLE_POS_IDX;
    }
}

// Each tile has at most one owner, and each military owns the tile it points at.
void ExpectOwnershipConsistent() {
    std::set<TileBase*> seen;
    for (const auto& [id, military] : *PlayerMilitaryManager::Instance().Militaries()) {
        // A failed ASSERT returns from this helper alone and the calling test goes on. It is fatal
        // here because the next line dereferences the tile.
        ASSERT_NE(military->OWN_TILE(), nullptr) << id;
        EXPECT_EQ(military->OWN_TILE()->GetOwnMilitary(), military.get()) << id;
        // The insert reports false when an earlier military in the loop already pointed at the
        // same tile.
        EXPECT_TRUE(seen.insert(military->OWN_TILE()).second) << "tile shared by " << id;
    }
}

}  // namespace

TEST(MilitaryTest, ANewGameStartsWithTheKingAloneOnTheTileNearestItsStartPoint) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    // Nothing was saved beforehand, so the king's row checked below has to come from this call.
    field.InitMilitary();

    for (const char* line : {"InitMilitary", "InitMilitary 1", "InitMilitary InitKingMilitary", "InitMilitaryTile"}) {
        EXPECT_TRUE(field.Log()->Has(line)) << line;
    }
    const auto* militaries = PlayerMilitaryManager::Instance().Militaries();
    ASSERT_EQ(militaries->Count(), 1u);
    const DBTableHeroInfo* king = LocalDBHeroManager::Instance().GetHeroInfo(1);
    ASSERT_NE(king, nullptr);
    EXPECT_EQ(king->HERO_LEVEL, 1);
    // The king takes no slot in the hero UI; the fixture gives hired heroes slots from 0 upwards.
    EXPECT_EQ(king->HERO_UI_POS_IDX, -1);
    BattleMilitary_Defender* military = MilitaryField::Military(1);
    EXPECT_TRUE(military->GetMilitarySolListByIndex().empty());
    // The king's start point is (2, 0, 1), about 2.2 from the castle's tile at the origin and
    // about 10 from the next nearest tile at (12, 0, 0).
    EXPECT_EQ(military->OWN_TILE(), MilitaryField::Tile(StartTile(1)));
    // The simulated taps leave nothing selected and the game at full speed.
    EXPECT_FALSE(PlayerMilitaryManager::Instance().IsSelectedMilitaryExist());
    EXPECT_FLOAT_EQ(UtilManager::Instance().TIME_SCALE(), 1.0f);
    ASSERT_GT(field.StepUntilSettled(300), 0);
    EXPECT_TRUE(OnGroundAt(At(military->GetCommanderBattleChar()), TilePos(StartTile(1))));

    // The body the knock-backs push.
    const auto* body = military->GetCommanderBattleChar()->OBJECT()->GetComponent<fen::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Mass(), 3.0f);
    EXPECT_FLOAT_EQ(body->Drag(), 8.0f);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->FreezePositionY());
    EXPECT_TRUE(body->FreezeRotation());
}

TEST(MilitaryTest, TheLargestSaveClaimsEveryTileAndWalksInFormationAfterEveryOrder) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    MilitaryField::SaveHeroes(kHeroKinds, 12);
    field.InitMilitary();
    EXPECT_TRUE(field.Log()->Has("InitMilitary RefreshMilitary"));

    // A pointer to the live registry, so the loops after the orders see the current state without
    // fetching it again.
    const auto* militaries = PlayerMilitaryManager::Instance().Militaries();
    ASSERT_EQ(militaries->Count(), 9u);
    std::size_t units = 0;
    for (const auto& [id, military] : *militaries) {
        units += military->GetMilitaryObjList().size();
        // Each hero's start point lies beside a different tile, so the nearest tile is still free
        // for each military, in whatever order they choose.
        EXPECT_EQ(military->OWN_TILE(), MilitaryField::Tile(StartTile(static_cast<int>(id)))) << id;
    }
    // Nine militaries of one commander and twelve soldiers: 9 * 13 = 117.
    EXPECT_EQ(units, 117u);
    ExpectOwnershipConsistent();
    // The squads must have stopped before the formation check, which compares where they stand
    // with where they were sent. A result of -1 means someone was still walking after 400 frames.
    const int first = field.StepUntilSettled(400);
    ASSERT_GT(first, 0);
    for (const auto& [id, military] : *militaries) {
        ExpectInFormation(*military);
    }

    // Every military is sent to the tile of the next one; each order swaps with that tile's owner.
    for (std::int64_t id = 1; id <= kHeroKinds; ++id) {
        // The remainder wraps the ring: 1 goes to 2, 8 to 9, and 9 back to 1. Each order hands the
        // king's first tile on to the next hero. In the end the king is back on it, hero 9 has
        // hero 2's first tile, and heroes 2 to 8 each stand on the first tile of the hero after
        // them.
        BattleMilitary_Defender* next = MilitaryField::Military(id % kHeroKinds + 1);
        // Read before the order, because the swap changes which tile the next military points at.
        TileBase* target = next->OWN_TILE();
        field.InFrame([&] {
            // The first tap selects the military through its commander and the second orders the
            // selected one onto the tile, so their order matters. One frame per order means that
            // later orders reach squads that are still walking.
            TouchManager::Instance().OnSelectedObj(MilitaryField::CommanderT(id));
            TouchManager::Instance().OnSelectedObj(&target->GetTransform());
        });
        EXPECT_EQ(MilitaryField::Military(id)->OWN_TILE(), target) << id;
    }
    ExpectOwnershipConsistent();
    const int second = field.StepUntilSettled(400);
    ASSERT_GT(second, 0);
    for (const auto& [id, military] : *militaries) {
        ExpectInFormation(*military);
    }
}

TEST(MilitaryTest, TappingATileOwnedByAnotherMilitarySwapsTheTwoAndOwnTileWalksBack) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    MilitaryField::SaveHeroes(3, 2);
    PlayerLocalInfoManager& played = PlayerLocalInfoManager::Instance();
    const auto moveStep = static_cast<int>(SCENARIO_TUTORIAL_SORT::MILITARY_TILE_MOVE_TOUCH);
    field.InitMilitary();
    ASSERT_GT(field.StepUntilSettled(300), 0);
    BattleMilitary_Defender* a = MilitaryField::Military(2);
    BattleMilitary_Defender* b = MilitaryField::Military(3);
    TileBase* aTile = a->OWN_TILE();
    TileBase* bTile = b->OWN_TILE();
    // The set-up's tile moves come before the touch was explained: the tutorial waits for the next one.
    EXPECT_FALSE(played.IsScenarioTutorialPlayed(moveStep));
    // With the explanation marked as played, the tile move ordered next is the one that completes
    // the tutorial's move step.
    played.SetScenarioTutorialPlayed(static_cast<int>(SCENARIO_TUTORIAL_SORT::MILITARY_TILE_TOUCH_COMMENT));

    field.InFrame([&] {
        TouchManager::Instance().OnSelectedObj(MilitaryField::CommanderT(2));
        TouchManager::Instance().OnSelectedObj(&bTile->GetTransform());
    });
    // A swap has to update four links, the tile of each military and the owner of each tile; a
    // missed one would leave a tile and a military disagreeing.
    EXPECT_EQ(a->OWN_TILE(), bTile);
    EXPECT_EQ(b->OWN_TILE(), aTile);
    EXPECT_EQ(bTile->GetOwnMilitary(), a);
    EXPECT_EQ(aTile->GetOwnMilitary(), b);
    // Carrying out the order also drops the selection, so a further tap on a tile would not move
    // this military again.
    EXPECT_FALSE(a->IS_SELECTED());
    EXPECT_TRUE(played.IsScenarioTutorialPlayed(moveStep));
    ASSERT_GT(field.StepUntilSettled(300), 0);
    ExpectInFormation(*a);
    ExpectInFormation(*b);

    // Onto its own tile: it walks back, nobody else moves.
    const glm::vec3 bAt = At(b->GetCommanderBattleChar());
    // Called directly, without the taps and without stepping a frame. The other commander's
    // position can therefore be compared exactly, and its move state shows whether it was given an
    // order.
    a->OnMilitaryMove(bTile);
    EXPECT_EQ(a->OWN_TILE(), bTile);
    EXPECT_EQ(b->OWN_TILE(), aTile);
    EXPECT_EQ(b->GetCommanderBattleChar()->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::NONE);
    EXPECT_EQ(At(b->GetCommanderBattleChar()), bAt);
}

TEST(MilitaryTest, AMilitaryPushedOffWithoutATileToSwapGoesToTheNearestFreeTile) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    // Hero 2 holds a tile too, so the displaced king has to pass over an occupied tile as well as
    // the one it lost.
    MilitaryField::SaveHeroes(2, 0);
    field.InitMilitary();
    BattleMilitary_Defender* king = MilitaryField::Military(1);
    TileBase* kingTile = king->OWN_TILE();
    // A military that never took a tile is ordered onto the king's.
    BattleMilitary_Defender stranger(5);
    stranger.OnMilitaryMove(kingTile);
    EXPECT_EQ(kingTile->GetOwnMilitary(), &stranger);
    ASSERT_NE(king->OWN_TILE(), nullptr);
    EXPECT_NE(king->OWN_TILE(), kingTile);
    EXPECT_EQ(king->OWN_TILE()->GetOwnMilitary(), king);
    // Its destructor lets go of the tile it owns.
}

// The save is asked first: a soldier whose row it does not let go stays on the field and in the records, and an
// upgrade whose rows it does not take changes nothing.
TEST(MilitaryTest, ASoldierTheSaveKeepsStaysAndAnUpgradeItRefusesChangesNothing) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    MilitaryField::SaveHeroes(1, 0);
    field.InitMilitary();
    PlayerMilitaryManager& registry = PlayerMilitaryManager::Instance();
    BattleMilitary_Defender* king = MilitaryField::Military(1);
    ASSERT_TRUE(registry.AddNewSoldier(1, 0, kSolKind, 0));
    INGAME_SOL_INFO* first = king->GetMilitarySolListByIndex().front();
    // Copied as a string, since the record that holds it is gone after the successful removal at
    // the end, where the id is still needed to look up the row.
    const std::string id = first->SOLDIER_UNIQUE_ID;
    fen::Ref<fen::GameObject> obj = first->SOLDIER()->OBJECT();

    // The injected failure covers a single write to the soldier table, so the removal is refused
    // at its row and later calls work again.
    LocalDatabase::Current()->FailNextWrites(1, "DBTableSoldierInfo");
    field.InFrame([&] { EXPECT_FALSE(registry.RemoveSol(1, first)); });
    EXPECT_TRUE(obj);
    EXPECT_EQ(king->GetSolInfo(id), first);
    EXPECT_NE(LocalDBSoldierManager::Instance().GetDBSoldierInfo(id), nullptr);

    // This time the failure comes at the commit, after the upgrade's row changes were made. The
    // old row must be back and no new one left over, hence the count of one and the lookup by the
    // old id.
    LocalDatabase::Current()->FailNextCommits(1);
    field.InFrame([&] { EXPECT_FALSE(registry.ReplaceSol(first, kSolKind)); });
    EXPECT_TRUE(obj);
    EXPECT_EQ(king->GetSolInfo(id), first);
    EXPECT_EQ(LocalDBSoldierManager::Instance().GetDBSoldierInfoList(1).size(), 1u);
    EXPECT_NE(LocalDBSoldierManager::Instance().GetDBSoldierInfo(id), nullptr);

    // The same record is removed once the save accepts writes, which shows that the two refusals
    // left it usable.
    field.InFrame([&] { EXPECT_TRUE(registry.RemoveSol(1, first)); });
    EXPECT_FALSE(obj);
    EXPECT_EQ(LocalDBSoldierManager::Instance().GetDBSoldierInfo(id), nullptr);
}

TEST(MilitaryTest, AHiredSoldierStandsBySlotAndTheThirteenthIsRefused) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    MilitaryField::SaveHeroes(1, 0);
    field.InitMilitary();
    PlayerMilitaryManager& registry = PlayerMilitaryManager::Instance();
    BattleMilitary_Defender* king = MilitaryField::Military(1);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(king->FindMilitarySolEmptyIndex(), i);
        // The slot and the battle spot run in opposite directions, so slot 0 gets spot 11. If the
        // two were mixed up, the position check below would notice.
        EXPECT_TRUE(registry.AddNewSoldier(1, i, kSolKind, 11 - i));
    }
    EXPECT_TRUE(king->IsSoldierFull());
    EXPECT_EQ(king->FindMilitarySolEmptyIndex(), -1);
    // The count is taken before the thirteenth hire, to show that the refusal leaves no row behind
    // in the save.
    const std::size_t rows = LocalDBSoldierManager::Instance().GetDBSoldierInfoList(1).size();
    EXPECT_FALSE(registry.AddNewSoldier(1, 0, kSolKind, 0));
    EXPECT_TRUE(field.Log()->Has("ERROR, Military Soldier is Full : 1"));
    EXPECT_EQ(LocalDBSoldierManager::Instance().GetDBSoldierInfoList(1).size(), rows);

    // The first soldier stands at its UI slot's spot, 0.36 below the tile, its agent off.
    INGAME_SOL_INFO* first = king->GetMilitarySolListByIndex().front();
    // Index 0 is the soldier's slot, not its battle spot 11. With the table unturned, those lie at
    // (-0.78, -0.78) and (0, -1.6) from the tile, far enough apart to tell which was used.
    const glm::vec3 expected =
        king->GetTargetTileSolPos(king->OWN_TILE()->GetTransform().Position(), 0) - glm::vec3(0.0f, 0.36f, 0.0f);
    EXPECT_TRUE(OnGroundAt(At(first->SOLDIER()), expected));
    EXPECT_FALSE(first->SOLDIER()->GetCharMoveProcessor()->NAV_MESH_AGENT()->Enabled());

    // Dismissal: record, object and row go.
    const std::string id = first->SOLDIER_UNIQUE_ID;
    fen::Ref<fen::GameObject> obj = first->SOLDIER()->OBJECT();
    field.InFrame([&] { registry.RemoveSol(1, first); });
    EXPECT_FALSE(obj);
    EXPECT_EQ(king->GetSolInfo(id), nullptr);
    EXPECT_EQ(LocalDBSoldierManager::Instance().GetDBSoldierInfo(id), nullptr);
    // No military 7 is on the field, so the call ends with the logged error and the null soldier
    // does not matter.
    registry.RemoveSol(7, nullptr);
    EXPECT_TRUE(field.Log()->Has("ERROR, RemoveLastSol() not exist : 7"));
    // A soldier for a military not on the field is saved and waits for it.
    EXPECT_TRUE(registry.AddNewSoldier(4, 0, kSolKind, 0));
    EXPECT_TRUE(field.Log()->Has("ERROR, Military Not Exist : 4"));
    // No free slot or spot: refused before anything is saved.
    EXPECT_FALSE(registry.AddNewSoldier(4, -1, kSolKind, 0));
}

TEST(MilitaryTest, RangeQueriesCountTheRangeItselfAndSkipTheDead) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    MilitaryField::SaveHeroes(1, 2);
    field.InitMilitary();
    ASSERT_GT(field.StepUntilSettled(300), 0);
    BattleMilitary_Defender* king = MilitaryField::Military(1);
    const std::vector<BattleCharUser*> members = king->GetMilitaryObjList();
    // An offset of 3 and 4 puts the point 5 from the commander. The distance is measured again
    // below instead of written as 5, so that rounding in the positions cannot spoil the test of
    // the exact limit.
    const glm::vec3 from = At(members[0]) + glm::vec3(3.0f, 0.0f, 4.0f);
    const float exact = glm::distance(At(members[0]), from);
    PlayerMilitaryManager& registry = PlayerMilitaryManager::Instance();
    std::vector<fen::GameObject*> near = registry.GetDefenderListWithInRange(from, exact);
    EXPECT_NE(std::find(near.begin(), near.end(), members[0]->OBJECT()), near.end());
    // A millimetre less than the exact distance must leave the commander out, which shows that the
    // limit itself counts as in range.
    const std::vector<fen::GameObject*> inside = registry.GetDefenderListWithInRange(from, exact - 1e-3f);
    EXPECT_EQ(std::find(inside.begin(), inside.end(), members[0]->OBJECT()), inside.end());
    const std::size_t all = registry.GetDefenderListWithInRange(from, 100.0f).size();
    EXPECT_EQ(all, 3u);
    // The soldier stays in the member list after its death, so the drop from three to two comes
    // from the query skipping it.
    members[1]->OnDie();
    EXPECT_EQ(registry.GetDefenderListWithInRange(from, 100.0f).size(), 2u);
    EXPECT_EQ(registry.GetNearDefenderWithInRange(from, 0.1f), nullptr);
    // The king is alone on the field and his UI position is -1, so no military answers for slot 3.
    EXPECT_EQ(registry.GetMilitaryByUIPos(3), nullptr);
}

TEST(MilitaryTest, AFallenCommanderTakesItsSquadDownAndReleasesTheTileAtTheNextTileUpdate) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    MilitaryField::SaveHeroes(1, 2);
    field.InitMilitary();
    ASSERT_GT(field.StepUntilSettled(300), 0);
    BattleMilitary_Defender* king = MilitaryField::Military(1);
    TileBase* tile = king->OWN_TILE();
    // Killed in the stage's update, which runs before the tiles': the tile lets go in that same frame.
    field.InFrame([&] {
        // The character dies first and the military is told afterwards. The second call brings
        // down the soldiers, which were never killed themselves.
        king->GetCommanderBattleChar()->OnDie();
        king->OnDie(king->GetCommanderBattleChar());
    });
    for (BattleCharUser* member : king->GetMilitaryObjList()) {
        EXPECT_EQ(member->GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::DIE);
    }
    // The link is now one-sided: the tile has no owner, while the military still remembers the
    // tile as its own. The end of the stage relies on that memory to claim it again.
    EXPECT_FALSE(tile->IsOwnMilitaryExist());
    // A fallen military takes no orders; the battle's end revives it and it walks home.
    king->OnMilitaryMove(MilitaryField::Tile(0));
    EXPECT_EQ(king->OWN_TILE(), tile);
    king->OnStageEnd();
    EXPECT_EQ(tile->GetOwnMilitary(), king);
    for (BattleCharUser* member : king->GetMilitaryObjList()) {
        EXPECT_NE(member->GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::DIE);
    }
}

TEST(MilitaryTest, AnExploringHeroWalksItsSquadToTheCastleTileAndLeavesTheField) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    MilitaryField::SaveHeroes(2, 3);
    field.InitMilitary();
    ASSERT_GT(field.StepUntilSettled(300), 0);
    BattleMilitary_Defender* hero = MilitaryField::Military(2);
    TileBase* tile = hero->OWN_TILE();
    // The reference turns false once the object is destroyed. The raw hero pointer gives no such
    // sign and must not be used after the military has left.
    fen::Ref<fen::GameObject> commander = hero->GetCommanderBattleChar()->OBJECT();
    // The state is changed on the commander alone; the soldiers are expected to leave with it.
    field.InFrame([&] { commander->GetComponent<DefenderProcessor>()->ChangeState(DEFENDER_STATE::EXPLORE, false); });
    int frames = 0;
    // The registry is asked again in each round instead of using the old pointer, and the limit of
    // 300 frames turns a squad that never leaves into a failure instead of an endless loop.
    while (MilitaryField::Military(2) != nullptr && frames < 300) {
        field.Step();
        ++frames;
    }
    EXPECT_EQ(MilitaryField::Military(2), nullptr);
    EXPECT_FALSE(commander);
    EXPECT_FALSE(tile->IsOwnMilitaryExist());
    EXPECT_NE(MilitaryField::Military(1), nullptr);
}

TEST(MilitaryTest, AUnitsWalkingSoundAndMoveFlagsAreItsRowsAndFollowTheHerosLevel) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    MilitaryField::SaveHeroes(1, 1);
    auto setRow = [](std::int32_t iLevel, SOUND_EFFECT_SORT walk, bool bSearchMove) {
        auto row = std::make_unique<TableHeroData>();
        row->i64Kind = 1;
        row->i32Level = iLevel;
        row->eSOUND_WALK = walk;
        row->bSearchMove = bSearchMove;
        // The two flags are set to opposites, so a unit that returned one in place of the other
        // would fail the checks.
        row->bAttackMove = !bSearchMove;
        TableHeroManager::Instance().SetData(std::move(row));
    };
    // The row for level 2 exists before the militaries are built, so the later change of level
    // needs nothing but the save's new value.
    setRow(2, SOUND_EFFECT_SORT::WALK_CAVALRY, false);
    field.InitMilitary();
    BattleMilitary_Defender* military = MilitaryField::Military(1);
    // The same processor is asked throughout the test and is not rebuilt between levels, so values
    // copied when it was set up would show as stale.
    const DefenderProcessor* king = military->GetCommanderBattleChar()->OBJECT()->GetComponent<DefenderProcessor>();
    const DefenderProcessor* soldier =
        military->GetMilitarySolListByIndex().at(0)->SOLDIER()->OBJECT()->GetComponent<DefenderProcessor>();
    const TableHeroData* levelOne = TableHeroManager::Instance().GetHeroData(1, 1);
    const TableSoldierData* soldierRow = TableSoldierManager::Instance().GetSoldierData(kSolKind);
    // If level 1 already had the cavalry sound, the step to level 2 would prove nothing about the
    // sound.
    ASSERT_NE(levelOne->eSOUND_WALK, SOUND_EFFECT_SORT::WALK_CAVALRY);
    struct Facts {
        SOUND_EFFECT_SORT walk;
        bool bSearchMove;
        bool bAttackMove;
    };
    auto expectFacts = [](const DefenderProcessor* unit, Facts facts, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(unit->GetWalkSoundSort(), facts.walk);
        EXPECT_EQ(unit->IsSearchMove(), facts.bSearchMove);
        EXPECT_EQ(unit->IsAttackMove(), facts.bAttackMove);
    };
    const Facts first{levelOne->eSOUND_WALK, levelOne->bSearchMove, levelOne->bAttackMove};
    expectFacts(king, first, "level 1");
    // A soldier answers from its own kind's row in the soldier table, not from the hero's row.
    expectFacts(soldier, {soldierRow->eSOUND_WALK, soldierRow->bSearchMove, soldierRow->bAttackMove}, "soldier");
    // The level the save holds now, asked again.
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(1, 2));
    expectFacts(king, {SOUND_EFFECT_SORT::WALK_CAVALRY, false, true}, "level 2");
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(1, 1));
    expectFacts(king, first, "back to level 1");
    // A level without a row walks silently and moves for both, until the tables hold its row.
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(1, 3));
    expectFacts(king, {SOUND_EFFECT_SORT::NONE, true, true}, "level 3 without a row");
    // The level stays at 3 and just the table changes, so the fallback must not have been
    // remembered.
    setRow(3, SOUND_EFFECT_SORT::WALK_CAVALRY, true);
    expectFacts(king, {SOUND_EFFECT_SORT::WALK_CAVALRY, true, false}, "level 3's row set");
}

TEST(MilitaryTest, FormationSpotsTurnWithTheCommandersFacing) {
    MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    field.InitMilitary();
    BattleMilitary_Defender* king = MilitaryField::Military(1);
    BattleCharUser* commander = king->GetCommanderBattleChar();
    struct Case {
        glm::vec2 facing;
        int spot;
        glm::vec3 offset;
    };
    const Case cases[] = {
        {{1, 0}, 11, {0, 0, -1.6f}},       // LOOK_ANGLE 90: the table as it stands
        {{0, 1}, 11, {1.6f, 0, 0}},        // LOOK_ANGLE 0: a quarter turn
        {{1, 0}, 0, {-0.78f, 0, -0.78f}},  //
        {{1, 0}, 12, {0, 0, 0}},           // outside the table: the base point
        {{1, 0}, -1, {0, 0, 0}},
    };
    const glm::vec3 base(5.0f, 0.0f, 5.0f);
    for (const Case& c : cases) {
        // The spot is read straight after the turn with no frame in between, so the new facing has
        // to count at once.
        commander->RotateObj(c.facing, 0.0f);
        // Taking the base off again leaves the bare offset. A base away from the origin also shows
        // that the spot is added to it, and the tolerance allows for rounding in the turn and the
        // sums.
        const glm::vec3 at = king->GetTargetTileSolPos(base, c.spot) - base;
        EXPECT_NEAR(at.x, c.offset.x, 1e-5f) << c.spot;
        EXPECT_NEAR(at.z, c.offset.z, 1e-5f) << c.spot;
    }
}

TEST(MilitaryTest, AFollowSpotOverARaisedTileFallsBackOnTheCommandersPoint) {
    struct Case {
        float rise;
        bool spot;
    };
    // The commander's tile stays at height 0 while the spot's tile is raised or lowered. A
    // difference of 0.009 still allows the spot and 0.01 no longer does; the negative case shows
    // that a lower tile counts just like a higher one.
    for (const Case c : {Case{0.009f, true}, Case{0.01f, false}, Case{-0.01f, false}}) {
        MilitaryField field(c.rise);
        ASSERT_TRUE(field.LoadMap());
        field.InitMilitary();
        BattleMilitary_Defender* king = MilitaryField::Military(1);
        // This facing leaves the formation table unturned, so spot 8 points from the commander
        // towards the middle row.
        king->GetCommanderBattleChar()->RotateObj({1, 0}, 0.0f);
        // The commander stands nearest tile 1 (row 0); spot 8 reaches over to the middle row's tile 4.
        const glm::vec3 commanderPos(0.0f, 0.0f, -6.5f);
        const glm::vec3 spot = king->GetTargetTileSolPos(commanderPos, 8);
        // These two checks guard the set-up: if both points were nearest the same tile, there
        // would be no height difference to test.
        ASSERT_EQ(MapManager::Instance().GetRecentTile(commanderPos), MilitaryField::Tile(1));
        ASSERT_EQ(MapManager::Instance().GetRecentTile(spot), MilitaryField::Tile(4));
        const glm::vec3 follow = king->GetTargetSolPosByCommander(commanderPos, 8);
        // The result is one of the two points unchanged, never something between them, so exact
        // equality is right here.
        EXPECT_EQ(follow, c.spot ? spot : commanderPos) << c.rise;
    }
}
