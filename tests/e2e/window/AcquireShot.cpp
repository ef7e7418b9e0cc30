// Draws the acquisition, advert, settings and language popups in a 1280 x 720 window over the title screen, in English
// and Korean, then the local advertising service's banner, interstitial and rewarded video, and writes each frame as a
// PNG file. Run under a display (the screenshot test runs it on an Xvfb server of its own).
//   fen_acquire_shot ASSETS_DIR OUT_DIR    writes OUT_DIR/<popup kind>_<language>.png and
//                                          OUT_DIR/ADVERT_<BANNER|INTERSTITIAL|VIDEO>_<language>.png
// Exit codes: 0 done, 1 a step failed (said on standard error), 2 no window.

#include <cstdio>
#include <memory>
#include <string>

#include "TitleShot.h"
#include "framework/Language/LanguageManager.h"
#include "gamedata/Define/EnumInfo.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/LocalAdverts.h"
#include "shell/Services/UIManager.h"
#include "ui/core/AdvertOverlay.h"
#include "ui/popups/UIAcquire.h"

namespace {

int Fail(const std::string& what) {
    return fen::test::ShotFail("acquire shot", what);
}

// Pumps the service once per frame, as the game's frame start does.
void RunFrames(fen::Engine& engine, fen::LocalAdverts& adverts, int frames) {
    for (int i = 0; i < frames; ++i) {
        adverts.Pump();
        engine.RunFrames(1);
    }
}

// The banner alone over the title, then each full-screen advert over it, in both languages.
int DrawAdverts(fen::Engine& engine, fen::RenderSystem& render, const std::string& outDir) {
    auto owned = std::make_unique<fen::LocalAdverts>(fen::LocalAdvertsOptions{.loadFrames = 2, .showFrames = 1000});
    fen::LocalAdverts& adverts = *owned;
    fen::Adverts::Install(std::move(owned));
    ui::AdvertOverlay::Create(adverts);
    const auto banner = adverts.CreateBanner("shot-banner");
    banner->LoadAd({});
    const auto interstitial = adverts.CreateInterstitial("shot-interstitial");
    for (const char* lang : {"eng", "kor"}) {
        if (!LanguageManager::Instance().ChangeLang(lang)) {
            return Fail(std::string("no language ") + lang);
        }
        RunFrames(engine, adverts, 4);
        if (!adverts.BannerShown()) {
            return Fail("the banner does not show");
        }
        render.RequestScreenshot(outDir + "/ADVERT_BANNER_" + lang + ".png");
        RunFrames(engine, adverts, 2);
        for (const char* kind : {"INTERSTITIAL", "VIDEO"}) {
            const bool video = std::string(kind) == "VIDEO";
            if (video) {
                adverts.RewardedVideo()->LoadAd({}, "shot-video");
            } else {
                interstitial->LoadAd({});
            }
            RunFrames(engine, adverts, 4);
            if (video) {
                adverts.RewardedVideo()->Show();
            } else {
                interstitial->Show();
            }
            RunFrames(engine, adverts, 3);
            if (adverts.ShowingNow() == fen::LocalAdverts::Showing::None) {
                return Fail(std::string("no advert up: ") + kind);
            }
            render.RequestScreenshot(outDir + "/ADVERT_" + kind + "_" + lang + ".png");
            RunFrames(engine, adverts, 2);
            adverts.LeaveApplication();
            RunFrames(engine, adverts, 2);
        }
    }
    return 0;
}

int DrawPopups(const std::string& assetsDir, const std::string& outDir) {
    int exit = fen::test::kShotDone;
    const std::unique_ptr<fen::test::ShotStart> start = fen::test::StartShot("acquire shot", assetsDir, exit);
    if (!start) {
        return exit;
    }
    fen::Engine& engine = *start->engine;
    fen::test::InstallTitleSystems(engine);
    if (!fen::test::OpenTitleUi(*start)) {
        return Fail("the save does not open");
    }
    ::UIManager& registry = ::UIManager::Instance();

    fen::RenderSystem& render = *fen::RenderSystem::Find(engine);
    const UI_POPUP kinds[] = {UI_POPUP::UI_ACQUIRE,   UI_POPUP::UI_ACQUIRE_HONOR,          UI_POPUP::UI_RELIC_REWARD,
                              UI_POPUP::UI_ADVERTISE, UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, UI_POPUP::UI_SETTING,
                              UI_POPUP::UI_LANGUAGE};
    for (const char* lang : {"eng", "kor"}) {
        if (!LanguageManager::Instance().ChangeLang(lang)) {
            return Fail(std::string("no language ") + lang);
        }
        for (UI_POPUP kind : kinds) {
            UIBase* popUp = registry.Open(kind, true);
            if (popUp == nullptr) {
                return Fail("no popup " + std::string(EnumName(kind)));
            }
            if (auto* relic = dynamic_cast<ui::UIAcquire*>(popUp)) {
                relic->Init("Relic_14", RELIC_GRADE::MYTH);
            } else if (auto* honor = dynamic_cast<ui::UIAcquireHonor*>(popUp)) {
                honor->Init(240);
            } else if (auto* payBack = dynamic_cast<ui::UIRelicReward*>(popUp)) {
                payBack->Init(15000);
            }
            engine.RunFrames(3);
            render.RequestScreenshot(outDir + "/" + std::string(EnumName(kind)) + "_" + lang + ".png");
            engine.RunFrames(2);
            registry.Close(kind, false);
            engine.RunFrames(2);
        }
    }
    return DrawAdverts(engine, render, outDir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fen_acquire_shot ASSETS_DIR OUT_DIR\n");
        return 1;
    }
    return DrawPopups(argv[1], argv[2]);
}
