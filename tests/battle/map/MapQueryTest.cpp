// What the loaded map answers: tiles, buildings, routes and hero start points, and the nodes a map may lack.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "MapFixture.h"
#include "battle/map/BuildingBase.h"
#include "battle/map/TileBase.h"
#include "battle/map/TileOwner.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableBuffManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace battle_test {
namespace {

// The alpha of a shown tile, about 0.243. Colours are compared exactly below, so it is written as
// the division and not as a rounded decimal.
constexpr float kShown = 62.0f / 255.0f;

// An owner that tells its tile what the test sets.
class FakeOwner final : public TileOwner {
  public:
    // Gives a copy of the current values, so a change the test makes to info reaches the tile the
    // next time it asks.
    TileOwnerInfo TileOwnerState() const override { return info; }
    // In the brace lists below the values stand in this order: the number of the military's
    // material, whether it has a commander, isShown, isCommanderDead.
    TileOwnerInfo info;
};

class MapQuery : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests below may take the
    // loaded map for granted.
    void SetUp() override { ASSERT_TRUE(f.LoadMap()); }
    static MapManager& Map() { return MapManager::Instance(); }
    // Index 0 is the castle, 1 is Building_1 and 2 is Building_2. This holds only for a map with
    // its castle; without it the others move up by one.
    static BuildingBase& Building(int i) {
        return *Map().BuildingList()[static_cast<std::size_t>(i)]->GetComponent<BuildingBase>();
    }
    // Tile i stands at x = 4 * i, so Tile(2) is the one at x 8.
    static TileBase& Tile(int i) { return *Map().TileList()[static_cast<std::size_t>(i)]->GetComponent<TileBase>(); }

    // GoogleTest makes a new test object for each TEST_F, so each starts with its own world, save
    // and log.
    MapFixture f;
};

TEST_F(MapQuery, TheNearestTileTakesTheLaterOneOnATie) {
    // Tiles stand at x 0, 4, 8, 12 on z 10.
    struct Case {
        glm::vec3 at;
        int tile3D;
        int tileXZ;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0, 0}, {{2, 0, 10}, 1, 1},  // halfway: the later tile
        {{5, 0, 10}, 1, 1}, {{13, 40, 10}, 3, 3}, {{5.5f, 3, 10}, 1, 1}, {{6.5f, 0, 10}, 2, 2},
    };
    // Both searches run on each point. At x 2, tiles 0 and 1 are both 2 away and the later one
    // wins; at x 5.5, tile 1 is 1.5 away in the plane and tile 2 is 2.5, so tile 1 wins.
    for (const Case& c : cases) {
        EXPECT_EQ(Map().GetRecentTile(c.at), &Tile(c.tile3D)) << c.at.x;
        EXPECT_EQ(Map().GetRecentTileByXZ(c.at), &Tile(c.tileXZ)) << c.at.x;
    }
    // Height counts only in 3D: high above tile 1 but level with tile 2's edge.
    const glm::vec3 above(5.9f, 30.0f, 10.0f);
    // In the plane the point is 1.9 from tile 1 at x 4 and 2.1 from tile 2 at x 8; the 30 units of
    // height take no part.
    EXPECT_EQ(Map().GetRecentTileByXZ(above), &Tile(1));
}

