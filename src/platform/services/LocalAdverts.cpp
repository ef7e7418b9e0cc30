/*
 * Plays an advertising service in memory: loads and shows are logged and answered some frames
 * later, with no real advert. They queue their answers with Later; Pump moves the frame counter
 * on, delivers what is due and then ends a show whose time is up. Interstitials and the rewarded
 * video share one showing slot, so one of them at most is on at a time: BeginShow fills the slot,
 * EndShow empties it and sends the closing events. Without calls to Pump no load is answered.
 */
#include "platform/services/LocalAdverts.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/ServiceSlot.h"
#include "platform/core/Time.h"

namespace fen {
namespace {

void Say(const std::string& text) {
    Log::Platform(LogLevel::Information, "adverts: " + text);
}

std::string Devices(const AdRequest& request) {
    return std::to_string(request.testDevices.size()) + " test device" + (request.testDevices.size() == 1 ? "" : "s");
}

// Handlers are optional: calling an unset std::function would throw, so an event without a handler
// is dropped.
template <class... Args, class F>
void Fire(const F& handler, const Args&... args) {
    if (handler) {
        handler(args...);
    }
}

}  // namespace

// What the banner and the interstitial share: the service that made them (which may go first), their unit, and a
// load answered a few frames later unless the advert was destroyed meanwhile.
template <class Self>
class LocalAdverts::LocalAd : public std::enable_shared_from_this<Self> {
  protected:
    LocalAd(std::weak_ptr<LocalAdverts*> service, std::string unit, const char* kind)
        : m_service(std::move(service)), m_unit(std::move(unit)), m_kind(kind) {}

    // The service owns the shared pointer behind m_service, so the lock fails once the service is
    // gone and the caller gets null instead of a dangling pointer.
    LocalAdverts* Service() const {
        auto self = m_service.lock();
        return self ? *self : nullptr;
    }
    // Asks for the advert; `done` runs on the advert when the answer comes, with the failure or null when loaded.
    void Load(const AdRequest& request, void (*done)(Self& ad, const std::string* failure)) {
        LocalAdverts* service = Service();
        if (service == nullptr || m_destroyed) {
            return;
        }
        // Counted after the check above, so a load on a destroyed advert neither counts as a
        // request nor uses up a planned failure.
        ++service->m_loadRequests;
        Say(Name() + " load, " + Devices(request));
        std::string failure;
        // The outcome is fixed when the load is asked for; a FailNextLoads call made while the
        // answer is pending does not change it.
        const bool fails = service->TakeFailure(failure);
        // The weak pointer lets the owner drop the advert while its load is pending. The destroyed
        // flag is tested again on delivery, as Destroy may have been called in the meantime.
        service->Later(service->m_options.loadFrames, [self = this->weak_from_this(), fails, failure, done] {
            auto ad = self.lock();
            if (!ad || ad->m_destroyed) {
                return;
            }
            if (fails) {
                Say(ad->Name() + " failed to load: " + failure);
                done(*ad, &failure);
                return;
            }
            ad->m_loaded = true;
            Say(ad->Name() + " loaded");
            done(*ad, nullptr);
        });
    }
    // Logged once.
    void MarkDestroyed() {
        // m_loaded keeps its value, which is why Visible and IsLoaded test m_destroyed as well.
        if (!m_destroyed) {
            m_destroyed = true;
            Say(Name() + " destroyed");
        }
    }
    std::string Name() const { return std::string(m_kind) + " " + m_unit; }

    std::weak_ptr<LocalAdverts*> m_service;
    std::string m_unit;
    const char* m_kind;
    bool m_loaded = false;
    bool m_destroyed = false;
};

class LocalAdverts::LocalBanner : public BannerView, public LocalAd<LocalBanner> {
  public:
    LocalBanner(std::weak_ptr<LocalAdverts*> service, std::string unit)
        : LocalAd(std::move(service), std::move(unit), "banner") {}

    void LoadAd(const AdRequest& request) override {
        // A banner has no events to send. Load itself sets m_loaded, and that is enough to make
        // the banner visible, since it starts out not hidden.
        Load(request, [](LocalBanner&, const std::string*) {});
    }
    void Show() override {
        if (!m_destroyed && m_hidden) {
            m_hidden = false;
            Say(Name() + " shown");
        }
    }
    void Hide() override {
        if (!m_destroyed && !m_hidden) {
            m_hidden = true;
            Say(Name() + " hidden");
        }
    }
    void Destroy() override { MarkDestroyed(); }
    bool Visible() const { return m_loaded && !m_hidden && !m_destroyed; }

  private:
    bool m_hidden = false;
};

class LocalAdverts::LocalInterstitial : public InterstitialAd, public LocalAd<LocalInterstitial> {
  public:
    LocalInterstitial(std::weak_ptr<LocalAdverts*> service, std::string unit)
        : LocalAd(std::move(service), std::move(unit), "interstitial") {}

