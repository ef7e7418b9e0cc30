// The map routine frame by frame, the map it builds, and the maps that cannot load.

#include <gtest/gtest.h>

#include "MapFixture.h"
#include "battle/map/BuildingBase.h"
#include "battle/map/TileBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchPicking.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace battle_test {
namespace {

// The unchanging start of the log line. The log is searched by fragment, as Count("ERROR, ")
// shows, so the text after the colon need not be known here.
constexpr const char* kDone = "------ Done! LoadNavMeshScene... : ";

TEST(MapLoad, TheSceneLoadStartsNextFrameSwapsAfterTwoAndTheMapStandsInTheThird) {
    // The test uses StartLoadMap instead of LoadMap so that it can step by hand. The frame whose
    // Update started the routine has already finished when the call returns, and its number is m.
    MapFixture f;
    const std::int64_t m = f.StartLoadMap();
    // Frame M: cleared, nothing loaded yet; M+1 asks for the scene; the swap comes at the end of M+2.
    EXPECT_FALSE(MapFixture::Map().IS_MAP_LOADED());
    f.Step();
    EXPECT_EQ(fen::SceneManager::Get().GetActiveScene().name, "Main");
    f.Step();
    EXPECT_EQ(f.Frame(), m + 2);
    EXPECT_EQ(fen::SceneManager::Get().GetActiveScene().name, "NavOne");
    EXPECT_EQ(f.Log()->FrameOf("PLATFORM, Scene loaded: NavOne"), m + 2);
    // The new scene is active but the map is not built yet. The flag must stay false here, or code
    // waiting on it would go on to use a map that does not stand.
    EXPECT_FALSE(MapFixture::Map().IS_MAP_LOADED());
    EXPECT_EQ(f.Log()->Count(kDone), 0u);
    f.Step();
    // M+3: the line, the map and the flag in one pass.
    EXPECT_EQ(f.Log()->FrameOf(kDone), m + 3);
    EXPECT_EQ(f.Log()->Count(kDone), 1u);
    EXPECT_TRUE(MapFixture::Map().IS_MAP_LOADED());
    ASSERT_NE(MapFixture::Map().MAP(), nullptr);
    EXPECT_EQ(MapFixture::Map().MAP()->GetTransform().Position(), glm::vec3(0.0f));
    EXPECT_TRUE(f.Fatal().empty());
}

TEST(MapLoad, TheBuiltMapHasItsLightBuildingsTilesAndHiddenRoutes) {
    MapFixture f;
    ASSERT_TRUE(f.LoadMap());
    MapManager& map = MapFixture::Map();
    ASSERT_NE(map.LIGHT(), nullptr);
    EXPECT_EQ(map.LIGHT()->Name(), "LIGHT");
    ASSERT_NE(map.CASTLE(), nullptr);
    EXPECT_EQ(map.CASTLE()->Name(), "Castle");
    const auto buildings = map.BuildingList();
    ASSERT_EQ(buildings.size(), 3u);
    const int layer = fen::Layers::NameToLayer("BUILDING");
    // The order matters: the castle comes first and the numbered buildings follow, and tests that
    // pick buildings by index rely on it.
    const char* names[] = {"Castle", "Building_1", "Building_2"};
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        EXPECT_EQ(buildings[i]->Name(), names[i]);
        const auto* info = buildings[i]->GetComponent<BuildingBase>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->HP(), 100);
        ASSERT_NE(info->FireEffect(), nullptr);
        // The effect is found although it sits one level down, under "Smoke". It stays inactive
        // until the building burns.
        EXPECT_FALSE(info->FireEffect()->ActiveSelf());
        EXPECT_EQ(info->FireEffect()->Layer(), layer);
        EXPECT_EQ(buildings[i]->Layer(), layer);
        // Hidden, yet its points still serve.
        EXPECT_FALSE(buildings[i]->GetTransform().Find("MOVE_POS")->GetGameObject().ActiveSelf());
    }
    const auto tiles = map.TileList();
    ASSERT_EQ(tiles.size(), 4u);
    for (fen::GameObject* tile : tiles) {
        EXPECT_NE(tile->GetComponent<TileBase>(), nullptr);
        EXPECT_NE(tile->GetComponent<fen::Pickable>(), nullptr);
        // The comparison is by identity: every unowned tile wears the same material object, so one
        // change of its alpha shows or hides them all together.
        EXPECT_EQ(tile->GetComponent<fen::Renderer>()->SharedMaterial(), map.TILE_BASE_MATERIAL());
    }
    ASSERT_NE(map.TILE_BASE_MATERIAL(), nullptr);
    // The material's asset has alpha 1; loading the map brings it to 0, so the tiles start hidden.
    EXPECT_EQ(map.TILE_BASE_MATERIAL()->Color().a, 0.0f);
    fen::GameObject* route = map.GetShipSpawnRootRand();
    ASSERT_NE(route, nullptr);
    EXPECT_FALSE(route->ActiveSelf());
    EXPECT_NE(route->GetTransform().Find("SPAWN_TILE"), nullptr);
    EXPECT_EQ(f.Log()->Count("ERROR, "), 0u);
}

