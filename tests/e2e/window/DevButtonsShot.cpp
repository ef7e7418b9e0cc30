// Draws the developers' debug buttons of the test behaviours in a 1280 x 720 window over the title screen, in English
// and Korean, and writes each frame as a PNG file. Run under a display (the screenshot test runs it on an Xvfb server
// of its own).
//   fen_dev_buttons_shot ASSETS_DIR OUT_DIR    writes OUT_DIR/<behaviour>_<language>.png
// Exit codes: 0 done, 1 a step failed (said on standard error), 2 no window.

#include <cstdio>
#include <memory>
#include <string>

#include "TitleShot.h"
#include "extras/ExtrasInstall.h"
#include "extras/devtests/DevTests.h"
#include "extras/devtests/TestPark.h"
#include "framework/Language/LanguageManager.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/widgets/DebugButtons.h"
#include "shell/Services/UIManager.h"

namespace {

int Fail(const std::string& what) {
    return fen::test::ShotFail("dev buttons shot", what);
}

int DrawButtons(const std::string& assetsDir, const std::string& outDir) {
    int exit = fen::test::kShotDone;
    const std::unique_ptr<fen::test::ShotStart> start = fen::test::StartShot("dev buttons shot", assetsDir, exit);
    if (!start) {
        return exit;
    }
    fen::Engine& engine = *start->engine;
    fen::test::InstallTitleSystems(engine);
    fen::DebugButtons::Install(engine);
    extras::RegisterComponents();
    if (!fen::test::OpenTitleUi(*start)) {
        return Fail("the save does not open");
    }

    fen::RenderSystem& render = *fen::RenderSystem::Find(engine);
    // The behaviours with buttons in one place each; the park test with its review buttons too.
    const char* behaviours[] = {"TestAdvertise", "TestAni",  "TestClearStage", "TestMaterial",
                                "TestParabola",  "TestPark", "TestWave"};
    for (const char* lang : {"eng", "kor"}) {
        if (!LanguageManager::Instance().ChangeLang(lang)) {
            return Fail(std::string("no language ") + lang);
        }
        for (const char* name : behaviours) {
            fen::GameObject& holder = engine.CreateObject(name);
            fen::Component* behaviour = fen::ComponentRegistry::Create(name, holder);
            if (behaviour == nullptr) {
                return Fail(std::string("no behaviour ") + name);
            }
            auto* park = dynamic_cast<TestPark*>(behaviour);
            if (park != nullptr) {
                park->TestReview();
            }
            engine.RunFrames(3);
            // The park test's button opens a popup: the buttons stay over it.
            if (park != nullptr && fen::DebugButtons::Find(engine)->Press("리뷰") == 0) {
                return Fail("the review button does not answer");
            }
            engine.RunFrames(3);
            render.RequestScreenshot(outDir + "/" + name + "_" + lang + ".png");
            engine.RunFrames(2);
            engine.Destroy(&holder);
            if (park != nullptr) {
                ::UIManager::Instance().Close(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, false);
            }
            engine.RunFrames(2);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fen_dev_buttons_shot ASSETS_DIR OUT_DIR\n");
        return 1;
    }
    return DrawButtons(argv[1], argv[2]);
}
