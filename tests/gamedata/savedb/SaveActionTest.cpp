// One action's writes kept together, and a save that does not take them told and never shown as done.

#include "gamedata/savedb/SaveAction.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "SaveFixture.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/SaveHealth.h"

namespace fen::test {
namespace {

class SaveActionTest : public SaveTest {
  protected:
    // Leaves 500 gold both in memory and on disk with the player row clean, so a dirty flag or a
    // changed amount seen later comes from the test itself.
    void SetUp() override {
        SaveTest::SetUp();
        LoadTables();
        OpenAndLoad();
        Player().UpdateGold(500);
        Flush();
    }
    static LocalDBPlayerInfo& Player() { return LocalDBPlayerInfo::Instance(); }
    static std::int64_t Gold() { return Player().DB_PLAYER_INFO()->USER_GOLD; }
    static LocalDBSoldierManager& Soldiers() { return LocalDBSoldierManager::Instance(); }
    static void Flush() { LocalDBInfoManager::Instance().Update(); }
    // A hire as the military tab makes it: the gold, then the soldier's row.
    static bool Hire() {
        SaveAction action("a soldier hire");
        Player().UpdateGold(-100);
        // Returning here destroys the action without a commit, which also takes back the 100 gold
        // already spent.
        if (Soldiers().InsertSoldierInfo(1, 3, 0, 0) == nullptr) {
            return false;
        }
        return action.Commit();
    }
    // Reads the file apart from the managers, so it shows what was committed and not what an open
    // action or memory holds.
    std::string OnDisk(const std::string& sql) { return RawDb(DbFile()).One(sql); }
    std::string SoldiersOnDisk() { return OnDisk("SELECT COUNT(*) FROM DBTableSoldierInfo"); }
    std::string GoldOnDisk() { return OnDisk("SELECT USER_GOLD FROM DBTablePlayerInfo"); }
};

TEST_F(SaveActionTest, AnActionCommitsItsRowsAndTheChangedPlayerRowTogether) {
    ASSERT_TRUE(Hire());
    // No flush is called in between: the commit itself wrote the player row, taking 500 down to
    // 400, and cleared its flag.
    EXPECT_FALSE(Player().IsDirty());
    EXPECT_EQ(GoldOnDisk(), "400");
    EXPECT_EQ(SoldiersOnDisk(), "1");
    EXPECT_FALSE(SaveHealth::Instance().TakeTold());
}

struct Failure {
    const char* name;
    bool atCommit;  // the commit fails, else the soldier's write
    int code;
    // The text id expected as the second half of what TakeTold returns.
    int told;
};

class SaveActionFailure : public SaveActionTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(SaveActionFailure, LeavesTheSaveAndMemoryAsBeforeAndTellsThePlayerOnce) {
    const Failure& failure = GetParam();
    if (failure.atCommit) {
        Db().FailNextCommits(1, failure.code);
    } else {
        // The gold is already spent in memory when this write fails, so the case proves that an
        // earlier step of the action is undone too.
        Db().FailNextWrites(1, "DBTableSoldierInfo", failure.code);
    }
    EXPECT_FALSE(Hire());
    Db().ClearFaults();
    EXPECT_EQ(Gold(), 500);
    EXPECT_FALSE(Player().IsDirty());
    EXPECT_TRUE(Soldiers().GetDBSoldierInfoList(1).empty());
    EXPECT_EQ(GoldOnDisk(), "500");
    EXPECT_EQ(SoldiersOnDisk(), "0");
    const auto told = SaveHealth::Instance().TakeTold();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->first, SaveHealth::kTextTitle);
    EXPECT_EQ(told->second, failure.told);

