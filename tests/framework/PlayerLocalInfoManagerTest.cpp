/*
 * Stores the player's settings, progress flags and advert records through the manager and checks
 * how they read back. Each test begins with a reset state and a store in its own temporary folder.
 * Many checks write through the manager and read the raw store, or the reverse, which pins the key
 * names and the stored types. The keys are part of the saved format, odd spellings such as
 * LANG_SLECTED included: under a changed name, values saved earlier would no longer be found.
 */
#include "framework/Preference/PlayerLocalInfoManager.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

class PlayerLocalInfoManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fen::ProcessState::ResetAll();
        fen::PreferenceStore::OpenShared(m_dir.Path());
    }
    // A fresh process on the same data folder.
    void Restart() {
        fen::ProcessState::ResetAll();
        fen::PreferenceStore::OpenShared(m_dir.Path());
    }
    PlayerLocalInfoManager& Prefs() { return PlayerLocalInfoManager::Instance(); }
    fen::PreferenceStore& Store() { return fen::PreferenceStore::Shared(); }
    // A rewarded advert watched at that local time of the wall clock.
    void ViewAdvertAt(fen::LocalDateTime local) {
        fen::EngineOptions options;
        // The local time is set before the clock is moved away, since ownership passes to the
        // options and from there to the engine.
        auto clock = std::make_unique<fen::ManualWallClock>();
        clock->SetLocal(local);
        options.wallClock = std::move(clock);
        fen::Engine engine(std::move(options));
        // Has to run while the engine is alive, because the time comes from its clock; both are
        // gone when this helper returns.
        Prefs().SetAdvertiseViewTime();
    }

    fen::test::TempDir m_dir;
};

TEST_F(PlayerLocalInfoManagerTest, FreshInstallationReadsTheDefaults) {
    auto& p = Prefs();
    EXPECT_EQ(p.GetSelectedLang(), "");
    EXPECT_FLOAT_EQ(p.GetBGMValue(), 0.5f);
    EXPECT_FLOAT_EQ(p.GetSFXValue(), 0.5f);
    EXPECT_FALSE(p.IsShowReview());
    EXPECT_FALSE(p.IsCloudDataLoad());
    EXPECT_FALSE(p.IsScenarioPlayed(1));
    EXPECT_FALSE(p.IsScenarioTutorialPlayed(38));
    EXPECT_EQ(p.GetLastTutorialIdx(), 0);
    EXPECT_EQ(p.GetAdvertiseViewCount(), 0);
    EXPECT_EQ(p.GetAdvertiseViewTime(), "");
    EXPECT_EQ(p.GetStageProgressCount(), 0);
}

TEST_F(PlayerLocalInfoManagerTest, EveryValueIsStoredUnderItsKeyAndSurvivesARestart) {
    auto& p = Prefs();
    p.SetSelectedLang("kor");
    p.SetBGMValue(0.25f);
    p.SetSFXValue(0.75f);
    p.SetShowReview(true);
    p.SetCloudDataLoad();
    p.SetScenarioPlayed(3);
    p.SetScenarioTutorialPlayed(38);
    p.PlusAdvertiseViewCount();
    p.PlusAdvertiseViewCount();
    p.PlusStageProgressCount();
    // p was bound before the reset, so the checks below fetch the manager again through Prefs().
    Restart();
    struct IntKey {
        const char* key;
        int value;
    };
    for (const IntKey& k :
         {IntKey{"SHOW_REVIEW", 1}, IntKey{"CLOUD_DATA_LOAD", 1}, IntKey{"SCENARIO_KEY_3", 1}, IntKey{"S_T_KEY_38", 1},
          IntKey{"LAST_TUTORIAL", 38}, IntKey{"ADVERTISE_VIEW_COUNT_KEY", 2}, IntKey{"STAGE_PROGRESS_COUNT_KEY", 1}}) {
        // The fallback of -1 tells a missing key from a stored 0. Scenario numbers become part of
        // the key, as 3 in SCENARIO_KEY_3, and LAST_TUTORIAL was written by
        // SetScenarioTutorialPlayed(38) without a call of its own.
        EXPECT_EQ(Store().GetInt(k.key, -1), k.value) << k.key;
    }
    EXPECT_EQ(Store().GetString("LANG_SLECTED"), "kor");
    EXPECT_FLOAT_EQ(Store().GetFloat("BGM_VALUE"), 0.25f);
    EXPECT_FLOAT_EQ(Store().GetFloat("SFX_VALUE"), 0.75f);
    EXPECT_TRUE(Prefs().IsScenarioTutorialPlayed(38));
    EXPECT_EQ(Prefs().GetSelectedLang(), "kor");
}

