// Each player action that writes several rows, cut at every write and every sync it makes (as a crash there would
// leave the files), then read back: the save holds the whole action or none of it. And the same actions on a file
// system that fails every write: memory stays what the save holds.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "CutVfs.h"
#include "SaveFixture.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDBStagePageRewardInfo.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/savedb/SaveHealth.h"

namespace fen::test {
namespace {

// Runs the player actions listed in Actions on a save restored from one template, while CutVfs
// stops or fails its writes, and compares the rows on disk with those before and after the whole
// action. SetUp builds the template, Fresh puts it back and loads it as a new process would, Kill
// ends that process without letting its close write, and Dump reads the rows through a plain
// SQLite connection. The SaveCut test moves the cut through the operations one by one; SaveFault
// refuses them and compares the managers' memory as well. CutVfs has to be armed after Fresh,
// which clears it.
LocalDBPlayerInfo& Player() {
    return LocalDBPlayerInfo::Instance();
}
LocalDBHeroManager& Heroes() {
    return LocalDBHeroManager::Instance();
}
LocalDBSoldierManager& Soldiers() {
    return LocalDBSoldierManager::Instance();
}
// Indexes the list for 1, which SetUp fills with two soldiers; at() throws on an index the list
// lacks instead of reading past its end.
DBTableSoldierInfo* Soldier(std::size_t index) {
    return Soldiers().GetDBSoldierInfoList(1).at(index);
}

// Each action as its screen makes it, in the screen's order.
struct Action {
    const char* name;
    std::function<bool()> run;
};

// Commit runs only when the writes returned true. Otherwise the SaveAction leaves scope
// uncommitted and the caller gets false, just as it does when the commit itself fails.
bool InAction(const char* name, const std::function<bool()>& writes) {
    SaveAction action(name);
    return writes() && action.Commit();
}

// Built once and kept across the resets in Fresh. That works because the lambdas capture nothing
// and look the managers up each time they run.
const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        {"Hire",
         [] {
             return InAction("hire", [] {
                 Player().UpdateGold(-100);
                 return Soldiers().InsertSoldierInfo(1, 3, 2, 2) != nullptr;
             });
         }},
        {"Upgrade",
         [] {
             return InAction("upgrade", [] {
                 Player().UpdateGold(-100);
                 // Copied into a string of its own, so the id does not depend on the row that the
                 // removal takes away.
                 const std::string id = Soldier(0)->SOLDIER_UNIQUE_ID;
                 return Soldiers().RemoveSoldier(id) && Soldiers().InsertSoldierInfo(1, 4, 0, 0) != nullptr;
             });
         }},
        {"RelicPurchase",
         [] {
             return InAction("relic purchase", [] {
                 Player().UpdateGem(-300);
                 auto& relics = LocalDBRelicManager::Instance();
                 // Relic 1 comes twice, so the action also raises a count it has just made itself:
                 // relic 1 ends at 2 and relic 2 at 1.
                 return relics.AddRelic(1) && relics.AddRelic(2) && relics.AddRelic(1);
             });
         }},
        {"HeroEmploy",
         [] {
             return InAction("employ", [] {
                 const bool hired = Heroes().InsertHeroInfo(5, 5) != nullptr;
                 LocalDBHonorInfo::Instance().UpdateHonor(-100);
                 return hired;
             });
         }},
        {"PutOn",
         [] {
             // Hero 2 gives up position 0, where SetUp placed it, before hero 3 takes it. A save
             // cut between the two would show the position empty.
             return InAction(
                 "put-on", [] { return Heroes().UpdateUIPosIdx(2, -1, true) && Heroes().UpdateUIPosIdx(3, 0, true); });
         }},
        {"BattleEnd",
         [] {
             return InAction("battle end", [] {
                 // Changes a copy of the row, from the 3 that SetUp stored to 2, then puts the
                 // copy into memory and into the table.
                 DBTableHeroInfo row = *Heroes().GetHeroInfo(2);
                 row.RELIC_EXPLORE_REMAIN_COUNT -= 1;
                 *Heroes().GetHeroInfo(2) = row;
                 const bool counted = Heroes().UpdateTable(&row);
                 Player().UpdateGold(200);
                 LocalDBHonorInfo::Instance().UpdateHonor(50);
                 const bool cleared = LocalDBStageInfo::Instance().UpdateClearStageInfo(1, 3);
                 Player().UpdateClearStage(1);
                 return counted && cleared;
             });
         }},
        {"Swap",
         [] {
             return InAction("swap", [] {
                 DBTableSoldierInfo* first = Soldier(0);
                 DBTableSoldierInfo* second = Soldier(1);
                 // After the first update both soldiers stand at 1, so the two rows may only reach
                 // the save together.
                 return Soldiers().UpdatBattlePos(first, 1) && Soldiers().UpdatBattlePos(second, 0);
             });
         }},
        {"HeroLevelUp",
         [] {
             return InAction("level-up", [] {
                 const bool raised = Heroes().UpdateLevel(2, 2);
                 Player().UpdateGem(-200);
                 return raised;
             });
         }},
        {"KingBuffLevelUp",
         [] {
             return InAction("king buff", [] {
                 const bool raised = LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(1, -1);
                 Player().UpdateGold(-300);
                 return raised;
             });
         }},
        {"PageReward",
         [] {
             return InAction("page reward", [] {
                 const bool marked = LocalDBStagePageRewardInfo::Instance().AcquirePageReward(1);
                 Player().UpdateGem(50);
                 return marked;
             });
         }},
        {"ExplorationEndWithRelic",
         [] {
             return InAction("exploration end", [] {
                 return Heroes().OnRelicExploreEnd(2) && LocalDBRelicManager::Instance().AddRelic(9);
             });
         }},
    };
    return actions;
}

