// A process killed in the middle of a burst of writes: the database must stay sound and keep every write that
// reported success.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>

#include "SaveFixture.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"

namespace fen::test {
namespace {

// Forks a child that writes to the save without pause and sends an Ack down a pipe after a write
// that reported success; the parent collects 600 of them, kills the child with SIGKILL and loads
// the file again. An Ack crosses the pipe as raw bytes, which works because both ends run the same
// program. The parent turns the acks into its expectations and compares them with the reloaded
// managers. A write finished but not yet acknowledged at the kill may be stored too, so lost
// writes are looked for, not extra ones.
struct Ack {
    std::int32_t kind;  // 1 relic added, 2 gems flushed, 3 soldier hired
    std::int32_t id;
    std::int64_t value;
};

// The child's endless burst; each write that reports success is acknowledged through the pipe.
[[noreturn]] void WriteBurst(int out) {
    auto& relics = LocalDBRelicManager::Instance();
    auto& player = LocalDBPlayerInfo::Instance();
    auto& soldiers = LocalDBSoldierManager::Instance();
    for (std::int32_t i = 1;; ++i) {
        // Kind 0 stands for nothing to acknowledge: a write that fails leaves it so and sends no
        // message.
        Ack ack{0, i, 0};
        // i = 1 flushes a gem, 2 hires, 3 adds a relic, 4 flushes again. No id repeats, so a relic
        // is added once and its ack carries the count 1.
        switch (i % 3) {
            case 0:
                if (relics.AddRelic(i)) {
                    ack = {1, i, 1};
                }
                break;
            case 1:
                player.UpdateGem(1);
                LocalDBInfoManager::Instance().Update();
                if (!player.IsDirty()) {
                    ack = {2, i, player.DB_PLAYER_INFO()->USER_GEM};
                }
                break;
            default:
                if (soldiers.InsertSoldierInfo(1, 3, i, 0) != nullptr) {
                    ack = {3, i, 0};
                }
                break;
        }
        if (ack.kind != 0 && write(out, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) {
            _exit(2);
        }
    }
}

using SaveCrash = SaveTest;

TEST_F(SaveCrash, AKilledProcessKeepsEveryAcknowledgedWrite) {
    LoadTables();
    OpenAndLoad();
    // An open SQLite connection must not be carried across fork, so the child opens its own.
    LocalDatabase::Close();

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        ProcessState::ResetAll();
        TableTest::SetUp();
        LoadTables();
        LocalDatabase::Open(m_dir.Path());
        if (!LocalDBInfoManager::Instance().LoadLocalDBInfo()) {
            _exit(3);
        }
        WriteBurst(pipeEnds[1]);
    }
    // With this copy of the write end open, read would wait forever if the child stopped early.
    close(pipeEnds[1]);

    std::map<std::int32_t, std::int64_t> relics;
    std::int64_t gems = 0;
    std::vector<std::int32_t> soldierSlots;
    int acks = 0;
    Ack ack{};
    while (acks < 600 && read(pipeEnds[0], &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
        ++acks;
        if (ack.kind == 1) {
            relics[ack.id] = ack.value;
        } else if (ack.kind == 2) {
            gems = ack.value;
        } else {
            soldierSlots.push_back(ack.id);
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    ASSERT_EQ(acks, 600) << "the child stopped early, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(RawDb(DbFile()).One("PRAGMA integrity_check"), "ok");
    Restart();
    for (const auto& [id, count] : relics) {
        EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(id), count) << "relic " << id;
    }
    // At least, not equal: the child may have flushed more gems after the last ack read here.
    EXPECT_GE(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM, gems);
    std::set<std::int32_t> stored;
    for (const DBTableSoldierInfo* soldier : LocalDBSoldierManager::Instance().GetDBSoldierInfoList(1)) {
        stored.insert(soldier->MILITARY_POS_IDX);
    }
    for (std::int32_t slot : soldierSlots) {
        EXPECT_TRUE(stored.contains(slot)) << "soldier " << slot;
    }
}

}  // namespace
}  // namespace fen::test