TEST_F(MapQuery, TilesShowAndTakeTheirMilitarysMaterialUntilItsCommanderDies) {
    FakeOwner military;
    // An alias for the owner's info: each assignment to it below changes what the tile reads at
    // its next update.
    TileOwnerInfo& owner = military.info;
    owner = {2, true, false, false};

    // Military materials are numbered from 1 to kHeroKinds. The numbers just outside, 0 and 4,
    // give null.
    EXPECT_EQ(Map().GetTileMilitaryMat(0), nullptr);
    EXPECT_EQ(Map().GetTileMilitaryMat(MapFixture::kHeroKinds + 1), nullptr);
    auto material = Map().GetTileMilitaryMat(2);
    ASSERT_NE(material, nullptr);

    TileBase& tile = Tile(1);
    f.Step(2);  // unowned frames first: the tile must still wake to its owner
    tile.SetOwnMilitary(&military);
    EXPECT_TRUE(tile.IsOwnMilitaryExist());
    EXPECT_EQ(tile.GetOwnMilitary(), &military);
    auto* renderer = tile.GetGameObject().GetComponent<fen::Renderer>();
    // The material changes inside SetOwnMilitary itself, with no frame in between; only the alpha
    // waits for an update.
    EXPECT_EQ(renderer->SharedMaterial(), material);

    // Nothing selected, nothing moving: every tile hidden.
    f.Step();
    // Hiding touches the alpha alone. The green of material 2 stays, so showing the tile again
    // needs no other value restored.
    EXPECT_EQ(material->Color(), glm::vec4(0, 1, 0, 0));
    EXPECT_EQ(Map().TILE_BASE_MATERIAL()->Color().a, 0.0f);
    // A selection shows every tile, owned or not.
    owner.isShown = true;
    Map().EnableTile(true);
    f.Step();
    EXPECT_EQ(material->Color(), glm::vec4(0, 1, 0, kShown));
    EXPECT_EQ(Map().TILE_BASE_MATERIAL()->Color(), glm::vec4(1, 1, 1, kShown));
    // A military on the move shows its own tile with nothing selected.
    Map().EnableTile(false);
    // The base material goes back to alpha 0 while material 2 stays shown, because the owner's
    // isShown is still true.
    f.Step();
    EXPECT_EQ(material->Color().a, kShown);
    EXPECT_EQ(Map().TILE_BASE_MATERIAL()->Color().a, 0.0f);
    // The commander's death: the tile lets go at its next update and wears the base material again.
    owner.isCommanderDead = true;
    // The flag alone changes nothing; the tile reads it in its update, so a frame must pass before
    // the owner is gone.
    f.Step();
    EXPECT_FALSE(tile.IsOwnMilitaryExist());
    EXPECT_EQ(renderer->SharedMaterial(), Map().TILE_BASE_MATERIAL());

    // Clear by hand does the same.
    owner = {3, true, false, false};
    tile.SetOwnMilitary(&military);
    EXPECT_EQ(renderer->SharedMaterial(), Map().GetTileMilitaryMat(3));
    // Unlike the commander's death, Clear acts at once: the base material is back without a step.
    tile.Clear();
    EXPECT_EQ(renderer->SharedMaterial(), Map().TILE_BASE_MATERIAL());
    // Taken again after frames without an owner, it tints its new owner's material.
    f.Step(2);
    owner = {3, true, true, false};
    tile.SetOwnMilitary(&military);
    f.Step();
    // EnableTile(false) from above still holds, so this alpha comes from the owner's isShown
    // alone.
    EXPECT_EQ(Map().GetTileMilitaryMat(3)->Color().a, kShown);
}

TEST_F(MapQuery, AnOwnerWithoutCommanderLeavesItsTileAsItIs) {
    FakeOwner military;
    // Both isShown and isCommanderDead are set, but with no commander neither may act: the tile is
    // not tinted and does not let go.
    military.info = {1, false, true, true};
    Tile(0).SetOwnMilitary(&military);
    auto material = Map().GetTileMilitaryMat(1);
    // Half alpha is neither the hidden value 0 nor kShown, so if the update wrote either one, the
    // check below would notice.
    material->SetColor({1, 0, 0, 0.5f});
    f.Step();
    EXPECT_TRUE(Tile(0).IsOwnMilitaryExist());
    EXPECT_EQ(material->Color().a, 0.5f);
}

