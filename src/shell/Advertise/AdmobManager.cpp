/*
 * Requests and shows banner, interstitial and rewarded video adverts, and silences the game while
 * a full screen one is up. Init asks for all three; the two methods that show a full screen advert
 * either show a loaded one or return false, asking for a load if none is pending. Advert events
 * come back through handlers bound to m_self: loaded and failed events clear the pending flags,
 * opening or starting stops the sound, and closing requests the next advert and restores it.
 */
#include "shell/Advertise/AdmobManager.h"

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineRunner.h"
#include "platform/services/Adverts.h"
#include "shell/Advertise/AdvertiseSettings.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Sound/SoundManager.h"

namespace {

// Builds a fresh request for each load, so the configured test devices go with banners,
// interstitials and rewarded videos alike.
fen::AdRequest MakeRequest() {
    fen::AdRequest request;
    for (std::string_view device : AdvertiseSettings::TEST_DEVICES) {
        request.testDevices.emplace_back(device);
    }
    return request;
}

// A handler that reaches the wrapper only while it still exists.
template <class... Args>
std::function<void(Args...)> Bind(const std::shared_ptr<AdmobManager*>& self, void (AdmobManager::*handler)(Args...)) {
    // The handler holds only a weak reference to a shared cell containing the manager's address.
    // It does nothing if the cell is gone, or if the destructor has set the address in it to null
    // while something else still holds the cell.
    return [weak = std::weak_ptr<AdmobManager*>(self), handler](Args... args) {
        if (auto alive = weak.lock(); alive && *alive != nullptr) {
            ((*alive)->*handler)(args...);
        }
    };
}

}  // namespace

AdmobManager::~AdmobManager() {
    // The adverts go with their last reference; only the events still on their way must not reach this wrapper.
    *m_self = nullptr;
}

void AdmobManager::Init() {
    fen::Log::Information("AdmobManager Init 1");
    RequestBannerAd();
    fen::Log::Information("AdmobManager Init 2");
    RequestInterstitial();
    fen::Log::Information("AdmobManager Init 3");
    // The handlers have to be in place before the request: if the load's answer found none, the
    // pending flag would stay set and ShowRewardAd would not ask again.
    InitRewardEvent();
    RequestRewardAd();
    fen::Log::Information("AdmobManager Init 4");
}

void AdmobManager::RequestBannerAd() {
    // The old banner is destroyed explicitly before its handle is replaced. The service may return
    // no banner, in which case nothing is loaded.
    if (m_bannerView) {
        m_bannerView->Destroy();
    }
    m_bannerView = fen::Adverts::Current().CreateBanner(AdvertiseSettings::BANNER_UNIT_ID);
    if (m_bannerView) {
        m_bannerView->LoadAd(MakeRequest());
    }
}

// Each request makes a new advert object, so the handlers are bound anew every time, and before
// LoadAd so that its answer is received.
void AdmobManager::RequestInterstitial() {
    if (m_InterstitialAd) {
        m_InterstitialAd->Destroy();
    }
    m_InterstitialAd = fen::Adverts::Current().CreateInterstitial(GetInterstitial_AdID());
    if (!m_InterstitialAd) {
        return;
    }
    m_InterstitialAd->OnAdLoaded = Bind(m_self, &AdmobManager::HandleOnAdLoaded);
    m_InterstitialAd->OnAdFailedToLoad = Bind(m_self, &AdmobManager::HandleOnAdFailedToLoad);
    m_InterstitialAd->OnAdOpening = Bind(m_self, &AdmobManager::HandleOnAdOpened);
    m_InterstitialAd->OnAdClosed = Bind(m_self, &AdmobManager::HandleOnAdClosed);
    m_InterstitialAd->OnAdLeavingApplication = Bind(m_self, &AdmobManager::HandleOnAdLeavingApplication);
    m_InterstitialAd->LoadAd(MakeRequest());
    m_bRequestInterstitialAD = true;
}