class SaveCut : public SaveTest {
  protected:
    void SetUp() override {
        // Cleared before the base sets up, so that nothing armed by an earlier test can cut the
        // making of the template.
        CutVfs::Install().Clear();
        SaveTest::SetUp();
        LoadTables();
        OpenAndLoad();
        // Two soldiers, a placed hero on a relic exploration and one in reserve, and money for everything.
        Player().UpdateGold(1000);
        Player().UpdateGem(1000);
        // Writes the gold and gems out, so that the template holds them and no action fails for
        // want of money.
        LocalDBInfoManager::Instance().Update();
        ASSERT_NE(Soldiers().InsertSoldierInfo(1, 3, 0, 0), nullptr);
        ASSERT_NE(Soldiers().InsertSoldierInfo(1, 3, 1, 1), nullptr);
        ASSERT_NE(Heroes().InsertHeroInfo(2, 2), nullptr);
        ASSERT_NE(Heroes().InsertHeroInfo(3, 3), nullptr);
        ASSERT_TRUE(Heroes().UpdateUIPosIdx(2, 0, true));
        ASSERT_TRUE(Heroes().OnRelicExplore(2));
        DBTableHeroInfo row = *Heroes().GetHeroInfo(2);
        row.RELIC_EXPLORE_REMAIN_COUNT = 3;
        ASSERT_TRUE(Heroes().UpdateTable(&row));
        *Heroes().GetHeroInfo(2) = row;
        // The close folds the write-ahead log into the database file, which makes that one file
        // the whole save for the read below.
        LocalDatabase::Close();
        m_template = ReadFile(DbFile());
    }
    void TearDown() override {
        CutVfs::Install().Clear();
        SaveTest::TearDown();
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A new process on the save as it was before the action.
    void Fresh() {
        // Closed first, so that no connection holds the files replaced below. The reset then drops
        // the tables and services along with the managers, so they are set up again before the
        // load.
        LocalDatabase::Close();
        ProcessState::ResetAll();
        TableTest::SetUp();
        GameServices::Install(std::make_unique<LocalGameServices>());
        LoadTables();
        // A log left by the previous run could be replayed over the restored file and mix that
        // run's writes into the template.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::remove(DbFile().string() + suffix);
        }
        std::ofstream(DbFile(), std::ios::binary | std::ios::trunc) << m_template;
        OpenAndLoad();
        // Cleared last, so that what the load wrote is not counted among the action's operations.
        CutVfs::Install().Clear();
    }
    // The process dies: nothing more reaches the files, not even the close's.
    static void Kill() {
        // The cut has to come before the close, which would otherwise copy the log into the file
        // and tidy up what a crash leaves behind. It is lifted again at the end for the next run.
        CutVfs::Install().CutAt(0);
        LocalDatabase::Current()->Discard();
        LocalDatabase::Close();
        CutVfs::Install().Clear();
    }
    // Every stored row, the random ids left out, in a fixed order.
    std::vector<std::string> Dump() {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        // Read-only, so that looking changes nothing. SQLite reads a log left beside the file
        // together with it, so commits that sit only in the log are seen too.
        EXPECT_EQ(sqlite3_open_v2(DbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        for (const char* table : {"DBTablePlayerInfo", "DBTableSoldierInfo", "DBTableHeroInfo", "DBTableStageInfo",
                                  "DBTableStagePageRewardInfo", "DBTableRelicInfo", "DBTableUserMapInfo",
                                  "DBTableHonorInfo", "DBTableKingBuffInfo"}) {
            sqlite3_stmt* statement = nullptr;
            const std::string sql = std::string("SELECT * FROM ") + table;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::string row = table;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    // Two runs of the same hire give the soldier different ids; with the ids
                    // compared, a cut run could never equal the uncut one.
                    if (std::string_view(sqlite3_column_name(statement, i)).ends_with("UNIQUE_ID")) {
                        continue;
                    }
                    const unsigned char* text = sqlite3_column_text(statement, i);
                    row += std::string("|") + (text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
                }
                rows.push_back(row);
            }
            sqlite3_finalize(statement);
        }
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Rows may come back in a different order from run to run, and the callers compare the
        // lists element by element.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // What the save holds before any action.
    std::vector<std::string> DumpBefore() {
        // Goes through the same Fresh and Kill as the cut runs, so that anything the load itself
        // writes is on both sides of the comparison.
        Fresh();
        Kill();
        return Dump();
    }

    std::string m_template;
};

// Runs each action uncut first, to count its writes and syncs and to learn the finished state,
// then once more for each of them. An action with 6 operations runs 7 times, the last six with
// cuts 0 to 5.
TEST_F(SaveCut, EveryActionIsWholeOrUndoneWhereverItsWritesAreCut) {
    const std::vector<std::string> before = DumpBefore();
    for (const Action& action : Actions()) {
        SCOPED_TRACE(action.name);
        Fresh();
        ASSERT_TRUE(action.run());
        const int operations = CutVfs::Install().Operations();
        ASSERT_GT(operations, 0);
        Kill();
        const std::vector<std::string> after = Dump();
        // An action that left no trace would let the check in the loop below pass without proving
        // anything.
        ASSERT_NE(after, before);
        for (int cut = 0; cut < operations; ++cut) {
            Fresh();
            CutVfs::Install().CutAt(cut);
            // The result is ignored: it may differ with the place of the cut, and only the files
            // are judged here.
            action.run();
            Kill();
            const std::vector<std::string> found = Dump();
            EXPECT_TRUE(found == before || found == after) << "cut at write or sync " << cut << " of " << operations;
        }
    }
}

// One way for the disk to fail: code is the SQLite result that the writes are made to return, told
// the number SaveHealth must hand out afterwards.
struct DiskFault {
    const char* name;
    int code;
    int told;
};

class SaveFault : public SaveCut, public ::testing::WithParamInterface<DiskFault> {};

TEST_P(SaveFault, AnActionTheDiskRefusesLeavesMemoryAsTheSaveHoldsItAndIsTold) {
    const std::vector<std::string> before = DumpBefore();
    for (const Action& action : Actions()) {
        SCOPED_TRACE(action.name);
        Fresh();
        // Taken after the load and before the fault, so it is the state that a refused action has
        // to return to.
        const auto memory = LocalDBInfoManager::TakeMemory();
        CutVfs::Install().FailAll(GetParam().code);
        EXPECT_FALSE(action.run());
        // The disk works again before the close, so a write that the failed action still held back
        // would reach the file and show in the dump.
        CutVfs::Install().Clear();
        EXPECT_TRUE(*LocalDBInfoManager::TakeMemory() == *memory);
        const auto told = SaveHealth::Instance().TakeTold();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->second, GetParam().told);
        // What the screens show now is what the next start reads.
        LocalDatabase::Close();
        EXPECT_EQ(Dump(), before);
    }
}

// The last argument names the cases, so that a failure reads Full or IoError instead of an index.
INSTANTIATE_TEST_SUITE_P(Disks, SaveFault,
                         ::testing::Values(DiskFault{"Full", SQLITE_FULL, SaveHealth::kTextDiskFull},
                                           DiskFault{"IoError", SQLITE_IOERR_WRITE, SaveHealth::kTextCannotWrite}),
                         [](const ::testing::TestParamInfo<DiskFault>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace fen::test