TEST_F(MapQuery, BuildingsTakeHitsOnlyInBattleAndTheCastlesFallEndsIt) {
    BuildingBase& castle = Building(0);
    BuildingBase& second = Building(1);
    // The lobby: nothing lands.
    EXPECT_EQ(second.OnAttacked(30), ATTACK_RESULT::NONE);
    EXPECT_EQ(second.HP(), 100);

    // Hits count only while the stage state is STAGE_ING, which this call brings about. It also
    // refreshes the buildings' hit points, which is where the first three log lines counted at the
    // end come from.
    BattleUtilManager::Instance().OnStageStart(1);
    EXPECT_EQ(second.OnAttacked(50), ATTACK_RESULT::ATTACK);
    EXPECT_EQ(second.HP(), 50);
    f.Step();
    EXPECT_FALSE(second.FireEffect()->ActiveSelf());  // 50 does not burn
    // Burning starts strictly below 50 hit points, so this one point, from 50 to 49, is what
    // lights the fire at the next update.
    EXPECT_EQ(second.OnAttacked(1), ATTACK_RESULT::ATTACK);
    f.Step();
    EXPECT_TRUE(second.FireEffect()->ActiveSelf());  // 49 does
    EXPECT_EQ(second.OnAttacked(500), ATTACK_RESULT::ATTACK);
    // Hit points are not held at 0: 49 - 500 gives -451. Code that reads HP has to expect negative
    // values.
    EXPECT_EQ(second.HP(), -451);
    EXPECT_FALSE(second.IsAlive());
    // A fallen building takes no more hits: the result is NONE and the value stays where it was.
    EXPECT_EQ(second.OnAttacked(5), ATTACK_RESULT::NONE);
    EXPECT_EQ(second.HP(), -451);
    EXPECT_EQ(Map().GetNotDestroyBuildingCount(), 2);
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);

    // The castle at 0 ends the battle at once; the end refreshes every building.
    EXPECT_EQ(castle.OnAttacked(100), ATTACK_RESULT::ATTACK);
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE);
    EXPECT_EQ(castle.HP(), 100);
    // The refresh also raises a building that had fallen, here from -451 to 100, which is why the
    // count below is 3 again.
    EXPECT_EQ(second.HP(), 100);
    EXPECT_EQ(Map().GetNotDestroyBuildingCount(), 3);
    // The battle is over, so the castle is as untouchable as in the lobby, whatever the damage.
    EXPECT_EQ(castle.OnAttacked(100), ATTACK_RESULT::NONE);
    EXPECT_EQ(f.Log()->Count("Buff HP Building : 100"), 6u);  // three at the start, three at the end
}

TEST_F(MapQuery, BuffedHitPointsStillBurnOnlyBelowFifty) {
    // The player's map lends every building 150 hit points.
    auto buff = std::make_unique<TableBuffData>();
    buff->iBuffID = 71;
    buff->eBUFF_SORT = BUFF_SORT::BUILDING_HP_PLUS_VALUE;
    TableBuffManager::Instance().SetData(std::move(buff));
    auto buffedMap = std::make_unique<TableMapData>();
    buffedMap->iMapIdx = 9;
    // Buff 71 is linked to the map by its ID; the value it adds is kept in the map's row, not in
    // the buff's.
    buffedMap->buffDic.TryAdd(71, 150.0f);
    TableMapManager::Instance().SetData(std::move(buffedMap));
    // Only the save's map index moves to 9. The map standing in the scene is still the one loaded
    // in SetUp, so the buff is looked up by the saved index and not by the loaded map.
    MapFixture::SetUserMap(9);
    BattleUtilManager::Instance().OnStageStart(1);
    BuildingBase& castle = Building(0);
    // The base 100 plus the map's 150.
    EXPECT_EQ(castle.HP(), 250);
    EXPECT_EQ(f.Log()->Count("Buff HP Building : 250"), 3u);
    // 250 - 200 leaves exactly 50, which does not burn; one more point does. The limit is a fixed
    // number and not a share of the full 250.
    castle.OnAttacked(200);
    f.Step();
    EXPECT_FALSE(castle.FireEffect()->ActiveSelf());
    castle.OnAttacked(1);
    f.Step();
    EXPECT_TRUE(castle.FireEffect()->ActiveSelf());
}