// The rewarded video is a single object belonging to the adverts service, borrowed as a raw
// pointer and fetched at each use. Its handlers are therefore bound once here and stay in place
// across later loads.
void AdmobManager::InitRewardEvent() {
    fen::RewardedVideoAd* video = fen::Adverts::Current().RewardedVideo();
    if (video == nullptr) {
        return;
    }
    video->OnAdLoaded = Bind(m_self, &AdmobManager::HandleRewardBasedVideoLoaded);
    video->OnAdFailedToLoad = Bind(m_self, &AdmobManager::HandleRewardBasedVideoFailedToLoad);
    video->OnAdOpening = Bind(m_self, &AdmobManager::HandleRewardBasedVideoOpened);
    video->OnAdStarted = Bind(m_self, &AdmobManager::HandleRewardBasedVideoStarted);
    video->OnAdRewarded = Bind(m_self, &AdmobManager::HandleRewardBasedVideoRewarded);
    video->OnAdClosed = Bind(m_self, &AdmobManager::HandleRewardBasedVideoClosed);
    video->OnAdLeavingApplication = Bind(m_self, &AdmobManager::HandleRewardBasedVideoLeftApplication);
    m_bRewardEvents = true;
}

void AdmobManager::RequestRewardAd() {
    fen::RewardedVideoAd* video = fen::Adverts::Current().RewardedVideo();
    if (video == nullptr) {
        return;
    }
    video->LoadAd(MakeRequest(), AdvertiseSettings::REWARD_UNIT_ID);
    m_bRequestRewardAD = true;
}

std::string AdmobManager::GetInterstitial_AdID() const {
    return std::string(AdvertiseSettings::INTERSTITIAL_UNIT_ID);
}

// True means the advert was told to show, not that it has finished.
bool AdmobManager::ShowInterstitiaAd() {
    if (!m_InterstitialAd) {
        return false;
    }
    if (m_InterstitialAd->IsLoaded()) {
        m_InterstitialAd->Show();
        return true;
    }
    // The pending flag matters because RequestInterstitial destroys the current advert: asking
    // again during a load would throw that load away.
    if (!m_bRequestInterstitialAD) {
        RequestInterstitial();
    }
    return false;
}

// The callback is stored only when a video is actually shown, replacing any stored before; if this
// returns false it is dropped. It runs later, from the rewarded event.
bool AdmobManager::ShowRewardAd(OnADEnd callback) {
    fen::Log::Information("ShowRewardAd 1");
    fen::RewardedVideoAd* video = fen::Adverts::Current().RewardedVideo();
    if (video == nullptr) {
        return false;
    }
    const bool loaded = video->IsLoaded();
    fen::Log::Information(std::string("ShowRewardAd 2. ") + (loaded ? "True" : "False"));
    if (loaded) {
        m_ADEndCallback = std::move(callback);
        video->Show();
        return true;
    }
    if (!m_bRequestRewardAD) {
        RequestRewardAd();
    }
    return false;
}

void AdmobManager::ShowBanner(bool bShow) {
    if (!m_bannerView) {
        return;
    }
    // The flag makes repeated calls with the same value harmless: the banner is told to show or
    // hide only when the state changes.
    if (bShow) {
        if (!m_bBannerIsOpend) {
            m_bBannerIsOpend = true;
            m_bannerView->Show();
        }
    } else if (m_bBannerIsOpend) {
        m_bBannerIsOpend = false;
        m_bannerView->Hide();
    }
}

// Gives the banner height in pixels, chosen by screen height in dp. At 320 dpi the scale is 2, so
// a 1280 pixel screen is 640 dp high and gets 50 dp, which is 100 pixels. The limits are
// exclusive: exactly 720 dp still gets 50 dp.
float AdmobManager::adHeight() const {
    const float scale = fen::App::Get().Dpi() / 160.0f;
    const float heightDp = static_cast<float>(fen::App::Get().ScreenHeight()) / scale;
    if (heightDp > 720.0f) {
        return scale * 90.0f;
    }
    if (heightDp > 400.0f) {
        return scale * 50.0f;
    }
    return scale * 32.0f;
}

// One dp is one pixel at 160 dpi, so 50 dp at 320 dpi gives 100 pixels; convertPixelsToDp is the
// inverse.
float AdmobManager::convertDpToPixel(float dp) const {
    return fen::App::Get().Dpi() / 160.0f * dp;
}

float AdmobManager::convertPixelsToDp(float px) {
    return px / (fen::App::Get().Dpi() / 160.0f);
}

void AdmobManager::HandleRewardBasedVideoLoaded() {
    fen::Log::Information("NORMAL, HandleRewardBasedVideoLoaded event received");
    m_bRequestRewardAD = false;
}

void AdmobManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    fen::Log::Information("NORMAL, HandleRewardBasedVideoFailedToLoad event received with message : " + message);
    // A failed load is not retried here. Clearing the flag lets the next ShowRewardAd ask again.
    m_bRequestRewardAD = false;
}

