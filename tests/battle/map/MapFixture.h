#pragma once
// A headless engine with a small map of our own: navigation scenes for maps 1 to 5 (5 lacks its template, 3 builds
// no mesh, 4 is not in the build list), a map template with every node of the map layout (or with some left out),
// the tile materials, three hero kinds and a fresh save.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BattleWorld.h"
#include "battle/map/MapManager.h"
#include "framework/CoTask/CoTask.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/FrameProbes.h"

namespace battle_test {

using fen::test::OnUpdate;

// Which nodes the fixture's full map leaves out.
struct MapShape {
    bool light = true;
    bool castle = true;
    bool building2 = true;
    bool castleMovePoints = true;  // false: an empty "MOVE_POS"
    bool building1MovePos = true;  // false: no "MOVE_POS" at all
    bool castleFire = true;
    bool tiles = true;
    bool routes = true;
    std::vector<int> heroPoints = {0, 1, 2, 3};
};

// The map layout: buildings on the x axis, tiles on a row at z 10, two routes, hero start points at x = 100 + n.
inline std::string MapTemplate(const std::string& name, const MapShape& shape = {}) {
    const std::string fire = R"({"name": "Smoke", "children": [{"name": "Fire", "components": [{"type":
        "ParticleSystem", "playOnAwake": false}]}]})";
    std::vector<std::string> buildings;
    if (shape.castle) {
        std::vector<std::string> parts;
        parts.push_back(Node(
            "MOVE_POS", "[0, 0, 0]",
            shape.castleMovePoints ? Children({Node("P0", "[1, 0, 1]"), Node("P1", "[-1, 0, 1]")}) : std::string()));
        if (shape.castleFire) {
            parts.push_back(fire);
        }
        buildings.push_back(Node("Castle", "[0, 0, 0]", Children(parts)));
    }
    buildings.push_back(
        Node("Building_1", "[20, 0, 0]",
             Children(shape.building1MovePos
                          ? std::vector<std::string>{Node("MOVE_POS", "[0, 0, 0]", Children({Node("P0", "[0, 0, 2]")})),
                                                     fire}
                          : std::vector<std::string>{fire})));
    if (shape.building2) {
        buildings.push_back(Node("Building_2", "[-20, 0, 0]",
                                 Children({Node("MOVE_POS", "[0, 0, 0]", Children({Node("P0", "[0, 0, 3]")})), fire})));
    }
    std::vector<std::string> roots;
    if (shape.light) {
        roots.push_back(Node("LIGHT", "[0, 10, 0]"));
    }
    roots.push_back(Node("BUILDING", "[0, 0, 0]", Children(buildings)));
    if (shape.tiles) {
        std::vector<std::string> tiles;
        for (int i = 0; i < 4; ++i) {
            tiles.push_back(Node("Tile_" + std::to_string(i), "[" + std::to_string(i * 4) + ", 0, 10]",
                                 R"(, "components": [{"type": "MeshRenderer"}])"));
        }
        roots.push_back(Node("TILE_CLICKED", "[0, 0, 0]", Children(tiles)));
    }
    if (shape.routes) {
        std::vector<std::string> routes;
        for (int i = 0; i < 2; ++i) {
            routes.push_back(Node(
                "Route_" + std::to_string(i), "[0, 0, -30]",
                Children({Node("START", "[0, 0, -10]"), Node("END", "[0, 0, 0]"), Node("SPAWN_TILE", "[0, 0, 5]")})));
        }
        roots.push_back(Node("SPAWN_SHIP_POS", "[0, 0, 0]", Children(routes)));
    }
    std::vector<std::string> points;
    for (int n : shape.heroPoints) {
        points.push_back(Node("HERO_KIND_" + std::to_string(n), "[" + std::to_string(100 + n) + ", 0, 0]"));
    }
    roots.push_back(Node("SPAWN_POS", "[0, 0, 0]", Children(points)));
    return Node(name, "[0, 0, 0]", Children(roots));
}

class MapFixture {
  public:
    static constexpr int kHeroKinds = 3;