TEST_F(PlayerLocalInfoManagerTest, FlagsCountersAndTheLastTutorialStep) {
    auto& p = Prefs();
    p.SetScenarioTutorialPlayed(12);
    p.SetScenarioTutorialPlayed(5);
    EXPECT_TRUE(p.IsScenarioTutorialPlayed(5));
    // The highest step is kept, not the latest: 5 came after 12 and the index stays at 12.
    EXPECT_EQ(p.GetLastTutorialIdx(), 12);
    p.SetShowReview(false);
    // Turning the flag off writes 0; it does not delete the key.
    EXPECT_EQ(Store().GetInt("SHOW_REVIEW", -1), 0);
    // A stored 2 reads as false, so the flag is not a mere test for nonzero.
    Store().SetInt("SHOW_REVIEW", 2);
    EXPECT_FALSE(p.IsShowReview());
    // Clearing with 12 wipes step 5 as well and sets the last index back to 0.
    p.ClearScenarioTutorialInfo(12);
    EXPECT_FALSE(p.IsScenarioTutorialPlayed(5));
    EXPECT_EQ(p.GetLastTutorialIdx(), 0);
    p.SetScenarioPlayed(10);
    p.ClearScenarioInfo();
    EXPECT_FALSE(p.IsScenarioPlayed(10));
}

TEST_F(PlayerLocalInfoManagerTest, VolumesReadBackClampedAndValuesOfAnotherTypeReadAsDefaults) {
    struct Case {
        float stored;
        float read;
    };
    // Volumes come back within 0 to 1: 1.7 reads as 1, -0.2 as 0, and 0.3 is unchanged.
    for (const Case& c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}}) {
        Prefs().SetBGMValue(c.stored);
        EXPECT_FLOAT_EQ(Prefs().GetBGMValue(), c.read) << c.stored;
    }
    Store().SetString("SFX_VALUE", "loud");
    EXPECT_FLOAT_EQ(Prefs().GetSFXValue(), 0.5f);
    // A value of another type is not converted: 4.0 stored as a float reads as the default 0, not
    // as 4.
    Store().SetFloat("STAGE_PROGRESS_COUNT_KEY", 4.0f);
    EXPECT_EQ(Prefs().GetStageProgressCount(), 0);
}

TEST_F(PlayerLocalInfoManagerTest, AdvertTimeIsTheWallClockAsIsoText) {
    // Single digits are padded and the last part, 250, is dropped, so 9, 5, 7 becomes 09:05:07.
    ViewAdvertAt({2026, 12, 18, 9, 5, 7, 250});
    EXPECT_EQ(Prefs().GetAdvertiseViewTime(), "2026-12-18T09:05:07");
}

// The parsed time is kept between frames: every way the stored text changes must be seen at the next read.
TEST_F(PlayerLocalInfoManagerTest, AdvertMomentFollowsEveryChangeOfTheStoredText) {
    const auto moment = [](int hour, int minute) { return fen::CalendarTime::FromParts(2026, 12, 18, hour, minute); };
    EXPECT_EQ(Prefs().GetAdvertiseViewMoment(), std::nullopt);
    ViewAdvertAt({2026, 12, 18, 9, 5, 0, 0});
    EXPECT_EQ(Prefs().GetAdvertiseViewMoment(), moment(9, 5));
    // Written past the manager, so clearing the kept moment in the manager's own setter would not
    // be enough to pass.
    Store().SetString("ADVERTISE_VIEW_TIME_KEY", "2026-12-18T10:30:00");
    EXPECT_EQ(Prefs().GetAdvertiseViewMoment(), moment(10, 30));
    // Text that cannot be parsed must give no moment, not the last good one.
    Store().SetString("ADVERTISE_VIEW_TIME_KEY", "not a time");
    EXPECT_EQ(Prefs().GetAdvertiseViewMoment(), std::nullopt);
    Store().SetString("ADVERTISE_VIEW_TIME_KEY", "2026-12-18T11:00:00");
    // An assertion that ends the test, because the swap below proves something only if this moment
    // has been read first.
    ASSERT_EQ(Prefs().GetAdvertiseViewMoment(), moment(11, 0));
    // Another data folder's store in its place, which holds no time, and back.
    const fen::test::TempDir other;
    // The store itself is replaced here and no key is written, so the kept moment must also depend
    // on which store is open.
    fen::PreferenceStore::OpenShared(other.Path());
    EXPECT_EQ(Prefs().GetAdvertiseViewMoment(), std::nullopt);
    fen::PreferenceStore::OpenShared(m_dir.Path());
    EXPECT_EQ(Prefs().GetAdvertiseViewMoment(), moment(11, 0));
    Store().DeleteKey("ADVERTISE_VIEW_TIME_KEY");
    EXPECT_EQ(Prefs().GetAdvertiseViewMoment(), std::nullopt);
}

}  // namespace
