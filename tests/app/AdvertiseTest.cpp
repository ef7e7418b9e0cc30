// The adverts and the review prompt as the executable sets them up, on the local advertising service: the banner
// rule, the rewarded video's one reward, failed loads, the sound around an advert, and the one review box.

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Adverts.h"
#include "platform/services/LocalAdverts.h"
#include "platform/widgets/Label.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Advertise/ReviewManager.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "support/TempDir.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIMessageBox_Custom.h"

namespace {

// Counting this log line tells how many video loads were requested, so it must match the service's
// text exactly.
constexpr const char* kVideoLoad = "PLATFORM, adverts: rewarded video fenbulwark-rewarded-gems load";

// Stands in for the platform's opener, so that a test can read which addresses were opened without
// leaving the process. It writes into the fixture's vector, which must live as long as the opener
// is in use.
class RecordingOpener : public fen::AddressOpener {
  public:
    explicit RecordingOpener(std::vector<std::string>& opened) : m_opened(opened) {}
    void Open(std::string_view address) override { m_opened.emplace_back(address); }

  private:
    std::vector<std::string>& m_opened;
};

class AdvertiseTest : public ::testing::Test {
  protected:
    void SetUp() override { fen::ProcessState::ResetAll(); }
    // Ends the session before the fixture's members go. By declaration order alone, opened would
    // be destroyed before session, while the installed opener still refers to it.
    void TearDown() override { session.reset(); }

    // Boots the session through the title's last step (the advert object), with a hook on the service before any
    // advert is asked for, then lets the first loads answer.
    void Boot(const std::function<void(fen::LocalAdverts&)>& before = {}) {
        GameOptions options;
        options.dataDir = m_dir.Path();
        options.assetsDir = fen::test::SourceAssetsDir();
        session = std::make_unique<GameSession>(std::move(options));
        ASSERT_TRUE(session->Boot());
        adverts = dynamic_cast<fen::LocalAdverts*>(&fen::Adverts::Current());
        ASSERT_NE(adverts, nullptr);
        // The hook runs after the session has booted but before a frame is run, so failures it
        // sets up apply to the very first loads.
        if (before) {
            before(*adverts);
        }
        fen::AddressOpener::Install(std::make_unique<RecordingOpener>(opened));
        // The advert object appears only after some title frames. The limit of 300 turns a title
        // that never gets there into a failed assertion instead of an endless loop.
        for (int i = 0; i < 300 && AdvertiseManager::GetInstance() == nullptr; ++i) {
            session->RunFrames(1);
        }
        ASSERT_NE(AdvertiseManager::GetInstance(), nullptr);
        session->RunFrames(4);
        ASSERT_FALSE(session->Failed()) << session->FatalError();
    }
    ui::UIManager& UI() { return dynamic_cast<ui::UIManager&>(::UIManager::Instance()); }
    // Dereferences the instance without a check, so it may be called only after Boot has
    // succeeded.
    AdmobManager& Wrapper() { return *AdvertiseManager::GetInstance()->GetAdmobManager(); }
    bool MusicPlaying() const {
        fen::AudioSource* music = SoundManager::Instance().GetBGMSound();
        return music != nullptr && music->IsPlaying();
    }
    // Runs frames until the advert on screen has closed; false when it stays up.
    bool RunUntilClosed() {
        for (int i = 0; i < 60 && adverts->ShowingNow() != fen::LocalAdverts::Showing::None; ++i) {
            session->RunFrames(1);
        }
        return adverts->ShowingNow() == fen::LocalAdverts::Showing::None;
    }

