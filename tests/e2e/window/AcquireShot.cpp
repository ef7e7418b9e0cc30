// Draws the acquisition, advert, settings and language popups in a 1280 x 720 window over the title screen, in English
// and Korean, and writes each frame as a PNG file. Run under a display (the screenshot test runs it through xvfb-run).
//   fen_acquire_shot ASSETS_DIR OUT_DIR    writes OUT_DIR/<popup kind>_<language>.png
// Exit codes: 0 done, 1 a step failed (said on standard error), 2 no window.

#include <cstdio>
#include <memory>
#include <string>

#include "ShotStart.h"
#include "framework/Language/LanguageManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/EnumInfo.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/WidgetSystem.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIInstall.h"
#include "ui/popups/UIAcquire.h"
#include "ui/scrollgrid/Register.h"

namespace {

int Fail(const std::string& what) {
    return fen::test::ShotFail("acquire shot", what);
}

int DrawPopups(const std::string& assetsDir, const std::string& outDir) {
    int exit = fen::test::kShotDone;
    const std::unique_ptr<fen::test::ShotStart> start = fen::test::StartShot("acquire shot", assetsDir, exit);
    if (!start) {
        return exit;
    }
    fen::Engine& engine = *start->engine;
    fen::Resources::Install(engine);
    fen::AnimationSystem::Install(engine);
    fen::WidgetSystem::Install(engine);
    if (!LocalDBInfoManager::Instance().LoadLocalDB(start->data.Path())) {
        return Fail("the save does not open");
    }
    ui::RegisterComponents();
    ScrollGrid::RegisterComponents();
    ui::Install();
    ORVO::Framework::Stage::StageSystem::SetIsStable(true);
    ::UIManager& registry = ::UIManager::Instance();
    registry.LoadMainUI(ORVO::Framework::Stage::Scene::Type::INIT);
    engine.RunFrames(30);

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
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fen_acquire_shot ASSETS_DIR OUT_DIR\n");
        return 1;
    }
    return DrawPopups(argv[1], argv[2]);
}