TEST_F(MapQuery, BuildingTargetsAndApproachPoints) {
    BattleUtilManager::Instance().OnStageStart(1);
    // Castle at x 0, Building_1 at 20, Building_2 at -20.
    EXPECT_EQ(Map().GetAttackPossibleBuilding({15, 0, 0}, 5.0f), Map().BuildingList()[1]);
    EXPECT_EQ(Map().GetAttackPossibleBuilding({15, 0, 0}, 4.9f), nullptr);
    EXPECT_EQ(Map().GetAttackPossibleBuilding({0, 0, 0}, 100.0f), Map().BuildingList()[0]);

    glm::vec3 target(0.0f);
    // The answer is the building's approach point, not its centre: Building_1 at (20, 0, 0) plus
    // its P0 at (0, 0, 2).
    ASSERT_TRUE(Map().GetAttackPossibleNearBuildPos(target, {18, 50, 0}));
    EXPECT_EQ(target, glm::vec3(20, 0, 2));
    // Halfway between the castle and Building_1: the later one.
    ASSERT_TRUE(Map().GetAttackPossibleNearBuildPos(target, {10, 0, 0}));
    EXPECT_EQ(target, glm::vec3(20, 0, 2));
    // The castle's two points are both drawn.
    std::set<float> xs;
    // The point is drawn at random, so one call proves nothing. With two points and 40 draws,
    // missing one of them is next to impossible.
    for (int i = 0; i < 40; ++i) {
        xs.insert(Map().GetBuildingMovePos(Map().CASTLE()).x);
    }
    EXPECT_EQ(xs, (std::set<float>{-1.0f, 1.0f}));
    std::set<float> zs;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(Map().GetAttackPossibleBuildPosRand(target));
        // The z alone tells the building: both castle points lie at 1, Building_1's at 2 and
        // Building_2's at 3.
        zs.insert(target.z);
    }
    EXPECT_EQ(zs, (std::set<float>{1.0f, 2.0f, 3.0f}));

    for (int i = 0; i < 3; ++i) {
        // The castle loses 1 and stands at 99, while the other two fall. The castle must survive
        // here, or the battle would end and raise them all again.
        Building(i).OnAttacked(i == 0 ? 1 : 1000);
    }
    // Asked from the very spot of Building_2, the search still passes over it because it has
    // fallen, and goes to the castle 20 units away.
    ASSERT_TRUE(Map().GetAttackPossibleNearBuildPos(target, {-20, 0, 0}));
    EXPECT_EQ(target.z, 1.0f);  // only the castle stands
    // Building_2 is at distance 0 but down, and the castle is out of range, so there is nothing to
    // attack.
    EXPECT_EQ(Map().GetAttackPossibleBuilding({-20, 0, 0}, 1.0f), nullptr);
    EXPECT_EQ(Map().GetNotDestroyBuildingCount(), 1);
    // The castle never stays down: its fall ends the battle, which stands every building again.
    Building(0).OnAttacked(1000);
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE);
    EXPECT_EQ(Map().GetNotDestroyBuildingCount(), 3);
    // With the buildings standing again, a random target can be drawn even right after the
    // castle's fall.
    EXPECT_TRUE(Map().GetAttackPossibleBuildPosRand(target));
}

