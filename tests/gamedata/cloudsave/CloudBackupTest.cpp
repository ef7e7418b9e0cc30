/*
 * Runs the whole cloud backup path against local services and a real save on disk. Progress goes
 * from the LocalDB managers through GetLocalData into encoded key and value pairs, then into the
 * saved game; a restore goes the other way through SaveCloudData into memory and the database. The
 * managers, tables, services and database are process-wide, so SetUp must reset them and build
 * them in order. Requests answer through callbacks that run while the services are pumped, and
 * GoogleCloudManager takes one request at a time. Snapshot gives the tests one value to compare
 * before and after.
 */
#include "gamedata/cloudsave/GoogleCloudManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/NrbfDecoder.h"
#include "platform/runtime/NrbfEncoder.h"
#include "platform/services/LocalGameServices.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SqliteTransaction.h"
#include "support/TempDir.h"

namespace {

using fen::nrbf::Entry;

// The shipped tables, a save in a TempDir and signed-in local game services that keep their saved games in memory.
class CloudBackupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order matters: the reset clears what an earlier test left, Resources needs the
        // engine to exist, the services must be installed before they are signed in, and the
        // tables must be loaded before the save that refers to them is opened.
        fen::ProcessState::ResetAll();
        fen::EngineOptions options;
        options.assetsRoot = fen::test::SourceAssetsDir();
        auto wall = std::make_unique<fen::ManualWallClock>();
        wall->SetLocal({2026, 12, 18, 9, 0, 0, 0});
        // The raw pointer is taken before the clock is moved away. The options, and then the
        // engine, own the clock, so m_wall is only good while m_engine lives.
        m_wall = wall.get();
        options.wallClock = std::move(wall);
        m_engine = std::make_unique<fen::Engine>(std::move(options));
        fen::Resources::Install(*m_engine);
        fen::PreferenceStore::OpenShared(m_dir.Path());
        auto services = std::make_unique<fen::LocalGameServices>();
        m_services = services.get();
        fen::GameServices::Install(std::move(services));
        m_services->Initialise({true});
        // Signing in is answered later, so Pump must run before a test can expect a signed-in
        // player.
        m_services->Authenticate([](bool) {});
        Pump();
        ASSERT_TRUE(DataTableManager::Instance().LoadTable()) << DataTableManager::Instance().LastError();
        OpenSave("first");
    }
    void TearDown() override { LocalDatabase::Close(); }

    // A save of its own in a subfolder; a new name gives a fresh save.
    void OpenSave(const std::string& name) {
        // Closing first lets a test reopen the same name and read back what reached the disk, as
        // the failed-write test does. With a new name the managers start from default values.
        LocalDatabase::Close();
        LocalDatabase::Open(m_dir.Path() / name);
        ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDBInfo()) << LocalDBInfoManager::Instance().LastError();
    }
    // Delivers every answer the services owe.
    void Pump() {
        // A backup opens the saved game and then commits, and a restore opens and then reads. An
        // answer can start the next step, which is answered in a later round, so a single round
        // would not finish the request.
        for (int i = 0; i < 5; ++i) {
            m_services->Pump();
        }
    }
    std::optional<bool> Backup() {
        // An empty result means the callback did not run during the pumping. The callback refers
        // to this local variable, so it must have run before the function returns; tests with
        // silent or slow services call the manager directly and keep the result themselves.
        std::optional<bool> result;
        GoogleCloudManager::Instance().SaveToCloud([&](bool done) { result = done; });
        Pump();
        return result;
    }
    std::optional<bool> Restore() {
        std::optional<bool> result;
        GoogleCloudManager::Instance().LoadFromCloud([&](bool done) { result = done; });
        Pump();
        return result;
    }
    std::map<std::string, Entry> Decode(const std::vector<std::uint8_t>& bytes) {
        // The map drops the order of the entries and keeps the last of two equal keys. The payload
        // test therefore checks the order on the decoded list itself and uses this map for single
        // values.
        std::map<std::string, Entry> pairs;
        for (const Entry& entry : fen::nrbf::DecodeDictionary(bytes).entries) {
            pairs[entry.key] = entry;
        }
        return pairs;
    }
    // What the restore looks at, as one comparable value.
    struct Progress {
        std::int64_t gem, gold, honor, accum;
        std::map<int, int> relics, heroes, kingBuffs;
        std::vector<int> maps;
        int mapIdx;
        // The defaulted comparison covers each field, so a field added here must also be filled in
        // Snapshot and, if a restore may change it, evened out in the tests that compare before
        // and after.
        bool operator==(const Progress&) const = default;
    };
    Progress Snapshot() {
        // The braces set the numbers to zero. The managers are read from memory, so this shows the
        // disk only after the save has been reopened.
        Progress p{};
        p.gem = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM;
        p.gold = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD;
        p.mapIdx = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_MAP_IDX;
        p.honor = LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR;
        p.accum = LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_ACCUM_HONOR;
        for (const auto* r : LocalDBRelicManager::Instance().GetRelicInfoList()) {
            p.relics[r->RELIC_ID] = r->RELIC_COUNT;
        }
        for (const auto* h : LocalDBHeroManager::Instance().GetHeroInfoList()) {
            p.heroes[static_cast<int>(h->HERO_KIND)] = h->HERO_LEVEL;
        }
        for (const auto* b : LocalDBKingBuffManager::Instance().GetKingBuffList()) {
            p.kingBuffs[b->BUFF_ID] = b->BUFF_LEVEL;
        }
        for (const auto* m : LocalDBUserMapManager::Instance().GetOwnMapList()) {
            p.maps.push_back(m->OWN_MAP_ID);
        }
        return p;
    }
    int RelicId(std::size_t index) {
        return TableRelicManager::Instance().GetRelicDataListByUIOrder_LEVEL_1().at(index)->iItemid;
    }
    int KingBuffId(std::size_t index) { return TableBuffKingManager::Instance().GetDataList().at(index)->iKingBuffID; }
    // Some progress worth backing up.
    void MakeProgress() {
        // The update calls add to the present value: a fresh save has 1500 gems, and 1500 + 1710
        // gives 3210. Update then stores the changed values.
        LocalDBPlayerInfo::Instance().UpdateGem(1710);  // 3210
        LocalDBPlayerInfo::Instance().UpdateGold(777);
        LocalDBHonorInfo::Instance().UpdateHonor(500);  // 900
        LocalDBInfoManager::Instance().Update();
        // The first relic is added twice, giving count 2 under one id, and the third once. Hero 2
        // is raised to level 5 and hero 1 stays where it was inserted, so the values in a backup
        // differ enough to show a mix-up.
        ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(RelicId(0)));
        ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(RelicId(0)));
        ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(RelicId(2)));
        ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(1, 1), nullptr);
        ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(2, 2), nullptr);
        ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(2, 5));
        ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(KingBuffId(0), 3));
        ASSERT_TRUE(LocalDBUserMapManager::Instance().UpdateUserMapInfo(2));
        LocalDBPlayerInfo::Instance().UpdateUserMapIdx(2);
        LocalDBInfoManager::Instance().Update();
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the engine and
    // the log capture. TearDown closes the database before any of them go.
    fen::test::TempDir m_dir;
    std::unique_ptr<fen::Engine> m_engine;
    fen::ManualWallClock* m_wall = nullptr;
    fen::LocalGameServices* m_services = nullptr;
    fen::ScopedLogCapture capture;
};

