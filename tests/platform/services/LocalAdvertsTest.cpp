/*
 * Drives LocalAdverts frame by frame: loads complete and shown adverts close only as Pump is
 * called, and the outcome arrives through callbacks set on the advert. The callbacks append to the
 * shared events list, so a case can check the order of events and also that something did not
 * happen. Interstitials and banners are created per unit, while the rewarded video is one object
 * that is loaded again for another showing.
 */
#include "platform/services/LocalAdverts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ProcessState.h"

namespace fen {
namespace {

class LocalAdvertsTest : public ::testing::Test {
  protected:
    void TearDown() override { ProcessState::ResetAll(); }
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            adverts.Pump();
        }
    }

    // Small counts keep the arithmetic visible: with loadFrames at 2, an advert is not loaded
    // after the first pump and is loaded after the second.
    LocalAdverts adverts{LocalAdvertsOptions{.loadFrames = 2, .showFrames = 3}};
    std::vector<std::string> events;
};

TEST_F(LocalAdvertsTest, AnInterstitialLoadsShowsOnceAndClosesWithItsEventsInOrder) {
    auto ad = adverts.CreateInterstitial("unit");
    ad->OnAdLoaded = [&] { events.emplace_back("loaded"); };
    ad->OnAdOpening = [&] { events.emplace_back("opening"); };
    ad->OnAdClosed = [&] { events.emplace_back("closed"); };
    ad->Show();  // not loaded: nothing
    ad->LoadAd({});
    Pump(1);
    EXPECT_FALSE(ad->IsLoaded());
    Pump(1);
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "shown once";
    EXPECT_EQ(adverts.ShowingNow(), LocalAdverts::Showing::Interstitial);
    // Three pumps equal showFrames and the advert is still up; the fourth closes it.
    Pump(3);
    EXPECT_EQ(adverts.ShowingNow(), LocalAdverts::Showing::Interstitial);
    Pump(1);
    EXPECT_EQ(adverts.ShowingNow(), LocalAdverts::Showing::None);
    // A single "opening" shows that the Show before loading left nothing behind to run later.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(LocalAdvertsTest, ADestroyedAdvertAnswersNothingAndAFailureCarriesItsMessage) {
    auto gone = adverts.CreateInterstitial("gone");
    gone->OnAdLoaded = [&] { events.emplace_back("gone loaded"); };
    gone->LoadAd({});
    // Destroyed while its load is still pending, so the pumps below must not call its callback.
    gone->Destroy();
    // The count of 1 is used up by the first video load. The pending load of the destroyed advert
    // does not consume it, and the second video load succeeds.
    adverts.FailNextLoads(1, "No fill");
    RewardedVideoAd& video = *adverts.RewardedVideo();
    video.OnAdFailedToLoad = [&](const std::string& message) { events.push_back("video failed: " + message); };
    video.OnAdLoaded = [&] { events.emplace_back("video loaded"); };
    video.LoadAd({}, "video");
    Pump(3);
    video.LoadAd({}, "video");
    Pump(3);
    EXPECT_FALSE(gone->IsLoaded());
    EXPECT_EQ(events, (std::vector<std::string>{"video failed: No fill", "video loaded"}));
    // The request of the destroyed advert counts too, beside the failed and the successful video
    // load.
    EXPECT_EQ(adverts.LoadRequests(), 3);
}

TEST_F(LocalAdvertsTest, AVideoEarnsItsRewardJustBeforeItClosesUnlessClosedEarly) {
    RewardedVideoAd& video = *adverts.RewardedVideo();
    video.OnAdStarted = [&] { events.emplace_back("started"); };
    video.OnAdRewarded = [&](const AdReward& reward) { events.push_back("rewarded " + reward.type); };
    video.OnAdClosed = [&] { events.emplace_back("closed"); };
    for (bool early : {false, true}) {
        SCOPED_TRACE(early);
        events.clear();
        if (early) {
            // Set before the load and the Show it applies to; without it the video runs to its
            // end.
            adverts.CloseNextVideoEarly();
        }
        video.LoadAd({}, "video");
        Pump(2);
        video.Show();
        // One pump more than showFrames, which is what it takes to reach the closing.
        Pump(4);
        const std::vector<std::string> expected = early
                                                      ? std::vector<std::string>{"started", "closed"}
                                                      : std::vector<std::string>{"started", "rewarded coins", "closed"};
        EXPECT_EQ(events, expected);
    }
}

TEST_F(LocalAdvertsTest, TheBannerShowsOnceLoadedUntilHiddenOrDestroyed) {
    auto banner = adverts.CreateBanner("banner");
    banner->LoadAd({});
    EXPECT_FALSE(adverts.BannerShown());
    Pump(2);
    // No Show was called: a banner appears by itself when its load completes.
    EXPECT_TRUE(adverts.BannerShown());
    banner->Hide();
    EXPECT_FALSE(adverts.BannerShown());
    banner->Show();
    EXPECT_TRUE(adverts.BannerShown());
    banner->Destroy();
    EXPECT_FALSE(adverts.BannerShown());
    // Releasing an advert that was already destroyed must be harmless, so Destroy and the end of
    // the object are checked apart.
    banner.reset();
    EXPECT_FALSE(adverts.BannerShown());
}

}  // namespace
}  // namespace fen
