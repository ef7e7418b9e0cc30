// The explorations on the militaries' field: a start sends the hero's squad off, a promotion end brings it back
// with its upgradable soldiers upgraded, a relic end brings it back with one relic, each by the king's start tile
// and with its own end sound.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "MilitaryFixture.h"
#include "battle/ai/DefenderProcessor.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/savedb/CutVfs.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/TableRelicManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/SqliteDatabase.h"
#include "shell/Explore/PromotionExploreManager.h"
#include "shell/Explore/RelicExploreManager.h"
#include "shell/Sound/SoundManager.h"

using namespace military_test;

namespace {

constexpr std::int64_t kUpgradableKind = 104;
constexpr std::int64_t kUpgradedKind = 102;
constexpr std::int64_t kPlainKind = 103;

// Soldier 104 upgrades to 102; 102 and 103 have no upgrade.
void AddUpgradeRows() {
    TableSoldierManager& table = TableSoldierManager::Instance();
    const TableSoldierData* base = table.GetSoldierData(kSolKind);
    auto upgradable = std::make_unique<TableSoldierData>(*base);
    upgradable->i64Kind = kUpgradableKind;
    upgradable->i64UpgradeKind = kUpgradedKind;
    table.SetData(std::move(upgradable));
    for (std::int64_t kind : {kUpgradedKind, kPlainKind}) {
        auto row = std::make_unique<TableSoldierData>(*base);
        row->i64Kind = kind;
        row->i64UpgradeKind = 0;
        table.SetData(std::move(row));
    }
}

// Hero 2 with soldiers of kinds 104, 103, 104 in slots 0 to 2 on spots 4, 7, 9, on the field and settled.
constexpr std::int32_t kRelic = 1;

// The one relic an exploration's end can draw.
void AddTheOnlyRelic() {
    auto row = std::make_unique<TableRelicData>();
    row->iItemid = kRelic;
    row->iStartCount = 1;
    row->fRatio = 100.0f;
    TableRelicManager::Instance().SetData(std::move(row));
}

void FieldWithHero(MilitaryField& field) {
    ASSERT_TRUE(field.LoadMap());
    AddUpgradeRows();
    MilitaryField::SaveHeroes(2, 0);
    LocalDBSoldierManager& sols = LocalDBSoldierManager::Instance();
    sols.InsertSoldierInfo(2, kUpgradableKind, 0, 4);
    sols.InsertSoldierInfo(2, kPlainKind, 1, 7);
    sols.InsertSoldierInfo(2, kUpgradableKind, 2, 9);
    field.InitMilitary();
    ASSERT_GT(field.StepUntilSettled(300), 0);
}

// Effect sounds play: the audio module is there and the stage is stable.
void HearSounds(MilitaryField& field) {
    fen::AudioSystem::Install(field.GetEngine());
    ORVO::Framework::Stage::StageSystem::SetIsStable(true);
}

int Playing(SOUND_EFFECT_SORT sort) {
    return SoundManager::Instance().GetPlayingAudioSourceCount(sort);
}

// Steps until the hero's military has left the field.
void StepUntilGone(MilitaryField& field, std::int64_t kind) {
    for (int i = 0; i < 300 && MilitaryField::Military(kind) != nullptr; ++i) {
        field.Step();
    }
    ASSERT_EQ(MilitaryField::Military(kind), nullptr);
}

TEST(ExploreTest, AStartFlagsTheRowAndSendsTheSelectedSquadOffTheField) {
    struct Case {
        const char* what;
        bool relic;
    };
    for (const Case& c : {Case{"promotion", false}, Case{"relic", true}}) {
        SCOPED_TRACE(c.what);
        MilitaryField field;
        FieldWithHero(field);
        TileBase* tile = MilitaryField::Military(2)->OWN_TILE();
        field.InFrame([] { TouchManager::Instance().OnSelectedObj(MilitaryField::CommanderT(2)); });
        ASSERT_TRUE(MilitaryField::Military(2)->IS_SELECTED());
        fen::Ref<fen::GameObject> commander = MilitaryField::Military(2)->GetCommanderBattleChar()->OBJECT();

        field.InFrame([&c] {
            if (c.relic) {
                RelicExploreManager::Instance().OnStartRelicExplore(2);
            } else {
                PromotionExploreManager::Instance().OnStartExplore(2);
            }
        });
        const DBTableHeroInfo* row = LocalDBHeroManager::Instance().GetHeroInfo(2);
        EXPECT_EQ(row->IS_RELIC_EXPLORE, c.relic);
        EXPECT_EQ(row->IS_PROMOTION_EXPLORE, !c.relic);
        EXPECT_EQ(c.relic ? row->RELIC_EXPLORE_REMAIN_COUNT : row->PROMOTION_EXPLORE_REMAIN_COUNT, c.relic ? 3 : 5);
        EXPECT_EQ(commander->GetComponent<DefenderProcessor>()->CURRENT_STATE(), DEFENDER_STATE::EXPLORE);
        EXPECT_FALSE(MilitaryField::Military(2)->IS_SELECTED());
        StepUntilGone(field, 2);
        EXPECT_FALSE(tile->IsOwnMilitaryExist());
    }
}

TEST(ExploreTest, APromotionEndUpgradesOnlyUpgradableSoldiersInPlaceAndWalksHomeFromTheKingsStart) {
    MilitaryField field;
    FieldWithHero(field);
    TileBase* home = MilitaryField::Military(2)->OWN_TILE();
    field.InFrame([] { PromotionExploreManager::Instance().OnStartExplore(2); });
    StepUntilGone(field, 2);
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    DBTableHeroInfo finished = *heroes.GetHeroInfo(2);
    finished.PROMOTION_EXPLORE_REMAIN_COUNT = 0;
    ASSERT_TRUE(heroes.UpdateTable(&finished));
    *heroes.GetHeroInfo(2) = finished;

    HearSounds(field);
    glm::vec3 commanderAfterCall(0.0f);
    field.InFrame([&] {
        PromotionExploreManager::Instance().OnEndExplore(2);
        ASSERT_NE(MilitaryField::Military(2), nullptr);
        commanderAfterCall = At(MilitaryField::Military(2)->GetCommanderBattleChar());
    });
    const DBTableHeroInfo* row = heroes.GetHeroInfo(2);
    EXPECT_FALSE(row->IS_PROMOTION_EXPLORE);
    EXPECT_EQ(row->PROMOTION_EXPLORE_REMAIN_COUNT, 0);
    EXPECT_EQ(Playing(SOUND_EFFECT_SORT::UI_PROMOTION_EXPLORE_END), 1);
    BattleMilitary_Defender* military = MilitaryField::Military(2);
    ASSERT_NE(military, nullptr);
    // It appears at the king's start point and heads for the tile by its own.
    EXPECT_TRUE(OnGroundAt(commanderAfterCall, MapManager::Instance().GetHeroStartPos(1)));
    EXPECT_EQ(military->OWN_TILE(), home);

    struct Expect {
        int slot;
        int spot;
        std::int64_t kind;
    };
    const Expect expected[] = {{0, 4, kUpgradedKind}, {1, 7, kPlainKind}, {2, 9, kUpgradedKind}};
    const auto sols = military->GetMilitarySolListByIndex();
    ASSERT_EQ(sols.size(), 3u);
    for (std::size_t i = 0; i < sols.size(); ++i) {
        const DBTableSoldierInfo* sol = LocalDBSoldierManager::Instance().GetDBSoldierInfo(sols[i]->SOLDIER_UNIQUE_ID);
        ASSERT_NE(sol, nullptr);
        EXPECT_EQ(sol->MILITARY_POS_IDX, expected[i].slot);
        EXPECT_EQ(sol->MILITARY_BATTLE_POS_IDX, expected[i].spot);
        EXPECT_EQ(sol->SOL_KIND, expected[i].kind) << "slot " << expected[i].slot;
    }
    ASSERT_GT(field.StepUntilSettled(600), 0);
    EXPECT_TRUE(OnGroundAt(At(military->GetCommanderBattleChar()), home->GetTransform().Position()));
}

// What the save file holds of hero 2: whether it is away on its promotion exploration, and its soldiers' kinds by
// slot.
std::string SavedPromotion(const std::filesystem::path& file) {
    fen::SqliteDatabase db(file.parent_path(), file.filename().string(), fen::SqliteDatabase::Access::ReadOnly);
    std::string saved;
    for (const DBTableHeroInfo& hero :
         db.Query<DBTableHeroInfo>("SELECT IS_PROMOTION_EXPLORE FROM DBTableHeroInfo WHERE HERO_KIND = 2")) {
        saved += std::to_string(hero.IS_PROMOTION_EXPLORE ? 1 : 0) + " ";
    }
    for (const DBTableSoldierInfo& soldier : db.Query<DBTableSoldierInfo>(
             "SELECT SOL_KIND FROM DBTableSoldierInfo WHERE MILITARY_ID = 2 ORDER BY MILITARY_POS_IDX")) {
        saved += std::to_string(soldier.SOL_KIND) + " ";
    }
    // A reader leaves the file to the game's own connection as it found it.
    db.Discard();
    return saved;
}

// The end and the upgrades it makes are one commit: a disk that stops taking writes at any of the end's writes and
// syncs leaves the save ended with both soldiers upgraded, or still away with none, and the field shows the same.
TEST(ExploreTest, APromotionEndTheDiskStopsAnywhereIsSavedWholeOrNotAtAll) {
    fen::test::CutVfs& disk = fen::test::CutVfs::Install();  // under the save the field opens
    const std::string away = "1 104 103 104 ";
    const std::string ended = "0 102 103 102 ";
    int operations = -1;  // of an end the disk takes whole, counted in the first round
    for (int cut = -1; cut < 0 || cut < operations; ++cut) {
        SCOPED_TRACE("writes and syncs cut from " + std::to_string(cut));
        MilitaryField field;
        FieldWithHero(field);
        const std::filesystem::path file = field.DataDir() / LocalDatabase::kFileName;
        field.InFrame([] { PromotionExploreManager::Instance().OnStartExplore(2); });
        StepUntilGone(field, 2);
        ASSERT_EQ(SavedPromotion(file), away);

        if (cut >= 0) {
            disk.CutAt(cut);
        } else {
            disk.Clear();
        }
        field.InFrame([] { PromotionExploreManager::Instance().OnEndExplore(2); });
        if (cut < 0) {
            operations = disk.Operations();
        }
        disk.Clear();
        const std::string saved = SavedPromotion(file);
        ASSERT_TRUE(saved == away || saved == ended) << saved;
        const bool endSaved = saved == ended;
        EXPECT_EQ(LocalDBHeroManager::Instance().IsPromotionExplore(2), !endSaved);
        BattleMilitary_Defender* military = MilitaryField::Military(2);
        ASSERT_EQ(military != nullptr, endSaved);
        if (endSaved) {
            std::string onField;
            for (INGAME_SOL_INFO* sol : military->GetMilitarySolListByIndex()) {
                onField += std::to_string(sol->SOL_KIND()) + " ";
            }
            EXPECT_EQ("0 " + onField, ended);
        }
    }
    EXPECT_GT(operations, 2);
}

TEST(ExploreTest, ARelicEndGrantsOneRelicOnceAndLeavesTheSoldiersAsTheyWere) {
    MilitaryField field;
    FieldWithHero(field);
    AddTheOnlyRelic();
    field.InFrame([] { RelicExploreManager::Instance().OnStartRelicExplore(2); });
    StepUntilGone(field, 2);

    HearSounds(field);
    field.InFrame([] {
        RelicExploreManager::Instance().OnEndRelicExplore(2);
        // A second tap on the end button finds nothing to end.
        RelicExploreManager::Instance().OnEndRelicExplore(2);
    });
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(kRelic), 1);
    EXPECT_EQ(Playing(SOUND_EFFECT_SORT::UI_RELIC_EXPLORE_END), 1);
    EXPECT_FALSE(LocalDBHeroManager::Instance().GetHeroInfo(2)->IS_RELIC_EXPLORE);
    BattleMilitary_Defender* military = MilitaryField::Military(2);
    ASSERT_NE(military, nullptr);
    const auto sols = military->GetMilitarySolListByIndex();
    ASSERT_EQ(sols.size(), 3u);
    EXPECT_EQ(sols[0]->SOL_KIND(), kUpgradableKind);
    EXPECT_EQ(sols[1]->SOL_KIND(), kPlainKind);
    EXPECT_EQ(sols[2]->SOL_KIND(), kUpgradableKind);
    EXPECT_EQ(MilitaryField::Military(2)->OWN_TILE()->GetOwnMilitary(), military);
}

