// The rules the battle's content must keep, checked on the committed files: the maps against their own navigation
// meshes (built by the navigation module), the camera's start view, the characters' bones and attack clips, and the
// generator's refusal of a template path used with two sorts.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "World.h"
#include "battle/units/CharacterPaths.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/ClipProperties.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/render/Mesh.h"

namespace {

using nlohmann::json;
namespace wg = fen::worldgen;
namespace paths = fen::characterpaths;

// The root comes from the environment so the tests can run from any working directory. With the
// variable unset, the current directory must be the source root.
std::filesystem::path Assets() {
    const char* source = std::getenv("FEN_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "assets";
}

// Binary mode keeps the bytes as they are, which the .glb meshes read through here need. A file
// that cannot be opened gives an empty string, so callers check for emptiness or let their parser
// report it.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty file fails the test but does not stop it. Parsing is told not to throw, so bad text
// comes back as a discarded value, in which Find and Component come up empty and the caller's own
// checks then fail.
json ReadJson(const std::string& relative) {
    const std::string text = ReadText(Assets() / relative);
    EXPECT_FALSE(text.empty()) << relative;
    return json::parse(text, nullptr, false);
}

// A node's children, or an empty list; a reference into the node, so pointers to children stay good.
const json& Kids(const json& node) {
    // Static, because the caller gets a reference: a local empty list would be gone by the time a
    // loop walked it.
    static const json none = json::array();
    const auto it = node.find("children");
    return it != node.end() && it->is_array() ? *it : none;
}

// Walks down one name per '/' part, starting at the children of the given node, whose own name is
// not compared. "BUILDING/Castle" takes the first child called BUILDING, then the first child of
// that called Castle. Among siblings of one name the first wins. The result points into the given
// document, so that must outlive it and stay unchanged.
const json* Find(const json& node, const std::string& path) {
    const json* at = &node;
    std::size_t start = 0;
    // The bound includes the size itself, so a path ending in '/' looks for one more child with an
    // empty name and does not quietly match its parent.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const json* next = nullptr;
        for (const json& child : Kids(*at)) {
            if (child.value("name", "") == name) {
                next = &child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
        if (slash == std::string::npos) {
            return at;
        }
        start = slash + 1;
    }
    return at;
}

// Anything but an array, such as the null passed for an absent key, gives the fallback. An array
// must hold at least three numbers.
glm::vec3 V3(const json& value, glm::vec3 fallback) {
    return value.is_array() ? glm::vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>()) : fallback;
}

// The position relative to the parent node; a node without a transform or a position counts as
// sitting at zero. WorldOf adds these up for a world position.
glm::vec3 Position(const json& node) {
    return V3(node.value("transform", json::object()).value("position", json()), glm::vec3(0.0f));
}

// The first component of the type wins. The pointer leads into the node, so it is good as long as
// the document it came from.
const json* Component(const json& node, const std::string& type) {
    const auto list = node.find("components");
    if (list == node.end() || !list->is_array()) {
        return nullptr;
    }
    for (const json& c : *list) {
        if (c.value("type", "") == type) {
            return &c;
        }
    }
    return nullptr;
}

// A table that cannot be read fails the test and gives no rows, so a caller's loop over it simply
// does not run.
std::vector<wg::Row> Table(const std::string& file) {
    std::string error;
    auto rows = wg::ReadTable(ReadText(Assets() / "GameData" / file), error);
    EXPECT_TRUE(rows) << error;
    return rows ? *rows : std::vector<wg::Row>{};
}

// Distance on the ground plane: height is left out, so two points straight above one another are 0
// apart.
float Horizontal(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The parameter is a map's name. It picks both the node tree under Map and the scene under Scenes,
// and the scene's surface settings become the mesh that the position checks below ask.
class MapTest : public ::testing::TestWithParam<std::string> {
  protected:
    // A failed ASSERT here also keeps the test body from running, so the tests can use m_mesh
    // without checking it for null.
    void SetUp() override {
        m_map = ReadJson("Map/" + GetParam() + ".json");
        const json scene = ReadJson("Scenes/" + GetParam() + ".json");
        ASSERT_EQ(scene.value("name", ""), GetParam());
        // The surface has to be on the scene's first root. The pointer leads into the local scene,
        // so it is used up before this method returns.
        const json* fields = Component(scene["roots"][0], "NavMeshSurface");
        ASSERT_NE(fields, nullptr);
        std::string error;
        // The reader takes text, so the component is written back out as JSON for it.
        const auto surface = fen::ReadWalkableSurfaceText(fields->dump(), error);
        ASSERT_TRUE(surface) << error;
        m_mesh = fen::NavMesh::Build(surface->input, error);
        ASSERT_NE(m_mesh, nullptr) << error;
    }

    // The world position of a node: the map sits at the origin and no node between is rotated or scaled.
    glm::vec3 WorldOf(const std::string& path) const {
        // Adds the local positions along the path, which equals the world position only while the
        // nodes between have no rotation or scale. A map that turns or scales a group node would
        // need full matrices, as NodeMatrix builds them.
        glm::vec3 sum(0.0f);
        std::string walked;
        for (std::size_t start = 0;;) {
            const std::size_t slash = path.find('/', start);
            // Looks up a growing prefix from the root on each pass: for "A/B/C" that is "A",
            // "A/B", then the whole path, since a length of npos takes everything.
            walked = path.substr(0, slash);
            const json* node = Find(m_map, walked);
            EXPECT_NE(node, nullptr) << walked;
            // The failure above does not end the test, so the sum so far is returned in place of
            // following a null pointer.
            if (node == nullptr) {
                return sum;
            }
            sum += Position(*node);
            if (slash == std::string::npos) {
                return sum;
            }
            start = slash + 1;
        }
    }

    // Gives full paths from the map root, not bare names, so the results can go straight back into
    // WorldOf, Find or Children. Siblings of the same name give equal paths, which all lead to the
    // first of them.
    std::vector<std::string> Children(const std::string& path) const {
        std::vector<std::string> names;
        const json* node = Find(m_map, path);
        EXPECT_NE(node, nullptr) << path;
        if (node != nullptr) {
            for (const json& child : Kids(*node)) {
                names.push_back(path + "/" + child.value("name", ""));
            }
        }
        return names;
    }

    // The limits keep a point from passing on ground that is merely close: with the mesh at height
    // 0.5 right below, a point at 1.0 passes and one at 1.2 does not.
    bool OnMesh(glm::vec3 p) const {
        const auto nearest = m_mesh->NearestPoint(p);
        return nearest && Horizontal(*nearest, p) < 0.3f && std::abs(nearest->y - p.y) < 0.6f;
    }

    // Off the island: the walkable ground nearest the point lies 2.5 or more away across. (The mesh's own search
    // box is no measure here: it takes in every polygon whose bounds reach it, and a shore's polygons reach well out
    // over the water.)
    bool AtSea(glm::vec3 p) const {
        // The search reaches well past the 2.5 limit, so finding nothing also means that no ground
        // is near. Height plays no part in the comparison.
        const auto nearest = m_mesh->NearestPoint(p, glm::vec3(10.0f, 4.0f, 10.0f));
        return !nearest || Horizontal(*nearest, p) >= 2.5f;
    }

    // A partial path ends at the closest place that could be reached, so it counts as no
    // connection. The last corner is compared as well, because a path may end on the mesh near a
    // target that is itself off it.
    bool Connected(glm::vec3 from, glm::vec3 to) const {
        const auto path = m_mesh->FindPath(from, to);
        return path && !path->partial && Horizontal(path->corners.back(), to) < 0.3f;
    }

    // The map's root node. The tests hold pointers into it, so nothing may change it after SetUp.
    json m_map;
    std::shared_ptr<fen::NavMesh> m_mesh;
};

TEST_P(MapTest, NodeTreeHoldsWhatTheMapManagerReads) {
    // Stops the test when the light is absent, since the next line follows the pointer.
    ASSERT_NE(Find(m_map, "LIGHT"), nullptr);
    EXPECT_NE(Component(*Find(m_map, "LIGHT"), "Light"), nullptr);
    for (const char* name : {"Castle", "Building_1", "Building_2"}) {
        const json* building = Find(m_map, std::string("BUILDING/") + name);
        ASSERT_NE(building, nullptr) << name;
        EXPECT_NE(Component(*building, "BoxCollider"), nullptr) << name;
        EXPECT_GE(Children(std::string("BUILDING/") + name + "/MOVE_POS").size(), 3u) << name;
        int fires = 0;
        // Looks at direct children alone: a particle system deeper down, or on the building
        // itself, does not count toward the one fire.
        for (const json& child : Kids(*building)) {
            fires += Component(child, "ParticleSystem") != nullptr ? 1 : 0;
        }
        EXPECT_EQ(fires, 1) << name;
    }
    const std::vector<std::string> tiles = Children("TILE_CLICKED");
    EXPECT_GE(tiles.size(), 12u);
    for (const std::string& tile : tiles) {
        // The path was just listed from this same tree, so the lookup finds a node.
        const json& node = *Find(m_map, tile);
        EXPECT_EQ(node.value("layer", ""), "MapClick") << tile;
        EXPECT_NE(Component(node, "MeshRenderer"), nullptr) << tile;
        EXPECT_NE(Component(node, "BoxCollider"), nullptr) << tile;
    }
    EXPECT_GE(Children("SPAWN_SHIP_POS").size(), 2u);
    // Ten start points, numbered 0 to 9 without a gap. The tile test below uses the same names and
    // needs at least ten tiles to give each its own.
    for (int n = 0; n <= 9; ++n) {
        EXPECT_NE(Find(m_map, "SPAWN_POS/HERO_KIND_" + std::to_string(n)), nullptr) << n;
    }
    EXPECT_GE(Children("SPAWN_ENEMY_POS").size(), 1u);
}

TEST_P(MapTest, TilesStandApartAndEachStartPointHasItsOwnNearestTile) {
    const std::vector<std::string> tiles = Children("TILE_CLICKED");
    std::vector<glm::vec3> at;
    for (const std::string& tile : tiles) {
        at.push_back(WorldOf(tile));
    }
    // Takes each pair once. Height is ignored, so a tile on a plateau must still be 4 away across
    // from one below it. Two tiles of the same name resolve to one position and fail here with
    // distance 0.
    for (std::size_t i = 0; i < at.size(); ++i) {
        for (std::size_t j = i + 1; j < at.size(); ++j) {
            EXPECT_GE(Horizontal(at[i], at[j]), 4.0f) << tiles[i] << " and " << tiles[j];
        }
    }
    std::set<std::size_t> taken;
    for (int n = 0; n <= 9; ++n) {
        // The nearest tile is found by the full distance, height included, unlike the spacing
        // check above.
        const glm::vec3 p = WorldOf("SPAWN_POS/HERO_KIND_" + std::to_string(n));
        std::size_t best = 0;
        for (std::size_t i = 0; i < at.size(); ++i) {
            // Ties go to the later tile, as the map manager breaks them.
            if (glm::distance(at[i], p) <= glm::distance(at[best], p)) {
                // With tiles 2 and 5 equally near, 2 is taken first and then replaced by 5. A
                // strict comparison would keep 2 and could pass or fail a different layout than
                // the game uses.
                best = i;
            }
        }
        // The insert reports false when an earlier start point already took this tile.
        EXPECT_TRUE(taken.insert(best).second) << "HERO_KIND_" << n << " shares " << tiles[best];
    }
}

TEST_P(MapTest, EveryPointIsOnTheMeshAndReachesTheCastle) {
    // One common target is enough: a point on a cut-off piece of the mesh passes OnMesh but has no
    // complete path to here.
    const glm::vec3 castle = WorldOf(Children("BUILDING/Castle/MOVE_POS").front());
    std::vector<std::string> points = Children("TILE_CLICKED");
    for (const char* building : {"Castle", "Building_1", "Building_2"}) {
        for (const std::string& p : Children(std::string("BUILDING/") + building + "/MOVE_POS")) {
            points.push_back(p);
        }
    }
    for (const std::string& p : Children("SPAWN_POS")) {
        points.push_back(p);
    }
    for (const std::string& p : Children("SPAWN_ENEMY_POS")) {
        points.push_back(p);
    }
    // A ship route has one end on each side of the shore: its SPAWN_TILE joins the points that
    // must be walkable, while START and END must lie over water.
    for (const std::string& route : Children("SPAWN_SHIP_POS")) {
        points.push_back(route + "/SPAWN_TILE");
        EXPECT_TRUE(AtSea(WorldOf(route + "/START"))) << route << " starts on land";
        EXPECT_TRUE(AtSea(WorldOf(route + "/END"))) << route << " ends on land";
    }
    for (const std::string& p : points) {
        const glm::vec3 at = WorldOf(p);
        EXPECT_TRUE(OnMesh(at)) << p;
        EXPECT_TRUE(Connected(at, castle)) << p;
    }
    // An enemy released toward the world origin is refused there.
    EXPECT_FALSE(m_mesh->NearestPoint(glm::vec3(0.0f)));
}

TEST_P(MapTest, BuildingsAndTilesLieInTheCameraStartViewAndShipsComeFromOutside) {
    // The camera is orthographic, so a point's place on screen depends just on its offset along
    // the camera's right and up directions. Turning the two unit axes by the camera's rotation
    // gives those directions.
    const glm::quat q = fen::Math::Euler(wg::kCameraEuler);
    const glm::vec3 right = q * glm::vec3(1, 0, 0);
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    const float halfHeight = wg::kCameraOrthoSize;
    // The size is half the view's height, so the view reaches 15 up and down and 15 * 1280 / 720,
    // about 26.7, to each side.
    const float halfWidth = halfHeight * wg::kCameraAspect;
    // Depth along the view direction is not looked at, and a point exactly on the border counts as
    // outside.
    const auto inView = [&](glm::vec3 p) {
        const glm::vec3 d = p - wg::kCameraPosition;
        return std::abs(glm::dot(d, right)) < halfWidth && std::abs(glm::dot(d, up)) < halfHeight;
    };
    for (const std::string& tile : Children("TILE_CLICKED")) {
        EXPECT_TRUE(inView(WorldOf(tile))) << tile;
    }
    for (const char* name : {"Castle", "Building_1", "Building_2"}) {
        const std::string path = std::string("BUILDING/") + name;
        const json& collider = *Component(*Find(m_map, path), "BoxCollider");
        // The collider's centre is relative to its node; adding it unturned relies on the map's
        // nodes having no rotation or scale, as WorldOf does.
        const glm::vec3 centre = WorldOf(path) + V3(collider["center"], {});
        const glm::vec3 half = V3(collider["size"], {}) * 0.5f;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the corner number pick the signs: corner 5, binary 101, is +x, -y,
            // +z. Counting 0 to 7 visits all eight corners.
            const glm::vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
            EXPECT_TRUE(inView(centre + sign * half)) << name << " corner " << corner;
        }
    }
    for (const std::string& route : Children("SPAWN_SHIP_POS")) {
        // This holds for the start of the route alone; where the ship ends is not checked against
        // the view.
        EXPECT_FALSE(inView(WorldOf(route + "/START"))) << route;
    }
}

// Each scene effect sits on what it moves: the wave on a mesh, the spin on a drawn object, the projector animation
// on a projector, the clip sequence on a clip player holding the clips it names, whose effect's collider switches off.
TEST_P(MapTest, SceneEffectsSitOnWhatTheyMove) {
    // Keyed by component type. If several nodes carry one type, the last one visited is kept and
    // the others go unchecked.
    std::map<std::string, const json*> carriers;
    // Walks the whole tree with an explicit stack of pointers into m_map, the root included, so a
    // carrier may sit at any depth.
    std::vector<const json*> stack = {&m_map};
    while (!stack.empty()) {
        const json* node = stack.back();
        stack.pop_back();
        for (const char* type : {"WaveGen", "Rotation", "ProjectorMaterialChanger", "AnimationClipWra"}) {
            if (Component(*node, type) != nullptr) {
                carriers[type] = node;
            }
        }
        for (const json& child : Kids(*node)) {
            stack.push_back(&child);
        }
    }
    // Four entries mean that each type was found. It has to stop the test, because indexing the
    // map with an absent type would add a null pointer that the lines below follow.
    ASSERT_EQ(carriers.size(), 4u);
    EXPECT_NE(Component(*carriers["WaveGen"], "MeshRenderer"), nullptr);
    EXPECT_NE(Component(*carriers["Rotation"], "MeshRenderer"), nullptr);
    EXPECT_NE(Component(*carriers["ProjectorMaterialChanger"], "Projector"), nullptr);
    const json* player = Component(*carriers["AnimationClipWra"], "ClipPlayer");
    ASSERT_NE(player, nullptr);
    std::set<std::string> clips;
    for (const json& path : (*player)["clips"]) {
        const std::string clip = path.get<std::string>();
        EXPECT_TRUE(std::filesystem::exists(Assets() / (clip + ".anim"))) << clip;
        // Keeps the name after the last '/', the form the sequence's entries use. Without a '/',
        // rfind gives npos, adding 1 wraps it to 0, and the whole name stays.
        clips.insert(clip.substr(clip.rfind('/') + 1));
    }
    bool turnsOff = false;
    for (const json& entry : (*Component(*carriers["AnimationClipWra"], "AnimationClipWra"))["AnimList"]) {
        // An entry that names a clip the player does not hold, or names none, fails here.
        EXPECT_TRUE(clips.count(entry.value("Animator", ""))) << entry.dump();
        if (const std::string effect = entry.value("Effect", ""); !effect.empty()) {
            const json puff = ReadJson(effect + ".json");
            turnsOff = Component(puff, "ColliderTurnOff") != nullptr && Component(puff, "BoxCollider") != nullptr;
        }
    }
    EXPECT_TRUE(turnsOff) << "no effect of the sequence switches its collider off";
}

// The ground is one white lit material over vertex colours: without them the island, its rim, a plateau and the
// sea would all draw in one colour.
TEST_P(MapTest, GroundMeshKeepsTheColoursOfItsPieces) {
    std::string error;
    const auto mesh = fen::ReadGlb(ReadText(Assets() / ("Map/Mesh/" + GetParam() + "_Ground.glb")), error);
    ASSERT_TRUE(mesh) << error;
    // Colours are per vertex, so the counts must match; a mesh without colours stops here.
    ASSERT_EQ(mesh->colors.size(), mesh->positions.size());
    // Colours are compared exactly and without alpha, so two vertices count as one colour only
    // when red, green and blue are all equal.
    std::set<std::vector<float>> colours;
    for (const glm::vec4& c : mesh->colors) {
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_GE(colours.size(), 3u) << "grass, sand and sea";
    EXPECT_FALSE(colours.count({1.0f, 1.0f, 1.0f})) << "a part of the ground has no colour of its own";
}

// Runs all the MapTest cases once for each name. The list is kept by hand: a map added to the
// table is picked up by the build list test below, but gets these checks only when its name is
// added here.
INSTANTIATE_TEST_SUITE_P(ShippedMaps, MapTest, ::testing::Values("Map_FenHarbor", "Map_GullCliffs", "Map_MistIsle"));

TEST(WorldContent, EveryMapIsInTheBuildListAndOneHasAPlateauWithTiles) {
    const json build = ReadJson("Scenes/BuildSettings.json");
    const std::vector<std::string> scenes = build["scenes"];
    ASSERT_GE(scenes.size(), 3u);
    // The search for each map starts at SceneEmpty, so a map scene listed before it fails as if it
    // were not listed at all.
    const auto empty = std::find(scenes.begin(), scenes.end(), "SceneEmpty");
    ASSERT_NE(empty, scenes.end());
    bool plateau = false;
    for (const wg::Row& row : Table("table_map.txt")) {
        const std::string name = row.at("strPrefabPath");
        EXPECT_NE(std::find(empty, scenes.end(), name), scenes.end()) << name;
        const json map = ReadJson("Map/" + name + ".json");
        // Start values beyond any real height, so the first tile replaces both.
        float low = 1e9f, high = -1e9f;
        const json* tiles = Find(map, "TILE_CLICKED");
        ASSERT_NE(tiles, nullptr);
        for (const json& tile : (*tiles)["children"]) {
            low = std::min(low, Position(tile).y);
            high = std::max(high, Position(tile).y);
        }
        // Heights are relative to the tiles' shared parent, whose own height cancels out in the
        // difference. One map with tiles at least 0.5 apart in height is enough.
        plateau = plateau || high - low >= 0.5f;
    }
    EXPECT_TRUE(plateau);
}

// Measures the bytes the generator returns from the shipped tables, not the committed files. The
// limit is 200 * 1024 = 204800 bytes, and a file of exactly that size passes.
TEST(WorldContent, FreshBuildKeepsEveryFileUnder200KB) {
    wg::Tables tables;
    std::string error;
    ASSERT_TRUE(wg::LoadTables(Assets() / "GameData", tables, error)) << error;
    const auto files = wg::Generate(tables, error);
    ASSERT_TRUE(files) << error;
    for (const wg::OutFile& file : *files) {
        EXPECT_LE(file.bytes.size(), wg::kMaxFileBytes) << file.path;
    }
}

TEST(WorldContent, ATemplatePathUsedWithTwoSortsStopsTheGenerator) {
    wg::Tables tables;
    std::string error;
    ASSERT_TRUE(wg::LoadTables(Assets() / "GameData", tables, error)) << error;
    // Militia's template path under the footman's row, which is also INFANTRY: still fine.
    wg::Tables same = tables;
    // The tab matters: it is the border between two neighbouring cells, the template path and its
    // sort, so one replacement changes both and leaves the rest of the row alone.
    const std::string footman = "Sol_004_Footman\tINFANTRY";
    // Stops if the shipped row was renamed; replacing at a position that was not found would
    // throw. The second replacement below works on a fresh copy of the same text, so this check
    // covers it too.
    ASSERT_NE(same.soldier.find(footman), std::string::npos);
    same.soldier.replace(same.soldier.find(footman), footman.size(), "Sol_003_Militia\tINFANTRY");
    EXPECT_TRUE(wg::Generate(same, error)) << error;
    // The same path as a spearman: refused, and named.
    wg::Tables clash = tables;
    clash.soldier.replace(clash.soldier.find(footman), footman.size(), "Sol_003_Militia\tSPEAR");
    // Emptied so that the text checks below can match only what the refused call writes.
    error.clear();
    EXPECT_FALSE(wg::Generate(clash, error));
    EXPECT_NE(error.find("Sol_003_Militia"), std::string::npos) << error;
    EXPECT_NE(error.find("two sorts"), std::string::npos) << error;
}

// The world transform of a node at path below a template root, with some bones' rotations replaced.
glm::mat4 NodeMatrix(const json& root, const std::string& path, const std::map<std::string, glm::vec3>& pose) {
    // Starts from identity and at the root's children, so the result is in the template root's
    // space and the root's own transform has no part in it.
    glm::mat4 m(1.0f);
    std::string walked;
    const json* at = &root;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        walked = path.substr(0, slash);
        at = Find(root, walked);
        if (at == nullptr) {
            ADD_FAILURE() << walked;
            return m;
        }
        const json transform = at->value("transform", json::object());
        // Poses are keyed by the full path from the root, the same form as a clip curve's path. A
        // posed bone's rotation replaces its stored one and is not added to it; position and scale
        // always come from the template.
        const auto posed = pose.find(walked);
        const glm::vec3 euler =
            posed != pose.end() ? posed->second : V3(transform.value("rotation", json()), glm::vec3(0.0f));
        // Each node's scale applies first, then its rotation, then its offset, and the parents'
        // matrix stands on the left so that turning a bone carries everything below it along.
        m = m * glm::translate(glm::mat4(1.0f), Position(*at)) * glm::mat4_cast(fen::Math::Euler(euler)) *
            glm::scale(glm::mat4(1.0f), V3(transform.value("scale", json()), glm::vec3(1.0f)));
        if (slash == std::string::npos) {
            return m;
        }
        start = slash + 1;
    }
}

// One family of templates. The folder ends in '/' because names are appended to it directly, and
// the enemy flag picks which sort enumeration and which table of hit windows apply.
struct CharacterCase {
    std::string folder;
    std::string table;
    bool enemy;
};

TEST(CharacterContent, EveryTemplateHasItsComponentsBonesWeaponsAndAnAttackThatReaches) {
    // Runs the registration once, through the comma expression, before the first clip is read.
    static const bool registered = (fen::ClipProperties::RegisterCore(), true);
    (void)registered;
    // Sorts whose attack is not measured by the weapon's reach. Their clips still have to meet the
    // hit window check.
    const std::set<std::string> arrows = {"ARCHER",    "CROSSBOW",      "HERO_GAICHYEO", "HERO_KEULLEMO",
                                          "HERO_YOMI", "HERO_GOLLUMAN", "CATAPULTA"};
    // Narrowest hit window of each sort, in parts of the clip.
    const std::map<std::string, float> windows = {
        {"ARCHER", 0.155f},
        {"CROSSBOW", 0.075f},
        {"INFANTRY", 0.15f},
        {"SHIELD_INFANTRY", 0.15f},
        {"POLEARM", 0.075f},
        {"SPEAR", 0.15f},
        {"STAFF", 0.15f},
        {"TWOHANDED", 0.15f},
        {"CAVALRY", 0.22f},
        {"CAVALRY_SPEAR", 0.36f},
        {"HERO_NAILLIA", 0.27f},
        {"HERO_GUIDON", 0.27f},
        {"HERO_LYUI", 0.35f},
        {"HERO_lAITO", 0.07f},
        {"HERO_HIRO", 0.30f},
        {"HERO_GYEONSEUBDAEJANG", 0.15f},
        {"HERO_SUBIDAEJANG", 0.11f},
        {"HERO_GONGGYEOGDAEJANG", 0.60f},
        {"HERO_GAICHYEO", 0.13f},
        {"HERO_KEULLEMO", 0.10f},
        {"HERO_YOMI", 0.11f},
        {"HERO_PENTAD", 0.40f},
        {"HERO_GOLLUMAN", 0.14f},
    };
    // Enemies have their own windows even where the sort's name is the same: ARCHER is 0.125 here
    // and 0.155 above.
    const std::map<std::string, float> enemyWindows = {
        {"ARCHER", 0.125f}, {"INFANTRY", 0.10f}, {"SPEAR", 0.14f}, {"CAVALRY", 0.16f}, {"CATAPULTA", 0.085f}};
    const CharacterCase cases[] = {{"Character/Hero/", "table_hero.txt", false},
                                   {"Character/Soldier/", "table_soldier.txt", false},
                                   {"Character_Enemy/Soldier/", "table_soldierenemy.txt", true}};
    // Distinct template paths per table, in the order of the cases above. Adding or removing a
    // template in a table means changing its number here.
    const std::size_t expected[] = {14, 45, 26};
    for (std::size_t c = 0; c < 3; ++c) {
        const CharacterCase& cs = cases[c];
        // Rows that share a template path fall together into one entry, so each template is
        // checked once.
        std::map<std::string, std::string> sorts;
        std::map<std::string, float> reach;
        for (const wg::Row& row : Table(cs.table)) {
            sorts[row.at("strPrefabPath")] = row.at("sortType");
            // Keeps the largest range among the rows of a sort; a new entry starts at 0. The map
            // is made anew for each table, so an enemy's range does not raise what a hero or
            // soldier of the same sort must reach.
            reach[row.at("sortType")] = std::max(reach[row.at("sortType")], std::stof(row.at("fAttackRange")));
        }
        EXPECT_EQ(sorts.size(), expected[c]) << cs.table;
        for (const auto& [name, sort] : sorts) {
            SCOPED_TRACE(cs.folder + name);
            const json root = ReadJson(cs.folder + name + ".json");
            const json* animator = Component(root, "Animator");
            ASSERT_NE(animator, nullptr);
            EXPECT_NE(Component(root, "BoxCollider"), nullptr);
            EXPECT_NE(Component(root, "NavMeshAgent"), nullptr);
            EXPECT_NE(Find(root, std::string(paths::kPelvis)), nullptr);
            const bool mounted = cs.enemy ? paths::IsMounted(*EnumFromName<ENEMY_SORT>(sort))
                                          : paths::IsMounted(*EnumFromName<DEFENDER_SORT>(sort));
            // Compares both ways: a mounted sort needs the bone, and a sort on foot must not have
            // it.
            EXPECT_EQ(Find(root, std::string(paths::kCavalryHip)) != nullptr, mounted);
            const std::string holder(cs.enemy ? paths::WeaponHolder(*EnumFromName<ENEMY_SORT>(sort))
                                              : paths::WeaponHolder(*EnumFromName<DEFENDER_SORT>(sort)));
            // STAFF is the one sort allowed to have no weapon holder. Its templates end here, so
            // their controller and attack clip are not looked at.
            if (holder.empty()) {
                EXPECT_EQ(sort, "STAFF");
                continue;
            }
            const json* bone = Find(root, holder);
            ASSERT_NE(bone, nullptr) << holder;
            std::vector<const json*> active;
            for (const json& child : Kids(*bone)) {
                // A child without the key counts as active. Exactly one must be, since that child
                // is the weapon measured below.
                if (child.value("active", true)) {
                    active.push_back(&child);
                }
            }
            ASSERT_EQ(active.size(), 1u);

            const json controller = ReadJson(animator->value("controller", "") + ".controller");
            std::string attackPath;
            for (const json& state : controller["states"]) {
                if (state.value("name", "") == "Attack") {
                    attackPath = state.value("clip", "");
                }
            }
            std::string error;
            const auto clip = fen::ReadAnimationClip(ReadText(Assets() / (attackPath + ".anim")), "Attack", error);
            ASSERT_TRUE(clip) << attackPath << ": " << error;
            // One and a half steps at 30 per second, 0.05 s, must be shorter than the sort's
            // window. For an ARCHER at 0.155 the clip must last longer than 0.05 / 0.155, about
            // 0.323 s. A sort without an entry throws here, so a new sort needs its window added
            // above.
            EXPECT_LT((1.0f / 30.0f) * 1.5f / clip->Length(), (cs.enemy ? enemyWindows : windows).at(sort))
                << attackPath;
            if (arrows.count(sort) != 0) {
                continue;
            }
            // From 15 % to 80 % the weapon's box reaches the near face of a foe at the sort's largest range.
            const json& box = *Component(*active[0], "BoxCollider");
            const std::string weaponPath = holder + "/" + active[0]->value("name", "");
            for (int step = 0; step <= 13; ++step) {
                // Step 0 is 15 % of the clip and step 13 is 0.15 + 0.65 = 80 %, in steps of 5 %.
                const double t = clip->Length() * (0.15 + 0.05 * step);
                std::map<std::string, glm::vec3> pose;
                for (const fen::ClipCurve& curve : clip->Curves()) {
                    const std::vector<float> v = curve.Evaluate(t);
                    // Takes the first three values of a curve as the bone's Euler rotation,
                    // whatever the curve drives, so the attack clips measured here are expected to
                    // hold rotation curves.
                    pose[curve.path] = {v[0], v[1], v[2]};
                }
                const glm::mat4 m = NodeMatrix(root, weaponPath, pose);
                float reachZ = -1e9f;
                float lowY = 1e9f;
                const glm::vec3 centre = V3(box["center"], {});
                const glm::vec3 h = V3(box["size"], {}) * 0.5f;
                for (int corner = 0; corner < 8; ++corner) {
                    const glm::vec3 s((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
                    // Corners go through the full matrix one by one, because a turned box's
                    // farthest and lowest points can be any of them.
                    const glm::vec3 p = glm::vec3(m * glm::vec4(centre + s * h, 1.0f));
                    reachZ = std::max(reachZ, p.z);
                    lowY = std::min(lowY, p.y);
                }
                // Forward is +z in the template's space. With a range of 1.5 the farthest corner
                // must be at z 1.15 or beyond, at each of the 14 sampled times.
                EXPECT_GE(reachZ, reach[sort] - 0.35f) << "at " << t << " s";
                EXPECT_LE(lowY, 1.8f) << "at " << t << " s: above a foe on foot";
            }
        }
    }
}

TEST(CharacterContent, ProjectilesCarryATriggerBoxAndABody) {
    // Starts with the one projectile that is not named in the enemy table. The set drops repeats,
    // so the count of 3 below means exactly two different enemy projectiles.
    std::set<std::string> paths = {"Character/Arrow/Normal"};
    for (const wg::Row& row : Table("table_soldierenemy.txt")) {
        // An empty cell means that the row has no projectile of its own.
        if (!row.at("strArrowPrefabPath").empty()) {
            paths.insert("Character_Enemy/Arrow/" + row.at("strArrowPrefabPath"));
        }
    }
    EXPECT_EQ(paths.size(), 3u);
    for (const std::string& path : paths) {
        const json root = ReadJson(path + ".json");
        const json* box = Component(root, "BoxCollider");
        ASSERT_NE(box, nullptr) << path;
        // An absent flag counts as false, so the box must state that it is a trigger.
        EXPECT_TRUE(box->value("isTrigger", false)) << path;
        EXPECT_NE(Component(root, "Rigidbody"), nullptr) << path;
    }
    for (const wg::Row& row : Table("table_stagespawn.txt")) {
        // The table's ship path already starts below the assets root, so no folder is put before
        // it, unlike the projectile names.
        const json ship = ReadJson(row.at("strShipPrefabPath") + ".json");
        EXPECT_NE(Component(ship, "MeshRenderer"), nullptr) << row.at("strShipPrefabPath");
    }
}

}  // namespace