    void LoadAd(const AdRequest& request) override {
        Load(request, [](LocalInterstitial& ad, const std::string* failure) {
            if (failure != nullptr) {
                Fire(ad.OnAdFailedToLoad, *failure);
            } else {
                Fire(ad.OnAdLoaded);
            }
        });
    }
    bool IsLoaded() const override { return m_loaded && !m_destroyed; }
    void Show() override {
        LocalAdverts* service = Service();
        // A refused Show leaves m_loaded set, so the advert can still be shown once the slot is
        // free.
        if (service == nullptr || !IsLoaded() || service->m_showing != Showing::None) {
            return;
        }
        // An advert is shown once; the next one needs a new load.
        m_loaded = false;
        service->BeginShow(Showing::Interstitial, m_unit);
        // If the owner drops the advert during the show, EndShow still frees the slot and logs the
        // closing, but finds nobody to send OnAdClosed to.
        service->m_showingInterstitial = weak_from_this();
        service->Later(1, [self = weak_from_this()] {
            if (auto ad = self.lock(); ad && !ad->m_destroyed) {
                Fire(ad->OnAdOpening);
            }
        });
    }
    void Destroy() override { MarkDestroyed(); }
    bool Destroyed() const { return m_destroyed; }
};

// The service owns both this object and the queue that holds its callbacks, so a plain reference
// and a captured `this` are enough here, unlike in LocalAd, whose adverts belong to the caller.
class LocalAdverts::LocalRewardedVideo : public RewardedVideoAd {
  public:
    explicit LocalRewardedVideo(LocalAdverts& service) : m_service(service) {}

    void LoadAd(const AdRequest& request, std::string_view unitId) override {
        ++m_service.m_loadRequests;
        m_unit = std::string(unitId);
        Say("rewarded video " + m_unit + " load, " + Devices(request));
        std::string failure;
        const bool fails = m_service.TakeFailure(failure);
        // After two loads in a row the counter is 2, so the first answer, which carries 1, is
        // dropped and one event is sent. Both loads still count as requests, and each can use up a
        // planned failure.
        const std::uint64_t load = ++m_loadNumber;
        m_service.Later(m_service.m_options.loadFrames, [this, fails, failure, load] {
            if (load != m_loadNumber) {
                return;  // a newer load replaced this one
            }
            if (fails) {
                Say("rewarded video " + m_unit + " failed to load: " + failure);
                Fire(OnAdFailedToLoad, failure);
                return;
            }
            m_loaded = true;
            Say("rewarded video " + m_unit + " loaded");
            Fire(OnAdLoaded);
        });
    }
    bool IsLoaded() const override { return m_loaded; }
    void Show() override {
        if (!m_loaded || m_service.m_showing != Showing::None) {
            return;
        }
        m_loaded = false;
        m_service.BeginShow(Showing::RewardedVideo, m_unit);
        // Whether the video earns its reward is settled at the start of the show and acted on in
        // EndShow. The early-close flag applies to one video and is cleared here.
        m_service.m_rewardEarned = !m_service.m_closeNextVideoEarly;
        m_service.m_closeNextVideoEarly = false;
        m_service.Later(1, [this] {
            Fire(OnAdOpening);
            Fire(OnAdStarted);
        });
    }