// The relic an end brings meets a full disk: the save still holds the hero out exploring, and so does the screen, in
// that frame and after it: no squad walks home, no relic, no sound. Once the disk takes writes, the end brings it home.
TEST(ExploreTest, ARelicEndTheSaveRefusesLeavesTheSquadAwayAsTheSaveHoldsIt) {
    fen::test::CutVfs& disk = fen::test::CutVfs::Install();  // under the save the field opens
    MilitaryField field;
    FieldWithHero(field);
    TileBase* home = MilitaryField::Military(2)->OWN_TILE();
    AddTheOnlyRelic();
    field.InFrame([] { RelicExploreManager::Instance().OnStartRelicExplore(2); });
    StepUntilGone(field, 2);

    HearSounds(field);
    disk.FailAll(SQLITE_FULL);
    field.InFrame([] {
        RelicExploreManager::Instance().OnEndRelicExplore(2);
        EXPECT_EQ(MilitaryField::Military(2), nullptr);
    });
    disk.Clear();
    EXPECT_TRUE(LocalDBHeroManager::Instance().GetHeroInfo(2)->IS_RELIC_EXPLORE);
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(kRelic), 0);
    EXPECT_EQ(Playing(SOUND_EFFECT_SORT::UI_RELIC_EXPLORE_END), 0);
    field.Step(30);
    EXPECT_EQ(MilitaryField::Military(2), nullptr);
    EXPECT_FALSE(home->IsOwnMilitaryExist());

    field.InFrame([] { RelicExploreManager::Instance().OnEndRelicExplore(2); });
    EXPECT_FALSE(LocalDBHeroManager::Instance().GetHeroInfo(2)->IS_RELIC_EXPLORE);
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(kRelic), 1);
    EXPECT_EQ(Playing(SOUND_EFFECT_SORT::UI_RELIC_EXPLORE_END), 1);
    ASSERT_NE(MilitaryField::Military(2), nullptr);
    EXPECT_EQ(MilitaryField::Military(2)->OWN_TILE(), home);
}

TEST(ExploreTest, WithoutAFieldToReturnToAnEndClearsTheSaveAndGrantsNothing) {
    MilitaryField field;
    HearSounds(field);
    MilitaryField::SaveHeroes(2, 0);
    AddTheOnlyRelic();
    BattleServices::Install(nullptr);
    ASSERT_TRUE(LocalDBHeroManager::Instance().OnRelicExplore(2));
    RelicExploreManager::Instance().OnEndRelicExplore(2);
    // A hero without a saved row: nothing at all.
    RelicExploreManager::Instance().OnEndRelicExplore(7);
    PromotionExploreManager::Instance().OnEndExplore(7);
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(kRelic), 0);
    EXPECT_EQ(Playing(SOUND_EFFECT_SORT::UI_RELIC_EXPLORE_END), 0);
    EXPECT_EQ(Playing(SOUND_EFFECT_SORT::UI_PROMOTION_EXPLORE_END), 0);
    EXPECT_FALSE(LocalDBHeroManager::Instance().GetHeroInfo(2)->IS_RELIC_EXPLORE);
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(7), nullptr);
}

}  // namespace