    // The next failure in the same run is not told again; a write that succeeds ends the run.
    Db().FailNextCommits(1, failure.code);
    // No text was taken back by a success yet, so this failure belongs to the same run even where
    // the first one came from the row write and this one from the commit.
    EXPECT_FALSE(Hire());
    EXPECT_FALSE(SaveHealth::Instance().TakeTold());
    ASSERT_TRUE(Hire());
    EXPECT_EQ(SoldiersOnDisk(), "1");
    Db().FailNextCommits(1, failure.code);
    EXPECT_FALSE(Hire());
    EXPECT_TRUE(SaveHealth::Instance().TakeTold());
    // A failed action is undone in full, so no change is left waiting that would have to be named
    // as unsaved.
    EXPECT_TRUE(SaveHealth::Instance().UnsavedMessage().empty());
}

// A full disk has its own text, while the other three codes share the general one. The names
// become part of the test names, so they must be letters and digits only.
INSTANTIATE_TEST_SUITE_P(Faults, SaveActionFailure,
                         ::testing::Values(Failure{"DiskFullAtCommit", true, SQLITE_FULL, SaveHealth::kTextDiskFull},
                                           Failure{"IoErrorAtCommit", true, SQLITE_IOERR, SaveHealth::kTextCannotWrite},
                                           Failure{"LockedRow", false, SQLITE_BUSY, SaveHealth::kTextCannotWrite},
                                           Failure{"ReadOnlyRow", false, SQLITE_READONLY,
                                                   SaveHealth::kTextCannotWrite}),
                         [](const ::testing::TestParamInfo<Failure>& row) { return std::string(row.param.name); });

TEST_F(SaveActionTest, AJoinedActionCommitsWithTheOutermostAndASettledPartStays) {
    {
        SaveAction outer("a relic purchase");
        Player().UpdateGold(-50);
        {
            SaveAction inner("a relic grant");
            ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(7));
            EXPECT_TRUE(inner.Commit());
        }
        // The inner commit returned true, yet nothing is on disk: a joined action only agrees, and
        // the outermost one writes.
        EXPECT_EQ(OnDisk("SELECT COUNT(*) FROM DBTableRelicInfo"), "0");
        ASSERT_TRUE(outer.Commit());
    }
    EXPECT_EQ(OnDisk("SELECT COUNT(*) FROM DBTableRelicInfo"), "1");
    EXPECT_EQ(GoldOnDisk(), "450");

    // Settled before the screen shows it; what comes after fails alone and only it is undone.
    {
        SaveAction action("a dismissal");
        Player().UpdateGold(-50);
        ASSERT_TRUE(SaveAction::Settle());
        EXPECT_EQ(GoldOnDisk(), "400");
        Player().UpdateGold(-50);
        // Set after Settle, so the fault meets the final commit and not the settled part. Gold
        // goes 450, 400 (settled), 350, and the failure returns it to 400 rather than 450.
        Db().FailNextCommits(1);
        EXPECT_FALSE(action.Commit());
    }
    EXPECT_EQ(Gold(), 400);
    EXPECT_EQ(GoldOnDisk(), "400");
}

TEST_F(SaveActionTest, AnActionLeftWithoutCommitUndoesRowsAddedChangedAndRemoved) {
    DBTableSoldierInfo* kept = Soldiers().InsertSoldierInfo(1, 3, 0, 0);
    ASSERT_NE(kept, nullptr);
    const std::string keptId = kept->SOLDIER_UNIQUE_ID;
    ASSERT_NE(Soldiers().InsertSoldierInfo(1, 3, 1, 1), nullptr);
    // The ids are kept as string copies, since the removal below may end the life of the row they
    // were read from.
    const std::string goneId = Soldiers().GetDBSoldierInfoList(1)[1]->SOLDIER_UNIQUE_ID;
    LocalDBHonorInfo::Instance().UpdateHonor(-10);
    // Puts honor at 390 on disk and clears its flag, so the undo has a clean state to return to;
    // the second -10 would otherwise show as 380.
    Flush();
    {
        SaveAction action("an upgrade");
        ASSERT_TRUE(Soldiers().UpdateSolPos(keptId, 5));
        ASSERT_TRUE(Soldiers().RemoveSoldier(goneId));
        ASSERT_NE(Soldiers().InsertSoldierInfo(1, 4, 2, 2), nullptr);
        LocalDBHonorInfo::Instance().UpdateHonor(-10);
    }
    // The row held before is the same object, with its old values.
    EXPECT_EQ(Soldiers().GetDBSoldierInfo(keptId), kept);
    EXPECT_EQ(kept->MILITARY_POS_IDX, 0);
    EXPECT_NE(Soldiers().GetDBSoldierInfo(goneId), nullptr);
    EXPECT_EQ(Soldiers().GetDBSoldierInfoList(1).size(), 2u);
    EXPECT_EQ(LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR, 390);
    EXPECT_FALSE(LocalDBHonorInfo::Instance().IsDirty());
    EXPECT_EQ(SoldiersOnDisk(), "2");
    // Loads everything again from the file, so the next check proves the old position on disk and
    // not just in memory. The row is looked up by id because the earlier pointer belongs to the
    // state before the restart.
    Restart();
    EXPECT_EQ(Soldiers().GetDBSoldierInfo(keptId)->MILITARY_POS_IDX, 0);
}