TEST_F(CloudBackupTest, PayloadHoldsTheProgressInTheTableOrderWithItsWidths) {
    MakeProgress();
    // This builds the payload without asking the services, so the test sees the very bytes a
    // backup would send. The two adds of relic 0 must appear as one key, and TH_MAP1 appears
    // although MakeProgress added only map 2.
    const std::vector<std::uint8_t> bytes = GoogleCloudManager::Instance().GetLocalData();
    const fen::nrbf::DecodeResult decoded = fen::nrbf::DecodeDictionary(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    std::vector<std::string> keys;
    for (const Entry& e : decoded.entries) {
        keys.push_back(e.key);
    }
    const std::vector<std::string> expected = {"TH_GEM",
                                               "TH_GOLD",
                                               "TH_HONOR",
                                               "TH_RELIC" + std::to_string(RelicId(0)),
                                               "TH_RELIC" + std::to_string(RelicId(2)),
                                               "TH_HERO1",
                                               "TH_HERO2",
                                               "TH_KING_BUFF" + std::to_string(KingBuffId(0)),
                                               "TH_MAP1",
                                               "TH_MAP2"};
    EXPECT_EQ(keys, expected);
    const auto pairs = Decode(bytes);
    // The last field of an entry chooses the number's width: false is the 64-bit form used for
    // gems, gold and honor, true the narrower one used for relics, heroes, buffs and maps. The
    // restore refuses a known key in the other width.
    EXPECT_EQ(pairs.at("TH_GEM"), (Entry{"TH_GEM", 3210, false}));
    EXPECT_EQ(pairs.at("TH_HONOR").value, 900);
    EXPECT_EQ(pairs.at("TH_HERO2"), (Entry{"TH_HERO2", 5, true}));
    EXPECT_EQ(pairs.at("TH_MAP2"), (Entry{"TH_MAP2", 2, true}));
    EXPECT_TRUE(capture->Has("Save Hero : 2, Level : 5"));
    EXPECT_TRUE(capture->Has("Save Map 2"));
}

TEST_F(CloudBackupTest, BackupThenRestoreIntoAFreshSaveGivesTheSameProgress) {
    MakeProgress();
    const Progress before = Snapshot();
    EXPECT_EQ(Backup(), true);
    EXPECT_TRUE(capture->Has("NORMAL, GoogleCloudManager, OpenSavedGame, Save True"));
    EXPECT_TRUE(capture->Has("NORMAL, GoogleCloudManager, OnSavedGameOpenedToSave. Status : Success"));
    EXPECT_TRUE(capture->Has("NORMAL, OnSavedGameResult Success"));

    OpenSave("second");
    const Progress fresh = Snapshot();
    EXPECT_EQ(fresh.gem, 1500);
    EXPECT_EQ(Restore(), true);
    EXPECT_TRUE(capture->Has("OnSavedGameOpenedToRead Success"));
    EXPECT_TRUE(capture->Has("NORMAL, OnSavedGameDataRead Success"));
    EXPECT_TRUE(PlayerLocalInfoManager::Instance().IsCloudDataLoad());
    Progress after = Snapshot();
    EXPECT_EQ(after.accum, fresh.accum + 900);  // the restored honor counts as earned
    EXPECT_EQ(after.mapIdx, fresh.mapIdx);      // the map in use is not part of a backup
    // These two fields are meant to differ and were checked just above, so they are made equal
    // here to let one comparison cover everything else.
    after.accum = before.accum;
    after.mapIdx = before.mapIdx;
    EXPECT_EQ(after, before);

    // What the restore wrote is on disk, not only in memory.
    LocalDatabase::Close();
    // The reset throws away the managers' memory, so the next snapshot can only come from the
    // database file. Preferences and tables have to be set up again before the save is loaded.
    fen::ProcessState::ResetAll();
    fen::PreferenceStore::OpenShared(m_dir.Path());
    ASSERT_TRUE(DataTableManager::Instance().LoadTable());
    LocalDatabase::Open(m_dir.Path() / "second");
    ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    Progress reopened = Snapshot();
    reopened.accum = before.accum;
    reopened.mapIdx = before.mapIdx;
    EXPECT_EQ(reopened, before);
}

TEST_F(CloudBackupTest, UnknownIdsAreIgnoredAndOutOfRangeValuesClamped) {
    // Heroes 1 and 3 exist before the restore and the payload names neither. Hero 1 survives at
    // level 4 and hero 3 is removed, so a restore replaces the hero list instead of merging into
    // it.
    ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(1, 1), nullptr);
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(1, 4));
    ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(3, 3), nullptr);
    LocalDBHonorInfo::Instance().UpdateHonor(10);
    LocalDBInfoManager::Instance().Update();
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    // Each entry tries one rule: -50 gems become 0, 9 copies of a relic become 3, level 1000
    // becomes 10, and ids without a table row are skipped. For TH_MAP3 the value 77 counts and not
    // the number in the key, so map 3 is not gained.
    const std::vector<Entry> payload = {
        {"TH_GEM", -50, false},
        {"TH_HONOR", kMost, false},
        {"TH_RELIC" + std::to_string(RelicId(1)), 9, true},
        {"TH_RELIC99999", 2, true},
        {"TH_HERO2", 1000, true},
        {"TH_HERO404", 3, true},
        {"TH_KING_BUFF" + std::to_string(KingBuffId(0)), 5000, true},
        {"TH_MAP2", 2, true},
        {"TH_MAP3", 77, true},
        {"TH_SOMETHING", 1, false},
    };
    const auto bytes = fen::nrbf::EncodeDictionary(payload).bytes;
    // Despite its name, SaveCloudData is the restoring half: it decodes the bytes and writes them
    // into the local save. Calling it directly lets the tests use payloads that GetLocalData would
    // not produce.
    ASSERT_TRUE(GoogleCloudManager::Instance().SaveCloudData(bytes));
    const Progress p = Snapshot();
    EXPECT_EQ(p.gem, 0);
    EXPECT_EQ(p.gold, 0);  // no gold key: unchanged
    EXPECT_EQ(p.honor, kMost);
    EXPECT_EQ(p.accum, kMost);  // the earned total stops at the largest number instead of wrapping
    EXPECT_EQ(p.relics, (std::map<int, int>{{RelicId(1), 3}}));
    EXPECT_EQ(p.heroes.at(2), 10);  // the top level of the table
    EXPECT_EQ(p.heroes.at(1), 4);   // the king stays although the backup lacks him
    EXPECT_EQ(p.heroes.count(3), 0u);
    EXPECT_EQ(p.heroes.count(404), 0u);
    EXPECT_GE(p.kingBuffs.at(KingBuffId(0)), 1);
    EXPECT_LT(p.kingBuffs.at(KingBuffId(0)), 5000);
    EXPECT_EQ(p.maps, (std::vector<int>{1, 2}));  // map 1 is always owned; 77 is no map
}

