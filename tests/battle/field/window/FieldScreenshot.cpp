// Draws a shipped map in a 1280 x 720 window with the largest save's militaries standing on their tiles, seen from
// the game camera's start pose, and writes it as a PNG file with the screen points of every tile and commander.
// Run under a display (the screenshot test runs it on an Xvfb server of its own).
//   fen_field_screenshot OUT_DIR MAP_INDEX    writes OUT_DIR/map_<MAP_INDEX>.png and OUT_DIR/points_<MAP_INDEX>.txt
// Exit codes: 0 done, 1 a step failed (said on standard error), 2 no window.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "FieldContent.h"
#include "battle/map/MapManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/DataTableManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/SdlWindow.h"

namespace {

// Prints the reason on standard error and gives exit code 1, so a failing step can report and
// leave in a single return statement.
int Fail(const std::string& why) {
    std::fprintf(stderr, "fen_field_screenshot: %s\n", why.c_str());
    return 1;
}

// A member counts as settled when its move state is NONE; the first one in another state ends the
// search. With no militaries at all the answer is true, so it means something only after
// InitMilitary has run.
bool Settled() {
    for (const auto& [id, military] : *PlayerMilitaryManager::Instance().Militaries()) {
        for (BattleCharUser* member : military->GetMilitaryObjList()) {
            if (member->GetCharMoveProcessor()->CURRENT_MOVE_STATE() != CHAR_MOVE_STATE::NONE) {
                return false;
            }
        }
    }
    return true;
}

int Draw(const std::string& outDir, std::int32_t mapIndex) {
    // Opened first because the engine's options need the render backend the window makes. Being
    // declared before the world, the window is also destroyed after it, since locals go in reverse
    // order.
    auto window = fen::SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        return 2;
    }
    battle_test::BattleWorld world;
    field_test::CopyShippedContent(world.Harness());
    fen::EngineOptions options;
    options.render = window->MakeRenderBackend();
    fen::Engine& engine = field_test::StartBattleField(world, std::move(options));
    if (!DataTableManager::Instance().LoadTable()) {
        return Fail("tables: " + DataTableManager::Instance().LastError());
    }
    if (!LocalDBInfoManager::Instance().LoadLocalDB(world.DataDir())) {
        return Fail("the save does not open");
    }
    // LoadMap takes the map from the player's save, so the index has to be stored there before the
    // routine starts.
    LocalDBPlayerInfo::Instance().UpdateUserMapIdx(mapIndex);
    fen::SceneManager::Get().LoadScene("Main");
    engine.Frame();
    fen::GameObject& root = engine.CreateObject("Stage");
    // LoadMap swaps the active scene for the map's navigation scene. The object that runs the
    // coroutine must outlive that swap, or the routine would go with the old scene.
    fen::DontDestroyOnLoad(&root);
    engine.SetUpdateFirst(&root);
    field_test::StageUpdate& stage = root.AddComponent<field_test::StageUpdate>();
    field_test::RunStageWork(stage);
    stage.StartCoroutine(MapManager::Instance().LoadMap());
    // The load spreads over several frames, so frames are run until the flag is set. The limit of
    // 30 keeps a load that never finishes from hanging the program.
    for (int i = 0; i < 30 && !MapManager::Instance().IS_MAP_LOADED(); ++i) {
        engine.Frame();
    }
    if (!MapManager::Instance().IS_MAP_LOADED()) {
        return Fail("the map did not load");
    }

    // The game camera at its start pose, as the game set-up leaves it.
    const DefineManager& define = DefineManager::Instance();
    fen::GameObject& cameraObj = engine.CreateObject("Main Camera");
    fen::Camera& camera = cameraObj.AddComponent<fen::Camera>();
    camera.SetMain(true);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(define.CAM_GAME_ZOOM_IN_MAX_ORTHO);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(1000.0f);
    camera.SetBackgroundColor({0.11f, 0.16f, 0.24f, 1.0f});
    cameraObj.GetTransform().SetPosition(define.CAM_GAME_START_POS);
    cameraObj.GetTransform().SetRotation(fen::Math::Euler(define.CAM_GAME_START_ROT));
    if (auto* render = fen::RenderSystem::Find(engine)) {
        render->SetAmbientColor(glm::vec3(0.35f));
    }

    // The militaries are made from the save, so it must be filled before InitMilitary runs in the
    // next frame.
    field_test::SaveLargest();
    // InitMilitary runs from the stage's hook, inside an engine frame. The hook is emptied after
    // that one frame; left in place, it would set the militaries up again in each later frame.
    stage.before = [] { BattleServices::Instance().InitMilitary(); };
    engine.Frame();
    stage.before = nullptr;
    for (int i = 0; i < 1200 && !Settled(); ++i) {
        engine.Frame();
    }
    // The loop above ends either by settling or by running out of its 1200 frames, so the state is
    // asked once more to tell the two apart.
    if (!Settled()) {
        return Fail("the militaries did not settle");
    }

    const std::string suffix = std::to_string(mapIndex);
    std::ofstream points(outDir + "/points_" + suffix + ".txt");
    for (fen::GameObject* tile : MapManager::Instance().TileList()) {
        const glm::vec3 at = camera.WorldToScreenPoint(tile->GetTransform().Position());
        points << "tile " << tile->Name() << ' ' << at.x << ' ' << at.y << '\n';
    }
    for (const auto& [id, military] : *PlayerMilitaryManager::Instance().Militaries()) {
        const glm::vec3 at =
            camera.WorldToScreenPoint(military->GetCommanderBattleChar()->OBJECT()->GetTransform().Position());
        points << "commander " << id << ' ' << at.x << ' ' << at.y << '\n';
    }
    // A stream that failed to open or to take a write stays in its failed state, so one test after
    // the loops covers both.
    if (!points) {
        return Fail("cannot write the points");
    }
    points.close();
    // This only asks for the picture. The frames that follow draw it, so returning right here
    // would leave no image.
    fen::RenderSystem::Find(engine)->RequestScreenshot(outDir + "/map_" + suffix + ".png");
    engine.Frame();
    engine.Frame();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own name counts as an argument, so the two expected ones make three.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fen_field_screenshot OUT_DIR MAP_INDEX\n");
        return 1;
    }
    return Draw(argv[1], static_cast<std::int32_t>(std::stoi(argv[2])));
}