TEST_F(SaveActionTest, AFlushThatFailsKeepsTheChangeToldOnceAndNamedAtTheEnd) {
    Player().UpdateGem(5);
    // One fault for each of the three flushes below. The row stays dirty after a failure, so every
    // flush tries it again, and the fourth, with no fault left, succeeds.
    Db().FailNextWrites(3, "DBTablePlayerInfo", SQLITE_FULL);
    ScopedLogCapture capture;
    for (int frame = 0; frame < 3; ++frame) {
        Flush();
    }
    EXPECT_TRUE(Player().IsDirty());
    const auto told = SaveHealth::Instance().TakeTold();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->second, SaveHealth::kTextDiskFull);
    // Three failed flushes give one log line, as a failure repeated every frame would otherwise
    // flood the log.
    EXPECT_EQ(capture->Count("did not take"), 1);
    EXPECT_TRUE(capture->Contains(DbFile().string()));
    const std::string unsaved = SaveHealth::Instance().UnsavedMessage();
    EXPECT_NE(unsaved.find(DbFile().string()), std::string::npos);
    EXPECT_NE(unsaved.find("gold, gems"), std::string::npos);
    Flush();
    EXPECT_FALSE(Player().IsDirty());
    EXPECT_TRUE(SaveHealth::Instance().UnsavedMessage().empty());
}

TEST_F(SaveActionTest, DamageMetInPlayStopsEveryWriteAndTheFileIsNotTouchedAgain) {
    // SQLITE_CORRUPT is handled apart from the other codes: a single one marks the save as
    // damaged, and later writes are refused although no further fault is set.
    Db().FailNextWrites(1, "DBTableRelicInfo", SQLITE_CORRUPT);
    EXPECT_FALSE(LocalDBRelicManager::Instance().AddRelic(3));
    auto& health = SaveHealth::Instance();
    EXPECT_TRUE(health.IsDamaged());
    EXPECT_EQ(health.TakeTold()->second, SaveHealth::kTextDamaged);
    EXPECT_NE(health.DamageMessage().find(DbFile().string()), std::string::npos);

    // Nothing more is written, by an action, a manager or the flush, and the close leaves the files as they are.
    const auto bytes = [this] {
        // Joins the database and its write-ahead log, with a mark after each so that bytes moving
        // from one file to the other cannot compare equal. A file that is not there reads as
        // empty.
        std::string all;
        for (const std::string suffix : {"", "-wal"}) {
            std::ifstream in(DbFile().string() + suffix, std::ios::binary);
            all += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) + "|";
        }
        return all;
    };
    const std::string before = bytes();
    EXPECT_FALSE(Hire());
    EXPECT_EQ(Gold(), 500);
    EXPECT_FALSE(LocalDBRelicManager::Instance().AddRelic(4));
    EXPECT_EQ(LocalDBHeroManager::Instance().InsertHeroInfo(2, 2), nullptr);
    // A plain change is still taken in memory; the flush must leave it dirty instead of writing it
    // or marking it as saved.
    Player().UpdateGem(1);
    Flush();
    EXPECT_TRUE(Player().IsDirty());
    EXPECT_EQ(bytes(), before);
    // Closing the last connection normally makes SQLite copy the write-ahead log into the database
    // and delete it, so equal bytes afterwards show that this step was held back.
    LocalDatabase::Close();
    EXPECT_EQ(bytes(), before);
}

}  // namespace
}  // namespace fen::test