TEST_F(MapQuery, ShipRoutesAreDrawnFromEveryRoute) {
    std::set<std::string> names;
    for (int i = 0; i < 40; ++i) {
        // Each call draws anew, so the names are gathered over 40 draws until both routes have
        // turned up.
        names.insert(Map().GetShipSpawnRootRand()->Name());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Route_0", "Route_1"}));
}

TEST_F(MapQuery, HeroesStartAtTheirSlotsPointOrTheirCachedPosition) {
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    ASSERT_NE(heroes.InsertHeroInfo(2, 2), nullptr);
    // Slot s starts at the point HERO_KIND_(s + 2), so slot 0 gives HERO_KIND_2. The fixture puts
    // HERO_KIND_n at x = 100 + n, so the x of an answer names the point used.
    ASSERT_TRUE(heroes.UpdateUIPosIdx(2, 0, true));
    ASSERT_NE(heroes.InsertHeroInfo(3, 3), nullptr);
    // Slot -1 stands for a hero not placed in any slot, which starts at HERO_KIND_1.
    ASSERT_TRUE(heroes.UpdateUIPosIdx(3, -1, true));
    // Slot 0 starts at HERO_KIND_2, unplaced at HERO_KIND_1, a kind without a row at HERO_KIND_0.
    EXPECT_EQ(Map().GetHeroStartPos(2), glm::vec3(102, 0, 0));
    EXPECT_EQ(Map().GetHeroStartPos(3), glm::vec3(101, 0, 0));
    EXPECT_EQ(Map().GetHeroStartPos(77), glm::vec3(100, 0, 0));
    // Slot 1 gives HERO_KIND_3; the fixture map lacks HERO_KIND_4 (slot 2), so HERO_KIND_1 serves, logged once.
    ASSERT_TRUE(heroes.UpdateUIPosIdx(3, 2, true));
    EXPECT_EQ(Map().GetHeroStartPos(3), glm::vec3(101, 0, 0));
    // The same question again: the position must be the same, and the missing point must not be
    // logged a second time.
    EXPECT_EQ(Map().GetHeroStartPos(3), glm::vec3(101, 0, 0));
    EXPECT_EQ(f.Log()->Count(
                  "ERROR, GetHeroStartPos(), SPAWN_POS/HERO_KIND_4 missing, SPAWN_POS/HERO_KIND_1 serves : Map/NavOne"),
              1u);

    Map().AddPlayerPosCache(2, {7, 0, 7});
    // A cached position goes before the slot's point. Adding another for the same hero replaces
    // the first, and clearing the cache brings the slot's point back.
    EXPECT_EQ(Map().GetHeroStartPos(2), glm::vec3(7, 0, 7));
    Map().AddPlayerPosCache(2, {8, 0, 8});
    EXPECT_EQ(Map().GetHeroStartPos(2), glm::vec3(8, 0, 8));
    Map().ClearPlayerPosCache();
    EXPECT_EQ(Map().GetHeroStartPos(2), glm::vec3(102, 0, 0));
}

// Maps that lack optional nodes: each default logged once, with what and where.
struct Missing {
    const char* name;
    // The full map with the nodes under test switched off.
    MapShape shape;
    // The error lines expected, each exactly once, although check runs twice. Their number must
    // also match the count of all error lines in the log.
    std::vector<const char*> lines;
    // Runs twice on the same loaded map, so it has to pass again on what its first run left
    // behind.
    std::function<void(MapFixture&)> check;
};

// Lets GoogleTest print a row by its name in place of its bytes.
void PrintTo(const Missing& row, std::ostream* out) {
    *out << row.name;
}

class MapMissingNode : public ::testing::TestWithParam<Missing> {};

TEST_P(MapMissingNode, GetsItsDefaultLoggedOnce) {
    MapFixture f(GetParam().shape);
    ASSERT_TRUE(f.LoadMap());
    GetParam().check(f);
    // Some defaults are logged while loading and others only when first asked for. The second run
    // proves that asking again adds no line.
    GetParam().check(f);
    for (const char* line : GetParam().lines) {
        EXPECT_EQ(f.Log()->Count(line), 1u) << line;
    }
    // No error beyond the listed ones may appear, so a fault that a missing node causes elsewhere
    // fails the row too.
    EXPECT_EQ(f.Log()->Count("ERROR, "), GetParam().lines.size());
    EXPECT_TRUE(f.Fatal().empty());
}

// Starts from the full map and applies the one change, so a row names only what it leaves out.
// Returning the shape lets it be built inside the table's braces.
MapShape Shape(std::function<void(MapShape&)> change) {
    MapShape shape;
    change(shape);
    return shape;
}

INSTANTIATE_TEST_SUITE_P(
    EachNode, MapMissingNode,
    ::testing::Values(
        Missing{"NoLight",
                Shape([](MapShape& s) { s.light = false; }),
                {"ERROR, LoadMap(), LIGHT missing, no light : Map/NavOne"},
                [](MapFixture&) { EXPECT_EQ(MapManager::Instance().LIGHT(), nullptr); }},
        Missing{"NoCastle",
                Shape([](MapShape& s) { s.castle = false; }),
                {"ERROR, SetBuilding(), BUILDING/Castle missing, left out : Map/NavOne",
                 "ERROR, GetHeroStartPos(), SPAWN_POS/HERO_KIND_9 missing, SPAWN_POS/HERO_KIND_1 serves : Map/NavOne"},
                [](MapFixture&) {
                    MapManager& map = MapManager::Instance();
                    EXPECT_EQ(map.CASTLE(), nullptr);
                    ASSERT_EQ(map.BuildingList().size(), 2u);
                    // The list closes up over the missing castle, so index 0 is no longer the
                    // castle. Code that wants the castle must ask CASTLE() and be ready for null.
                    EXPECT_EQ(map.BuildingList()[0]->Name(), "Building_1");
                    EXPECT_EQ(map.GetNotDestroyBuildingCount(), 2);
                    // The results go unchecked because check runs twice, and on the second run the
                    // hero is already there.
                    LocalDBHeroManager::Instance().InsertHeroInfo(2, 2);
                    // Slot 7 leads to HERO_KIND_9, which the fixture lacks, so HERO_KIND_1 at x
                    // 101 serves and the second expected line is logged.
                    LocalDBHeroManager::Instance().UpdateUIPosIdx(2, 7, true);
                    EXPECT_EQ(map.GetHeroStartPos(2), glm::vec3(101, 0, 0));
                }},
        Missing{"MovePointsMissingOrEmpty",
                Shape([](MapShape& s) {
                    // The castle keeps an empty MOVE_POS while Building_1 has none at all. Both
                    // cases must end in the same default, the building's own position.
                    s.castleMovePoints = false;
                    s.building1MovePos = false;
                }),
                {"ERROR, SetBuilding(), BUILDING/Castle/MOVE_POS has no point, the building's position serves : "
                 "Map/NavOne",
                 "ERROR, SetBuilding(), BUILDING/Building_1/MOVE_POS has no point, the building's position serves : "
                 "Map/NavOne"},
                [](MapFixture&) {
                    MapManager& map = MapManager::Instance();
                    EXPECT_EQ(map.GetBuildingMovePos(map.CASTLE()), glm::vec3(0, 0, 0));
                    EXPECT_EQ(map.GetBuildingMovePos(map.BuildingList()[1]), glm::vec3(20, 0, 0));
                    // Null is a valid argument, as CASTLE() can give it; the answer is the origin.
                    EXPECT_EQ(map.GetBuildingMovePos(nullptr), glm::vec3(0, 0, 0));
                }},
        Missing{"NoFire",
                Shape([](MapShape& s) { s.castleFire = false; }),
                {"ERROR, SetBuilding(), BUILDING/Castle has no fire effect, none burns : Map/NavOne"},
                [](MapFixture& f) {
                    // A battle's state alone: the fixture has no waves or screens to start and end.
                    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
                    auto* castle = MapManager::Instance().CASTLE()->GetComponent<BuildingBase>();
                    EXPECT_EQ(castle->FireEffect(), nullptr);
                    // On the first run this takes the castle from 100 to 30, below the burning
                    // limit, so the next update has to cope with having no effect to light.
                    castle->OnAttacked(70);
                    f.Step();
                    EXPECT_TRUE(castle->IsAlive());
                    // Puts the state back to NONE, so the second run starts from the same stage
                    // state as the first.
                    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
                }},
        Missing{"NoTilesNoRoutes",
                Shape([](MapShape& s) {
                    s.tiles = false;
                    s.routes = false;
                }),
                {"ERROR, SetTile(), TILE_CLICKED missing, no tiles : Map/NavOne",
                 "ERROR, SetSpawnShip(), SPAWN_SHIP_POS missing, no ship routes : Map/NavOne"},
                [](MapFixture&) {
                    MapManager& map = MapManager::Instance();
                    // With no tiles both searches give null instead of a tile, so callers have to
                    // test the result.
                    EXPECT_EQ(map.GetRecentTile({0, 0, 0}), nullptr);
                    EXPECT_EQ(map.GetRecentTileByXZ({0, 0, 0}), nullptr);
                    EXPECT_EQ(map.GetShipSpawnRootRand(), nullptr);
                    map.EnableTile(true);  // the base material still loads and shows for none
                }},
        Missing{"NoStartPoints",
                Shape([](MapShape& s) { s.heroPoints = {}; }),
                {"ERROR, GetHeroStartPos(), SPAWN_POS/HERO_KIND_0 missing, the castle serves : Map/NavOne"},
                [](MapFixture&) { EXPECT_EQ(MapManager::Instance().GetHeroStartPos(5), glm::vec3(0, 0, 0)); }},
        Missing{"NoStartPointsNorCastle",
                Shape([](MapShape& s) {
                    // With the castle gone as well, the last default is the origin. It equals the
                    // castle's position in this fixture, so the log line is what tells the two
                    // cases apart.
                    s.heroPoints = {};
                    s.castle = false;
                }),
                {"ERROR, SetBuilding(), BUILDING/Castle missing, left out : Map/NavOne",
                 "ERROR, GetHeroStartPos(), SPAWN_POS/HERO_KIND_0 missing, the origin serves : Map/NavOne"},
                [](MapFixture&) { EXPECT_EQ(MapManager::Instance().GetHeroStartPos(5), glm::vec3(0, 0, 0)); }}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace battle_test