    fen::test::TempDir m_dir;
    fen::ScopedLogCapture capture;
    std::unique_ptr<GameSession> session;
    // Not owned: it points at the current advert service, which Boot looks up, and is null before
    // that.
    fen::LocalAdverts* adverts = nullptr;
    std::vector<std::string> opened;
};

TEST_F(AdvertiseTest, TheBannerShowsOnlyInBattleOnAFreeScreenWhileAdvertsAreOn) {
    Boot();
    // The banner needs three things at once: a battle, no popup but the arrow, and adverts turned
    // on. Each hidden row lacks at least one; the arrow with the settings stays hidden because the
    // settings alone are enough to block it.
    const struct {
        const char* what;
        bool battle;
        std::vector<UI_POPUP> open;
        bool adverts;
        bool shown;
    } cases[] = {
        {"lobby, nothing open", false, {}, true, false},
        {"lobby, the arrow", false, {UI_POPUP::UI_ARROW}, true, false},
        {"lobby, the settings", false, {UI_POPUP::UI_SETTING}, true, false},
        {"battle, nothing open", true, {}, true, true},
        {"battle, only the arrow", true, {UI_POPUP::UI_ARROW}, true, true},
        {"battle, the settings", true, {UI_POPUP::UI_SETTING}, true, false},
        {"battle, the arrow and the settings", true, {UI_POPUP::UI_ARROW, UI_POPUP::UI_SETTING}, true, false},
        {"battle, adverts removed", true, {}, false, false},
    };
    DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    ASSERT_NE(player, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BattleUtilManager::Instance().SetSTAGE_STATE(c.battle ? STAGE_STATE::STAGE_ING : STAGE_STATE::NONE);
        // Written straight into the live player record, so the next frame sees the change without
        // a save or a purchase.
        player->IS_PLAY_ADVERTISE = c.adverts;
        for (UI_POPUP kind : c.open) {
            ASSERT_NE(UI().Open(kind, true), nullptr);
        }
        session->RunFrames(1);
        EXPECT_EQ(adverts->BannerShown(), c.shown);
        EXPECT_EQ(Wrapper().IsBannerOpened(), c.shown);
        // Popups are closed between rows; otherwise the settings from one row would still hide the
        // banner in the next.
        UI().CloseAllPopUp();
        session->RunFrames(1);
    }
    // The service hears only of changes.
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
    // The banner is already hidden by now, so five more idle frames must not add another hidden
    // line to this count.
    const std::size_t hidden = capture->Count("PLATFORM, adverts: banner fenbulwark-banner-bottom hidden");
    session->RunFrames(5);
    EXPECT_EQ(capture->Count("PLATFORM, adverts: banner fenbulwark-banner-bottom hidden"), hidden);
}

TEST_F(AdvertiseTest, ARewardedVideoGrantsItsRewardOnceAndOnlyThroughTheRewardedEvent) {
    Boot();
    int first = 0;
    int second = 0;
    // Closed before its reward: nothing is granted, and the next video is asked for at once.
    adverts->CloseNextVideoEarly();
    // Counted before the show, so the one extra load expected below can only come from this
    // video's opening or closing.
    const std::size_t loads = capture->Count(kVideoLoad);
    ASSERT_TRUE(AdvertiseManager::GetInstance()->ShowRewardAd([&] { ++first; }));
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(capture->Count(kVideoLoad), loads + 1);
    EXPECT_TRUE(capture->Has("NORMAL, HandleRewardBasedVideoClosed event received"));

    // Watched to the end: the reward once, even when the service reports it twice; the earlier callback never.
    session->RunFrames(4);
    ASSERT_TRUE(AdvertiseManager::GetInstance()->ShowRewardAd([&] { ++second; }));
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(second, 1);
    // A second rewarded event is delivered by hand after the video has closed. The count stays at
    // 1, which shows that the callback is used up by the first event.
    Wrapper().HandleRewardBasedVideoRewarded(fen::AdReward{"coins", 1.0});
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(capture->Has("NORMAL, HandleRewardBasedVideoRewarded event received for coins"));
}

TEST_F(AdvertiseTest, AFailedLoadIsAskedForAgainOnlyByTheNextShowRequest) {
    // The banner, the interstitial and the video all fail at start.
    Boot([](fen::LocalAdverts& service) { service.FailNextLoads(3, "No fill"); });
    EXPECT_TRUE(capture->Has("NORMAL, HandleRewardBasedVideoFailedToLoad event received with message : No fill"));
    EXPECT_TRUE(capture->Has("NORMAL, HandleInterstitialFailedToLoad event received with message : No fill"));
    // A failed load must clear the pending flag; if it stayed set, the next show would take the
    // request as still running and never ask again.
    EXPECT_FALSE(Wrapper().IsRequestRewardAD());
    const std::size_t loads = capture->Count(kVideoLoad);
    session->RunFrames(10);
    EXPECT_EQ(capture->Count(kVideoLoad), loads) << "not retried by itself";

    // Two calls in a row: one request (the second sees it pending), false both times.
    EXPECT_FALSE(AdvertiseManager::GetInstance()->ShowRewardAd([] {}));
    EXPECT_FALSE(AdvertiseManager::GetInstance()->ShowRewardAd([] {}));
    EXPECT_EQ(capture->Count(kVideoLoad), loads + 1);
    EXPECT_EQ(capture->Count("ShowRewardAd 2. False"), 2u);
    // The three failures were used up by the loads at start, so this request is answered with a
    // video and the next show succeeds.
    session->RunFrames(4);
    EXPECT_TRUE(AdvertiseManager::GetInstance()->ShowRewardAd([] {}));

    // The interstitial likewise: the show after the failure asks again and shows nothing.
    ASSERT_TRUE(RunUntilClosed());
    // The interstitial also failed at start and has not been asked for since, so this call returns
    // false but leaves a request pending, and four frames later the same call shows it.
    EXPECT_FALSE(Wrapper().ShowInterstitiaAd());
    EXPECT_TRUE(Wrapper().IsRequestInterstitialAD());
    session->RunFrames(4);
    EXPECT_TRUE(Wrapper().ShowInterstitiaAd());
}

TEST_F(AdvertiseTest, TheSoundPausesWhileAnAdvertPlaysAndComesBackAfterIt) {
    Boot();
    ASSERT_TRUE(MusicPlaying()) << "the title music";
    const struct {
        const char* what;
        bool video;
        bool leave;  // the player taps the advert and leaves the game
    } cases[] = {
        {"interstitial", false, false},
        {"rewarded video", true, false},
        {"interstitial left for its page", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The third row shows an interstitial again, so it also relies on a fresh one having been
        // loaded after the first row closed its own.
        ASSERT_TRUE(c.video ? AdvertiseManager::GetInstance()->ShowRewardAd([] {}) : Wrapper().ShowInterstitiaAd());
        // The opening event comes a frame later, the sound goes 0.1 s after it.
        session->RunFrames(2);
        // The delay is checked from both sides: the music still plays after two frames and has
        // stopped after four.
        EXPECT_TRUE(MusicPlaying());
        session->RunFrames(2);
        EXPECT_FALSE(MusicPlaying());
        EXPECT_FALSE(SoundManager::Instance().USE_EFFECT_SOUND());
        if (c.leave) {
            // Leaving happens while the advert is still on screen and the sound is off, so the
            // checks below also prove that the sound returns on this path.
            adverts->LeaveApplication();
        }
        ASSERT_TRUE(RunUntilClosed());
        session->RunFrames(4);
        EXPECT_TRUE(MusicPlaying());
        EXPECT_TRUE(SoundManager::Instance().USE_EFFECT_SOUND());
        if (c.leave) {
            // The destroyed advert was replaced by one not loaded: the next show asks for a fresh one.
            EXPECT_FALSE(Wrapper().ShowInterstitiaAd());
            EXPECT_TRUE(Wrapper().IsRequestInterstitialAD());
        }
        // Gives loads requested at closing time to answer before the next row asks for an advert.
        session->RunFrames(4);
    }
}

TEST_F(AdvertiseTest, TheReviewBoxOpensOnceAfterStage18InAQuietLobbyFrame) {
    Boot();
    // Calls the check directly, so each held row below is judged in exactly the state just set,
    // with no frame run in between.
    auto review = [] { ReviewManager::Instance().Update(); };
    // Not before stage 18 is cleared.
    ASSERT_TRUE(LocalDBStageInfo::Instance().UpdateClearStageInfo(17, 3));
    review();
    EXPECT_FALSE(UI().IsShow(UI_POPUP::MESSAGE_BOX));
    ASSERT_TRUE(LocalDBStageInfo::Instance().UpdateClearStageInfo(18, 2));

    // Stage 18 is cleared by now, so each row leaves one single reason to hold the box back: a
    // battle, one open popup or an unstable stage.
    const struct {
        const char* what;
        std::optional<UI_POPUP> open;
        bool battle;
        bool unstable;
    } held[] = {
        {"battle", std::nullopt, true, false},
        {"defeat", UI_POPUP::UI_RESULT_DEFEAT, false, false},
        {"victory", UI_POPUP::UI_RESULT_VICTORY, false, false},
        {"fog", UI_POPUP::UI_FOG, false, false},
        {"not stable", std::nullopt, false, true},
        {"honor popup", UI_POPUP::UI_ACQUIRE_HONOR, false, false},
    };
    for (const auto& c : held) {
        SCOPED_TRACE(c.what);
        BattleUtilManager::Instance().SetSTAGE_STATE(c.battle ? STAGE_STATE::STAGE_ING : STAGE_STATE::NONE);
        ORVO::Framework::Stage::StageSystem::SetIsStable(!c.unstable);
        if (c.open) {
            ASSERT_NE(UI().Open(*c.open, true), nullptr);
        }
        review();
        EXPECT_FALSE(UI().IsShow(UI_POPUP::MESSAGE_BOX));
        // The flag must stay unset while the box is held back; once it is stored, the box would
        // not open in the quiet lobby later.
        EXPECT_FALSE(PlayerLocalInfoManager::Instance().IsShowReview());
        UI().CloseAllPopUp();
    }
    // Sets the quiet state outright, so the opening check does not depend on which held row came
    // last.
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
    ORVO::Framework::Stage::StageSystem::SetIsStable(true);
    session->RunFrames(2);

    review();
    auto* box = dynamic_cast<ui::UIMessageBox_Custom*>(UI().Get(UI_POPUP::MESSAGE_BOX));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(PlayerLocalInfoManager::Instance().IsShowReview()) << "stored as the box opens";
    EXPECT_EQ(box->m_lbContent->Text(), TextTableManager::Instance().GetTextByIndex(2002));
    EXPECT_EQ(box->m_lbTitle->Text(), "");
    box->OnOK();
    EXPECT_EQ(capture->Count("OnClickReviewOk"), 1u);
    // Comparing the whole vector checks the address and also that it was opened exactly once.
    EXPECT_EQ(opened, std::vector<std::string>{SystemConstantTableManager::Instance().REVIEW_APP_ANDROID});
    session->RunFrames(3);
    // The stage is still cleared and the lobby quiet, so only the stored flag can keep the box
    // shut here.
    review();
    EXPECT_FALSE(UI().IsShow(UI_POPUP::MESSAGE_BOX)) << "never again";
}

}  // namespace

TEST_F(AdvertiseTest, EveryInterstitialHandlerNamesItsAdvertKindAndEvent) {
    Boot();
    AdmobManager& admob = Wrapper();
    // The handlers are called directly with no advert on screen, which ties each log line to one
    // handler.
    const struct {
        std::function<void()> event;
        const char* line;
    } cases[] = {
        {[&] { admob.HandleOnAdLoaded(); }, "NORMAL, HandleInterstitialLoaded event received"},
        {[&] { admob.HandleOnAdFailedToLoad("No fill"); },
         "NORMAL, HandleInterstitialFailedToLoad event received with message : No fill"},
        {[&] { admob.HandleOnAdOpened(); }, "NORMAL, HandleInterstitialOpened event received"},
        {[&] { admob.HandleOnAdClosed(); }, "NORMAL, HandleInterstitialClosed event received"},
        {[&] { admob.HandleOnAdLeavingApplication(); }, "NORMAL, HandleInterstitialLeftApplication event received"},
    };
    for (const auto& c : cases) {
        // Boot may already have logged some of these lines, such as the loaded one, so each
        // handler is judged by the increase of one and not by the total.
        const std::size_t before = capture->Count(c.line);
        c.event();
        EXPECT_EQ(capture->Count(c.line), before + 1) << c.line;
    }
    // No handler may log under a bare HandleAd name, which would not tell an interstitial from a
    // video.
    EXPECT_FALSE(capture->Contains("HandleAd"));
}