  private:
    LocalAdverts& m_service;
    std::string m_unit;
    bool m_loaded = false;
    std::uint64_t m_loadNumber = 0;
};

LocalAdverts::LocalAdverts(LocalAdvertsOptions options)
    : m_options(options), m_self(std::make_shared<LocalAdverts*>(this)) {
    // Zero and negative frame counts become 1, so a load is answered in a later Pump and not
    // inside LoadAd.
    m_options.loadFrames = std::max(1, m_options.loadFrames);
    m_options.showFrames = std::max(1, m_options.showFrames);
    m_rewardedVideo = std::make_unique<LocalRewardedVideo>(*this);
}

LocalAdverts::~LocalAdverts() = default;

std::shared_ptr<BannerView> LocalAdverts::CreateBanner(std::string_view unitId) {
    auto banner = std::make_shared<LocalBanner>(m_self, std::string(unitId));
    // The list does not own the banners. Dropping the expired entries at each creation keeps it
    // from growing when banners are made again and again.
    std::erase_if(m_banners, [](const std::weak_ptr<LocalBanner>& kept) { return kept.expired(); });
    m_banners.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> LocalAdverts::CreateInterstitial(std::string_view unitId) {
    // Shared ownership is required: weak_from_this, used by Load and Show, gives an empty pointer
    // for an object that no shared_ptr owns.
    return std::make_shared<LocalInterstitial>(m_self, std::string(unitId));
}

RewardedVideoAd* LocalAdverts::RewardedVideo() {
    return m_rewardedVideo.get();
}

void LocalAdverts::Later(int delay, std::function<void()> deliver) {
    // A delay of 3 asked for in frame 10 is due in frame 13. Even a delay of 0 waits for the next
    // Pump.
    m_pending.push_back({m_frame + static_cast<std::uint64_t>(std::max(1, delay)), std::move(deliver)});
}

bool LocalAdverts::TakeFailure(std::string& message) {
    if (m_failLoads <= 0) {
        return false;
    }
    --m_failLoads;
    message = m_failMessage;
    return true;
}

void LocalAdverts::FailNextLoads(int count, std::string message) {
    // The count replaces what was left of an earlier one; zero or less cancels the planned
    // failures.
    m_failLoads = std::max(0, count);
    m_failMessage = std::move(message);
}

bool LocalAdverts::BannerShown() const {
    return std::any_of(m_banners.begin(), m_banners.end(), [](const std::weak_ptr<LocalBanner>& kept) {
        auto banner = kept.lock();
        return banner && banner->Visible();
    });
}

void LocalAdverts::BeginShow(Showing kind, const std::string& unit) {
    m_showing = kind;
    m_showingUnit = unit;
    // The extra frame makes room for the opening event: with showFrames 2, a show begun in frame
    // 10 opens in frame 11 and closes in frame 13.
    m_showEndFrame = m_frame + static_cast<std::uint64_t>(m_options.showFrames) + 1;
    m_showEndSeconds = Time::RealtimeSinceStartup() + m_options.showSeconds;
    Say(std::string(kind == Showing::Interstitial ? "interstitial " : "rewarded video ") + unit + " shown");
}

void LocalAdverts::LeaveApplication() {
    if (m_showing == Showing::Interstitial) {
        if (auto ad = m_showingInterstitial.lock(); ad && !ad->Destroyed()) {
            Say("interstitial " + m_showingUnit + " leaves the application");
            Fire(ad->OnAdLeavingApplication);
        }
    } else if (m_showing == Showing::RewardedVideo) {
        Say("rewarded video " + m_showingUnit + " leaves the application");
        Fire(m_rewardedVideo->OnAdLeavingApplication);
    }
    // Leaving also ends the show, so the closing events, and a reward still due, follow at once.
    // With nothing showing this does nothing.
    EndShow();
}

void LocalAdverts::EndShow() {
    const Showing kind = m_showing;
    const std::string unit = m_showingUnit;
    // The slot is emptied before the handlers run, so an OnAdClosed handler can show the next
    // advert at once. The copies above keep the kind and unit for the rest of this method.
    m_showing = Showing::None;
    m_showingUnit.clear();
    if (kind == Showing::Interstitial) {
        auto ad = m_showingInterstitial.lock();
        m_showingInterstitial.reset();
        Say("interstitial " + unit + " closed");
        if (ad && !ad->Destroyed()) {
            Fire(ad->OnAdClosed);
        }
    } else if (kind == Showing::RewardedVideo) {
        if (m_rewardEarned) {
            m_rewardEarned = false;
            Say("rewarded video " + unit + " rewarded: coins 1");
            // The reward goes out before OnAdClosed, so a close handler can already count on it.
            Fire(m_rewardedVideo->OnAdRewarded, AdReward{"coins", 1.0});
        }
        Say("rewarded video " + unit + " closed");
        Fire(m_rewardedVideo->OnAdClosed);
    }
}

void LocalAdverts::Pump() {
    ++m_frame;
    // Due callbacks are moved out before they run, because a handler may load or show and so
    // append to m_pending, which would invalidate the iterators. They run in the order they were
    // queued.
    std::vector<std::function<void()>> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->due <= m_frame) {
            due.push_back(std::move(it->deliver));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& deliver : due) {
        deliver();
    }
    if (m_showing == Showing::None) {
        return;
    }
    // A positive showSeconds switches to real time, and the end frame is then ignored. The test
    // comes after the deliveries, so an opening event due in this frame precedes the closing.
    const bool over =
        m_options.showSeconds > 0.0 ? Time::RealtimeSinceStartup() >= m_showEndSeconds : m_frame >= m_showEndFrame;
    if (over) {
        EndShow();
    }
}

namespace {

using AdvertsSlot = ServiceSlot<Adverts, LocalAdverts, "Adverts", std::unique_ptr<Adverts>>;

}  // namespace

Adverts& Adverts::Current() {
    return AdvertsSlot::Get();
}

void Adverts::Install(std::unique_ptr<Adverts> adverts) {
    AdvertsSlot::Install(std::move(adverts));
}

}  // namespace fen