TEST(MapLoad, ClearForgetsTheMapButKeepsThePositionCache) {
    MapFixture f;
    ASSERT_TRUE(f.LoadMap());
    MapManager& map = MapFixture::Map();
    map.AddPlayerPosCache(2, {5, 0, 5});
    // Held before Clear, because MAP() can no longer be relied on to give the old object
    // afterwards.
    fen::Ref<fen::GameObject> built = map.MAP();
    map.Clear();
    EXPECT_FALSE(map.IS_MAP_LOADED());
    EXPECT_EQ(map.LIGHT(), nullptr);
    EXPECT_EQ(map.CASTLE(), nullptr);
    EXPECT_TRUE(map.BuildingList().empty());
    EXPECT_EQ(map.TILE_BASE_MATERIAL(), nullptr);
    EXPECT_EQ(map.GetTileMilitaryMat(1), nullptr);
    EXPECT_EQ(map.GetShipSpawnRootRand(), nullptr);
    EXPECT_EQ(map.GetNotDestroyBuildingCount(), 0);
    // Without a loaded map the start position is the origin, even though hero 2 has a cached
    // position, which GetPlayerCachePos still finds below.
    EXPECT_EQ(map.GetHeroStartPos(2), glm::vec3(0.0f));
    // The built map is gone only once a frame has run, so the reference is tested after this step
    // and not straight after Clear.
    f.Step();
    EXPECT_FALSE(built);
    glm::vec3 cached(0.0f);
    EXPECT_TRUE(map.GetPlayerCachePos(2, cached));
    EXPECT_EQ(cached, glm::vec3(5, 0, 5));
}

// Each map the player may have chosen that cannot load: one line naming what and where, then map 1 in its place.
struct Fallback {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // The map index written to the save before loading. The fixture's table has rows 1 to 5, so 9
    // finds none.
    std::int32_t userMap;
    const char* line;
};

// GoogleTest finds this function by the argument's type and prints the name; without it, a failure
// would show the struct's raw bytes.
void PrintTo(const Fallback& row, std::ostream* out) {
    *out << row.name;
}

class MapFallback : public ::testing::TestWithParam<Fallback> {};

TEST_P(MapFallback, LoadsMapOneOnceLoggedAndKeepsTheSave) {
    MapFixture f;
    MapFixture::SetUserMap(GetParam().userMap);
    ASSERT_TRUE(f.LoadMap());
    EXPECT_EQ(f.Log()->Count(GetParam().line), 1u);
    // Counting every error line, and not just the expected one, proves that loading map 1 in its
    // place adds no fault of its own.
    EXPECT_EQ(f.Log()->Count("ERROR, "), 1u);
    EXPECT_EQ(fen::SceneManager::Get().GetActiveScene().name, "NavOne");
    EXPECT_EQ(MapFixture::Map().MAP()->Name(), "NavOne(Clone)");
    // The fallback must not overwrite the player's choice: the save still holds the index that
    // could not load.
    EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_MAP_IDX, GetParam().userMap);
    EXPECT_TRUE(f.Fatal().empty());
}

// The indexes follow the fixture's path list. Row 4 is NavMissing, absent from the build list; row
// 5 has a scene but no template; row 3 has both, but its scene builds no mesh.
INSTANTIATE_TEST_SUITE_P(
    EachFault, MapFallback,
    ::testing::Values(
        Fallback{"NoMapRow", 9, "ERROR, LoadMap(), no Table_Map row for USER_MAP_IDX 9, map 1 loads instead"},
        Fallback{"SceneNotInBuildList", 4,
                 "ERROR, LoadMap(), navigation scene not in the build list : NavMissing, map 1 loads instead"},
        Fallback{"TemplateMissing", 5,
                 "ERROR, LoadMap(), map template missing : Map/NavNoTemplate, map 1 loads instead"},
        Fallback{"NoMeshBuilt", 3, "ERROR, LoadMap(), no navigation mesh built : NavBare, map 1 loads instead"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MapLoad, AnotherMapLoadsWhenItCan) {
    MapFixture f;
    MapFixture::SetUserMap(2);
    ASSERT_TRUE(f.LoadMap());
    EXPECT_EQ(MapFixture::Map().MAP()->Name(), "NavTwo(Clone)");
    EXPECT_EQ(f.Log()->Count("ERROR, "), 0u);
}

TEST(MapLoad, MapOneFailingTooEndsTheGameAsAFailedVitalStep) {
    // Map 1's row points at NavBare, which builds no mesh, so the fallback itself has nothing to
    // stand on.
    MapFixture f({}, "NavBare");
    MapFixture::SetUserMap(9);
    EXPECT_FALSE(f.LoadMap());
    // Map 9 has no row, so map 1 is tried and fails as well. That gives two error lines but a
    // single critical step, as only the second failure leaves no map to load.
    ASSERT_EQ(f.Fatal().size(), 1u);
    EXPECT_EQ(f.Fatal()[0], "LoadMap: map 1 cannot load: no navigation mesh built : NavBare");
    EXPECT_EQ(f.Log()->Count("ERROR, LoadMap(), no Table_Map row for USER_MAP_IDX 9, map 1 loads instead"), 1u);
    EXPECT_EQ(f.Log()->Count("ERROR, LoadMap(), no navigation mesh built : NavBare, map 1 cannot load either"), 1u);
    EXPECT_FALSE(MapFixture::Map().IS_MAP_LOADED());
}

}  // namespace
}  // namespace battle_test