void AdmobManager::HandleRewardBasedVideoOpened() {
    fen::Log::Information("NORMAL, HandleRewardBasedVideoOpened event received");
}

void AdmobManager::HandleRewardBasedVideoStarted() {
    fen::Log::Information("NORMAL, HandleRewardBasedVideoStarted event received");
    StartOnRoot(StopSound().Named("StopSound"));
}

void AdmobManager::HandleRewardBasedVideoRewarded(const fen::AdReward& reward) {
    fen::Log::Information("NORMAL, HandleRewardBasedVideoRewarded event received for " + reward.type);
    // One reward per video shown: a second rewarded event, or one for a video shown without a callback, grants
    // nothing more.
    OnADEnd callback = std::move(m_ADEndCallback);
    // The member is emptied before the callback runs, so a callback that calls ShowRewardAd can
    // store a new one without losing it. The explicit null is needed because a moved-from
    // std::function has an unspecified value.
    m_ADEndCallback = nullptr;
    if (callback) {
        callback();
    }
}

void AdmobManager::HandleRewardBasedVideoClosed() {
    fen::Log::Information("NORMAL, HandleRewardBasedVideoClosed event received");
    // Starts loading the next video at once, so that it can be ready by the next ShowRewardAd.
    RequestRewardAd();
    StartOnRoot(ReplaySound().Named("ReplaySound"));
}

void AdmobManager::HandleRewardBasedVideoLeftApplication() {
    fen::Log::Information("NORMAL, HandleRewardBasedVideoLeftApplication event received");
}

void AdmobManager::HandleOnAdLoaded() {
    fen::Log::Information("NORMAL, HandleInterstitialLoaded event received");
    m_bRequestInterstitialAD = false;
}

void AdmobManager::HandleOnAdFailedToLoad(const std::string& message) {
    fen::Log::Information("NORMAL, HandleInterstitialFailedToLoad event received with message : " + message);
    m_bRequestInterstitialAD = false;
}

void AdmobManager::HandleOnAdOpened() {
    fen::Log::Information("NORMAL, HandleInterstitialOpened event received");
    StartOnRoot(StopSound().Named("StopSound"));
}

void AdmobManager::HandleOnAdClosed() {
    fen::Log::Information("NORMAL, HandleInterstitialClosed event received");
    // The closed advert is destroyed and replaced by a new one rather than loaded again.
    RequestInterstitial();
    StartOnRoot(ReplaySound().Named("ReplaySound"));
}

void AdmobManager::HandleOnAdLeavingApplication() {
    fen::Log::Information("NORMAL, HandleInterstitialLeftApplication event received");
    if (!m_InterstitialAd) {
        return;
    }
    m_InterstitialAd->Destroy();
    // A destroyed advert would answer nothing; an unloaded handle in its place makes the next show ask for a new one.
    m_InterstitialAd = fen::Adverts::Current().CreateInterstitial(GetInterstitial_AdID());
    // The destroyed advert sends no closed event, so the sound it stopped comes back here.
    StartOnRoot(ReplaySound().Named("ReplaySound"));
}

// Runs the sound routines on the root object, so they can go on after this manager is gone. For
// that reason they must not touch its members. With no active root the routine is discarded and
// only an error is logged.
void AdmobManager::StartOnRoot(fen::Routine routine) {
    if (MainFrameWork* root = MainFrameWork::GetMainFrameWork(); root != nullptr && root->IsActiveAndEnabled()) {
        root->StartCoroutine(std::move(routine));
        return;
    }
    fen::Log::Error("ERROR, AdmobManager, StartOnRoot(), no root object, the sound is not changed");
}

// Stops the music and switches effect sounds off after a short wait. ReplaySound undoes both and
// waits equally long, so a replay started after a stop does not overtake it through a shorter
// delay.
fen::Routine AdmobManager::StopSound() {
    co_yield fen::WaitForSeconds(0.1);
    SoundManager::Instance().StopBGM();
    SoundManager::Instance().SetUSE_EFFECT_SOUND(false);
}

fen::Routine AdmobManager::ReplaySound() {
    co_yield fen::WaitForSeconds(0.1);
    SoundManager::Instance().ReplayBGM();
    SoundManager::Instance().SetUSE_EFFECT_SOUND(true);
}