    // mapOnePath: the template path of map 1's row ("NavOne" normally).
    explicit MapFixture(const MapShape& shape = {}, const std::string& mapOnePath = "NavOne") {
        m_world.WriteAsset("Scenes/BuildSettings.json",
                           R"({"scenes": ["Main", "NavOne", "NavTwo", "NavBare", "NavNoTemplate"]})");
        m_world.WriteAsset("Scenes/Main.json", R"({"name": "Main", "roots": []})");
        m_world.WriteAsset("Scenes/NavOne.json", NavScene("NavOne"));
        m_world.WriteAsset("Scenes/NavTwo.json", NavScene("NavTwo"));
        m_world.WriteAsset("Scenes/NavBare.json", NavScene("NavBare", false));
        m_world.WriteAsset("Scenes/NavNoTemplate.json", NavScene("NavNoTemplate"));
        m_world.WriteAsset("Map/NavOne.json", MapTemplate("NavOne", shape));
        m_world.WriteAsset("Map/NavTwo.json", MapTemplate("NavTwo", shape));
        m_world.WriteAsset("Map/NavBare.json", MapTemplate("NavBare", shape));
        m_world.WriteAsset("Material/Tile/TileMaterial_Base.mat", R"({"color": [1, 1, 1, 1], "blend": "alpha"})");
        const char* colours[] = {"[1, 0, 0, 1]", "[0, 1, 0, 1]", "[0, 0, 1, 1]"};
        for (int n = 1; n <= kHeroKinds; ++n) {
            m_world.WriteAsset("Material/Tile/TileMaterial_Military_" + std::to_string(n) + ".mat",
                               std::string(R"({"blend": "alpha", "color": )") + colours[n - 1] + "}");
        }
        battle_test::WorldModules modules;
        modules.physics = false;
        modules.animation = false;
        modules.battle = false;
        m_world.Start(modules);

        const std::vector<std::string> paths = {mapOnePath, "NavTwo", "NavBare", "NavMissing", "NavNoTemplate"};
        for (std::size_t i = 0; i < paths.size(); ++i) {
            auto row = std::make_unique<TableMapData>();
            row->iMapIdx = static_cast<std::int32_t>(i + 1);
            row->strPrefabPath = paths[i];
            TableMapManager::Instance().SetData(std::move(row));
        }
        for (int kind = 1; kind <= kHeroKinds; ++kind) {
            auto row = std::make_unique<TableHeroData>();
            row->i64Kind = kind;
            row->i32Level = 1;
            TableHeroManager::Instance().SetData(std::move(row));
        }
        EXPECT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_world.DataDir()));
        ORVO::Framework::CoTask::WaitSerialTasks::SetStepErrorHandler(
            [this](const std::string& step, const std::string& error, bool critical) {
                if (critical) {
                    m_fatal.push_back(step + ": " + error);
                }
            });

        m_host = &m_world.MakeStage<OnUpdate>("Main", "Root", true, false);
    }

    ~MapFixture() { ORVO::Framework::CoTask::WaitSerialTasks::SetStepErrorHandler(nullptr); }
    MapFixture(const MapFixture&) = delete;
    MapFixture& operator=(const MapFixture&) = delete;

    fen::Engine& GetEngine() { return m_world.GetEngine(); }
    void Step(int frames = 1) { m_world.Step(frames); }
    std::int64_t Frame() { return m_world.Frame(); }
    // Runs the function in the next frame's Update, then lets that frame finish.
    void InFrame(std::function<void()> call) {
        m_host->call = std::move(call);
        Step();
        m_host->call = nullptr;
    }

    static MapManager& Map() { return MapManager::Instance(); }
    static void SetUserMap(std::int32_t index) { LocalDBPlayerInfo::Instance().UpdateUserMapIdx(index); }

    // Starts the map routine on the root object in a frame's Update; gives that frame's number.
    std::int64_t StartLoadMap() {
        std::int64_t started = 0;
        InFrame([&] {
            started = Frame();
            m_host->StartCoroutine(Map().LoadMap());
        });
        return started;
    }
    // Loads the player's map and steps until it is loaded (at most 30 frames); false when it never was.
    bool LoadMap() {
        StartLoadMap();
        return m_world.StepUntil([] { return Map().IS_MAP_LOADED(); }, 30, [this] { return !m_fatal.empty(); });
    }

    const std::vector<std::string>& Fatal() const { return m_fatal; }
    fen::ScopedLogCapture& Log() { return m_log; }

  private:
    fen::ScopedLogCapture m_log;
    BattleWorld m_world;
    OnUpdate* m_host = nullptr;
    std::vector<std::string> m_fatal;
};

}  // namespace battle_test