TEST_F(CloudBackupTest, TheMapInUseMovesToAnOwnedOne) {
    ASSERT_TRUE(LocalDBUserMapManager::Instance().UpdateUserMapInfo(3));
    LocalDBPlayerInfo::Instance().UpdateUserMapIdx(3);
    LocalDBInfoManager::Instance().Update();
    // The payload owns map 2 only, so map 3 is lost while it is in use. The choice falls to map 1,
    // which is owned in any case.
    const auto bytes = fen::nrbf::EncodeDictionary(std::vector<Entry>{{"TH_MAP2", 2, true}}).bytes;
    ASSERT_TRUE(GoogleCloudManager::Instance().SaveCloudData(bytes));
    EXPECT_EQ(Snapshot().maps, (std::vector<int>{1, 2}));
    EXPECT_EQ(Snapshot().mapIdx, 1);
}

TEST_F(CloudBackupTest, ADamagedOrMalformedBackupChangesNothing) {
    MakeProgress();
    const Progress before = Snapshot();
    std::vector<std::uint8_t> good = GoogleCloudManager::Instance().GetLocalData();
    const std::vector<std::uint8_t> truncated(good.begin(),
                                              good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    const std::vector<std::uint8_t> garbage = {0x00, 0x01, 0x02, 0x03, 0xFF};
    const auto wrongWidth = fen::nrbf::EncodeDictionary(std::vector<Entry>{{"TH_GEM", 99, true}}).bytes;
    const auto heroAsInt64 = fen::nrbf::EncodeDictionary(std::vector<Entry>{{"TH_HERO2", 4, false}}).bytes;
    // The first two payloads cannot be decoded, while the last two decode well but hold a number
    // in the wrong width. A single such pair refuses the whole payload, and the snapshot must
    // match after each one, so no part was applied.
    for (const auto* bytes : {&truncated, &garbage, &wrongWidth, &heroAsInt64}) {
        EXPECT_FALSE(GoogleCloudManager::Instance().SaveCloudData(*bytes));
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_FALSE(GoogleCloudManager::Instance().SaveCloudData({}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(capture->Contains("Exception caught in process: "));
}

TEST_F(CloudBackupTest, AFailedWriteDuringTheRestoreLeavesMemoryAndDiskAsTheyWere) {
    MakeProgress();
    const Progress before = Snapshot();
    const auto bytes =
        fen::nrbf::EncodeDictionary(std::vector<Entry>{{"TH_GEM", 5, false}, {"TH_MAP3", 3, true}}).bytes;
    // The fault hits only the map table, while the same payload also carries a valid gem value of
    // 5. If the restore kept what had worked so far, the gems would read 5 instead of 3210. The
    // faults are cleared before the save is reopened to compare the disk.
    LocalDatabase::Current()->FailNextWrites(3, "DBTableUserMapInfo");
    EXPECT_FALSE(GoogleCloudManager::Instance().SaveCloudData(bytes));
    LocalDatabase::Current()->ClearFaults();
    EXPECT_EQ(Snapshot(), before);
    OpenSave("first");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CloudBackupTest, FailuresOfTheServiceReportFalse) {
    using Op = fen::LocalGameServices::Operation;
    struct Case {
        Op operation;
        fen::SavedGameStatus status;
        bool withMetadata;
        bool backup;
        std::string line;
    };
    const Case cases[] = {
        {Op::OpenSavedGame, fen::SavedGameStatus::TimeoutError, true, true, "OnSavedGameOpenedToSave : File Open Fail"},
        {Op::CommitUpdate, fen::SavedGameStatus::InternalError, true, true,
         "ERROR, OnSavedGameResult Fail. FileName : FenBulwark, IsOpen : "},
        {Op::OpenSavedGame, fen::SavedGameStatus::TimeoutError, true, false,
         "OnSavedGameOpenedToRead : File Open Fail"},
        {Op::OpenSavedGame, fen::SavedGameStatus::Success, false, false, "no saved game metadata"},
        {Op::ReadBinaryData, fen::SavedGameStatus::InternalError, true, false, "ERROR, OnSavedGameDataRead Fail"},
    };
    // The restore cases need a saved game to exist, so one good backup comes first.
    ASSERT_EQ(Backup(), true);
    for (const Case& c : cases) {
        capture->Clear();
        // The scripted answer applies to the next operation of that kind. In the commit case the
        // opening before it still succeeds, so the failure is reached at the second step.
        m_services->ScriptNext(c.operation, {c.status, c.withMetadata});
        EXPECT_EQ(c.backup ? Backup() : Restore(), false) << c.line;
        EXPECT_TRUE(capture->Contains(c.line)) << c.line;
        // A manager left busy would refuse the next case, which also reports false. This check and
        // the expected log text keep such a refusal from passing as the scripted failure.
        EXPECT_FALSE(GoogleCloudManager::Instance().IsBusy());
    }
}

TEST_F(CloudBackupTest, ABackupThatCannotBeWrittenFailsAndKeepsTheLastOne) {
    MakeProgress();
    ASSERT_EQ(Backup(), true);
    // A damaged save with more king buffs than a backup can hold.
    {
        fen::SqliteTransaction transaction(*LocalDatabase::Current());
        // Both ends are included, so this adds kMaxEntries + 1 rows, one more than fits even
        // before the other keys are counted.
        for (std::int32_t id = 1000; id <= 1000 + static_cast<std::int32_t>(fen::nrbf::kMaxEntries); ++id) {
            LocalDatabase::Current()->Insert(DBTableKingBuffInfo{id, 1});
        }
        transaction.Commit();
    }
    // The rows went straight into the database, so the manager must reload its table before
    // GetLocalData can see them.
    LocalDBKingBuffManager::Instance().LoadDBTable();
    capture->Clear();
    EXPECT_EQ(Backup(), false);
    EXPECT_TRUE(capture->Contains("pairs"));
    EXPECT_FALSE(capture->Has("NORMAL, GoogleCloudManager, SaveGame"));
    EXPECT_FALSE(GoogleCloudManager::Instance().IsBusy());

    OpenSave("other");
    ASSERT_EQ(Restore(), true);
    EXPECT_EQ(Snapshot().gem, 3210);  // the last good backup is still there
}

TEST_F(CloudBackupTest, ACallbackMayStartTheNextRequest) {
    // Long enough that the callback's copy of it lives outside the callback object.
    const std::string label = "the first backup's own callback, still running";
    std::vector<std::string> heard;
    std::optional<bool> second;
    // The manager must be free again before it calls back, or the inner request would be refused
    // and second would be false. The label is read after the inner call, so the running callback,
    // with its captured copy, must stay alive even though the stored one has been replaced.
    GoogleCloudManager::Instance().SaveToCloud([&heard, &second, label](bool done) {
        // Takes the place of the callback that is running now.
        GoogleCloudManager::Instance().SaveToCloud([&second](bool ok) { second = ok; });
        heard.push_back(label + (done ? ": done" : ": failed"));
    });
    Pump();
    EXPECT_EQ(heard, (std::vector<std::string>{label + ": done"}));
    EXPECT_EQ(second, true);
}

TEST_F(CloudBackupTest, NotSignedInShowsTheNoticeAndAStuckRequestRefusesTheNext) {
    std::vector<std::string> notices;
    GoogleCloudManager::SetNotifier([&](const std::string& text, float seconds) {
        notices.push_back(text);
        EXPECT_EQ(seconds, 3.0f);
    });
    auto offline = std::make_unique<fen::LocalGameServices>();
    fen::LocalGameServices* services = offline.get();
    // Installing new services replaces the ones m_services points to, so from here on the test
    // uses its own pointer and not the fixture's Pump.
    fen::GameServices::Install(std::move(offline));
    std::optional<bool> result;
    GoogleCloudManager::Instance().SaveToCloud([&](bool done) { result = done; });
    // The refusal is heard at once, without any pumping.
    EXPECT_EQ(result, false);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], TextTableManager::Instance().GetTextByIndex(2018));

    services->Initialise({true});
    services->Authenticate([](bool) {});
    services->Pump();
    services->Pump();
    // From now on requests are accepted but get no answer. The restore keeps the manager busy, and
    // the backup after it is refused without disturbing the first callback.
    services->SetAnswering(false);
    std::optional<bool> first;
    std::optional<bool> second;
    GoogleCloudManager::Instance().LoadFromCloud([&](bool done) { first = done; });
    GoogleCloudManager::Instance().SaveToCloud([&](bool done) { second = done; });
    services->Pump();
    EXPECT_FALSE(first.has_value());
    EXPECT_EQ(second, false);
    EXPECT_TRUE(GoogleCloudManager::Instance().IsBusy());
}

TEST_F(CloudBackupTest, ARequestTheServiceNeverAnswersIsGivenUpAfterAMinute) {
    m_services->SetAnswering(false);
    std::optional<bool> stuck;
    GoogleCloudManager::Instance().LoadFromCloud([&](bool done) { stuck = done; });
    Pump();
    // The limit is tested from both sides: at 59 seconds a new request is refused, and at 59 + 2 =
    // 61 seconds it takes over. No Pump runs between the second step of the clock and the check of
    // stuck, so the new request itself makes the old one fail.
    m_wall->Advance(std::chrono::seconds(59));
    std::optional<bool> early;
    GoogleCloudManager::Instance().SaveToCloud([&](bool done) { early = done; });
    EXPECT_EQ(early, false);
    EXPECT_FALSE(stuck.has_value());

    m_wall->Advance(std::chrono::seconds(2));
    m_services->SetAnswering(true);
    std::optional<bool> later;
    GoogleCloudManager::Instance().SaveToCloud([&](bool done) { later = done; });
    EXPECT_EQ(stuck, false);  // the given-up restore hears that it failed
    EXPECT_TRUE(capture->Contains("a request that never answered is given up"));
    Pump();
    EXPECT_EQ(later, true);
    EXPECT_FALSE(GoogleCloudManager::Instance().IsBusy());
}

TEST_F(CloudBackupTest, TheLateAnswerOfAGivenUpRequestIsIgnored) {
    MakeProgress();
    // The restore's answer is set 50 rounds away and the backup's only 1. The 60 rounds below
    // therefore finish the backup first and then deliver the old answer, which must not continue a
    // restore that has already been reported as failed.
    m_services->SetAnswerDelayFrames(50);
    std::optional<bool> slow;
    GoogleCloudManager::Instance().LoadFromCloud([&](bool done) { slow = done; });
    m_wall->Advance(std::chrono::seconds(61));
    m_services->SetAnswerDelayFrames(1);
    std::optional<bool> backup;
    GoogleCloudManager::Instance().SaveToCloud([&](bool done) { backup = done; });
    for (int i = 0; i < 60; ++i) {
        m_services->Pump();
    }
    EXPECT_EQ(slow, false);
    EXPECT_EQ(backup, true);
    EXPECT_TRUE(capture->Contains("the late answer of a given-up request is ignored"));
    EXPECT_FALSE(capture->Contains("OnSavedGameOpenedToRead Success"));
}

TEST_F(CloudBackupTest, TheNewestBackupWinsAConflictWhateverItsTimeOfDay) {
    // An older backup from another device, made late in its day.
    m_wall->SetLocal({2026, 12, 17, 23, 0, 0, 0});
    // The older version is stamped 23:00 on the 17th and ours 03:00 on the 18th, four hours later.
    // Comparing only the time of day would put 23 above 3 and bring back 11 gems instead of 3210.
    const fen::TimeSpan older = GoogleCloudManager::PlayedTimeNow();
    m_services->AddConflictingVersion("FenBulwark", older, "older",
                                      fen::nrbf::EncodeDictionary(std::vector<Entry>{{"TH_GEM", 11, false}}).bytes);
    // Ours, early the next morning, with 3210 gems.
    m_wall->SetLocal({2026, 12, 18, 3, 0, 0, 0});
    EXPECT_GT(GoogleCloudManager::PlayedTimeNow(), older);
    MakeProgress();
    ASSERT_EQ(Backup(), true);
    OpenSave("other");
    ASSERT_EQ(Restore(), true);
    EXPECT_EQ(Snapshot().gem, 3210);
}

}  // namespace
