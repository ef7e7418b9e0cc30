// Draws every shipped map in a 1280 x 720 window from the game camera's start pose, as the map routine builds it,
// with its tiles shown (as while a military is selected), and writes each frame as a PNG file with the screen
// points the screenshot test looks at. Run under a display (the test runs it on an Xvfb server of its own).
//   fen_map_shot ASSETS_DIR OUT_DIR    writes OUT_DIR/<map>.png for each Table_Map row and OUT_DIR/points.txt
// Each points.txt line: <map> <what> <screen x> <screen y>, origin bottom left. OUT_DIR/<map>_later.png is the same
// view a second later, for the scene effects that move.
// Exit codes: 0 done, 1 a step failed (said on standard error), 2 no window.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ShotStart.h"
#include "battle/map/MapManager.h"
#include "extras/effects/SceneEffects.h"
#include "framework/CoTask/CoTask.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableMapManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"

namespace {

// Hosts the map routine, as the game's root object does.
class RoutineHost : public fen::Component {};

int Fail(const std::string& what) {
    return fen::test::ShotFail("map shot", what);
}

int DrawMaps(const std::string& assetsDir, const std::string& outDir) {
    int exit = fen::test::kShotDone;
    const std::unique_ptr<fen::test::ShotStart> start = fen::test::StartShot("map shot", assetsDir, exit);
    if (!start) {
        return exit;
    }
    fen::Engine& engine = *start->engine;
    fen::Resources::Install(engine);
    fen::RenderSystem::Install(engine);
    fen::InputSystem::Install(engine);
    fen::NavigationSystem::Install(engine);
    fen::SetBattleLayerMatrix(fen::PhysicsSystem::Install(engine));
    fen::AnimationSystem::Install(engine);
    extras::RegisterEffectComponents();
    if (!LocalDBInfoManager::Instance().LoadLocalDB(start->data.Path())) {
        return Fail("the save does not open");
    }
    std::string fatal;
    ORVO::Framework::CoTask::WaitSerialTasks::SetStepErrorHandler(
        [&](const std::string& step, const std::string& error, bool critical) {
            if (critical) {
                fatal = step + ": " + error;
            }
        });
    fen::SceneManager::Get().LoadScene("SceneEmpty");
    engine.Frame();

    fen::GameObject& root = engine.CreateObject("Root");
    fen::DontDestroyOnLoad(&root);
    RoutineHost& host = root.AddComponent<RoutineHost>();
    // The main camera of the game stage: the Main scene's lens, at the game set-up's start pose.
    const DefineManager& define = DefineManager::Instance();
    fen::GameObject& cameraObject = engine.CreateObject("Main Camera");
    fen::DontDestroyOnLoad(&cameraObject);
    cameraObject.GetTransform().SetPosition(define.CAM_GAME_START_POS);
    cameraObject.GetTransform().SetLocalRotation(fen::Math::Euler(define.CAM_GAME_START_ROT));
    fen::Camera& camera = cameraObject.AddComponent<fen::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(define.CAM_GAME_ZOOM_IN_MAX_ORTHO);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(1000.0f);
    camera.SetBackgroundColor({0.11f, 0.16f, 0.24f, 1});

    std::ofstream points(outDir + "/points.txt");
    fen::RenderSystem& render = *fen::RenderSystem::Find(engine);
    MapManager& map = MapManager::Instance();
    for (const auto& [index, row] : TableMapManager::Instance().Rows()) {
        LocalDBPlayerInfo::Instance().UpdateUserMapIdx(index);
        host.StartCoroutine(map.LoadMap());
        for (int i = 0; i < 30 && !map.IS_MAP_LOADED() && fatal.empty(); ++i) {
            engine.Frame();
        }
        if (!map.IS_MAP_LOADED() || map.MAP() == nullptr) {
            return Fail("map " + row->strPrefabPath + " does not load " + fatal);
        }
        map.EnableTile(true);
        if (fen::GameObject* light = map.LIGHT()) {
            // The camera set-up turns the map's light with the camera every frame.
            light->GetTransform().SetRotation(cameraObject.GetTransform().Rotation());
        }
        const std::string& name = row->strPrefabPath;
        auto point = [&](const std::string& what, glm::vec3 world) {
            const glm::vec3 screen = camera.WorldToScreenPoint(world);
            points << name << ' ' << what << ' ' << screen.x << ' ' << screen.y << '\n';
        };
        for (fen::GameObject* building : map.BuildingList()) {
            point(building->Name(), building->GetTransform().Position());
        }
        for (fen::GameObject* tile : map.TileList()) {
            point(tile->Name(), tile->GetTransform().Position());
        }
        if (fen::Transform* spawn = map.MAP()->GetTransform().Find("SPAWN_POS")) {
            for (std::size_t i = 0; i < spawn->ChildCount(); ++i) {
                point(spawn->GetChild(i)->GetGameObject().Name(), spawn->GetChild(i)->Position());
            }
        }
        // The scene effects: a point of the sea near the shore (the first route's end) and the windmill's sails.
        if (fen::Transform* routes = map.MAP()->GetTransform().Find("SPAWN_SHIP_POS")) {
            if (fen::Transform* end = routes->ChildCount() > 0 ? routes->GetChild(0)->Find("END") : nullptr) {
                point("Sea", end->Position());
            }
        }
        if (fen::Transform* sails = map.MAP()->GetTransform().Find("DECOR/Windmill/Sails")) {
            point("Sails", sails->Position());
        }
        render.RequestScreenshot(outDir + "/" + name + ".png");
        engine.Frame();
        engine.Frame();
        // A second later, for what moves.
        for (int i = 0; i < 28; ++i) {
            engine.Frame();
        }
        render.RequestScreenshot(outDir + "/" + name + "_later.png");
        engine.Frame();
        engine.Frame();
    }
    ORVO::Framework::CoTask::WaitSerialTasks::SetStepErrorHandler(nullptr);
    if (!points) {
        return Fail("cannot write " + outDir + "/points.txt");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fen_map_shot ASSETS_DIR OUT_DIR\n");
        return 1;
    }
    return DrawMaps(argv[1], argv[2]);
}
