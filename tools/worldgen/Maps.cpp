// The maps: a template per Table_Map row with the node tree the map manager reads, its navigation scene, the tile,
// line and ship materials and the ships. Each map is laid out in a frame that follows the game camera's start view:
// u runs to the right of the screen and v up it (away from the camera), both on the ground, about the point the
// camera looks at, so whatever lies within |u| < 26 and |v| < 22 is in view. The battle HUD takes the left edge (the
// hero column, u < -19), the top left and top right corners and the bottom centre (the advert banner, |u| < 12 below
// v = -19), so the battle keeps to the rest: the sea and the ships' last stretch at the top, the landings and tiles
// in the middle, the buildings below them with their approach points beside and in front, where no roof hides
// them. The king starts by a tile near the centre, so the view the camera glides to for him is nearly this one, and
// the ships land on the beach before him, within his sight: a troop that lands meets him whichever building it
// marches on.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Output.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSurface.h"

namespace fen::worldgen {

namespace {

using meshgen::Box;
using meshgen::Cylinder;

constexpr glm::vec2 kViewCentre{-26.7f, -82.6f};
// The screen's right and up directions on the ground for the camera's yaw of -145 degrees.
const glm::vec2 kRight{std::cos(glm::radians(-145.0f)), -std::sin(glm::radians(-145.0f))};
const glm::vec2 kUp{std::sin(glm::radians(-145.0f)), std::cos(glm::radians(-145.0f))};

constexpr float kShoreV = 9.5f;
// A ship ends its route off the shore, further than the navigation's search box reaches, and lands its troop on the
// beach; from its end back 8 units the route stays below the HUD's top row.
constexpr float kEndV = kShoreV + 3.5f;
constexpr float kLandV = kShoreV - 3.5f;

struct Plateau {
    float u0, u1, v0, v1;  // the raised rectangle
    float height;
    float rampU0, rampU1, rampBottomV;  // the ramp leaves the v0 side down to rampBottomV
};

struct Site {
    float u, v;
};

// A ship route: where it ends off the shore, and its last stretch coming in aslant from the upper left (slant < 0)
// or right, so that it keeps below the stage label and clear of the HUD's corners.
struct RouteDesc {
    float u;
    float slant;  // u travelled back toward the start per unit of v
};

struct BuildingDesc {
    std::string name;
    Site at;
    glm::vec3 size;
    std::string mesh;
};

struct MapDesc {
    std::string name;
    std::vector<glm::vec2> island;  // convex, in (u, v)
    std::optional<Plateau> plateau;
    std::vector<BuildingDesc> buildings;  // Castle, Building_1, Building_2
    std::vector<Site> rocks;
    std::vector<Site> tiles;
    std::vector<int> heroTiles;  // the tile each HERO_KIND_n stands by
    std::vector<RouteDesc> routes;
    std::vector<Site> enemySpawns;
    glm::vec4 grass;
    Site windmill;  // its sails turn
    Site flag;      // on the beach: raised, then it flies
};

glm::vec3 World(float u, float v, float y = 0.0f) {
    const glm::vec2 p = kViewCentre + u * kRight + v * kUp;
    return {p.x, y, p.y};
}

float Height(const MapDesc& map, float u, float v) {
    if (!map.plateau) {
        return 0.0f;
    }
    const Plateau& p = *map.plateau;
    if (u >= p.u0 && u <= p.u1 && v >= p.v0 && v <= p.v1) {
        return p.height;
    }
    if (u >= p.rampU0 && u <= p.rampU1 && v < p.v0 && v >= p.rampBottomV) {
        return p.height * (v - p.rampBottomV) / (p.v0 - p.rampBottomV);
    }
    return 0.0f;
}

glm::vec3 Ground(const MapDesc& map, Site site, float lift = 0.0f) {
    return World(site.u, site.v, Height(map, site.u, site.v) + lift);
}

std::vector<glm::vec2> Octagon(float u0, float u1, float v0, float v1, float cut) {
    return {{u0 + cut, v0}, {u1 - cut, v0}, {u1, v0 + cut}, {u1, v1 - cut},
            {u1 - cut, v1}, {u0 + cut, v1}, {u0, v1 - cut}, {u0, v0 + cut}};
}

std::vector<MapDesc> Maps() {
    std::vector<MapDesc> maps;
    // A harbour town on flat ground: the castle in the middle, a house and a tower to either side.
    maps.push_back({"Map_FenHarbor",
                    Octagon(-34, 34, -30, kShoreV, 7),
                    std::nullopt,
                    {{"Castle", {0, -12.5f}, {7, 5, 7}, "Map/Mesh/Castle"},
                     {"Building_1", {-13.5f, -8}, {4.5f, 3.5f, 4.5f}, "Map/Mesh/House"},
                     {"Building_2", {13.5f, -8}, {4.5f, 3.5f, 4.5f}, "Map/Mesh/Tower"}},
                    {{-21, 3}, {-22, -13}},
                    {{-16, 0.5f},
                     {-11, 0.5f},
                     {-5.5f, 0.5f},
                     {0, 0.5f},
                     {5.5f, 0.5f},
                     {11, 0.5f},
                     {16, 0.5f},
                     {-13.5f, 5.5f},
                     {-8.5f, 5.5f},
                     {-3, 5.5f},
                     {3, 5.5f},
                     {8.5f, 5.5f},
                     {13.5f, 5.5f},
                     {-7.5f, -5},
                     {7.5f, -5},
                     {-7.5f, -10},
                     {7.5f, -10}},
                    {10, 3, 2, 4, 9, 1, 5, 13, 14, 8},
                    {{-6, -1.33f}, {0, 1.33f}, {6, 1.33f}},
                    {{-4, 8}, {5, 8}},
                    {0.36f, 0.58f, 0.27f, 1},
                    {21.5f, -14.5f},
                    {14, 8}});
    // Cliffs: a plateau on the left reached by one ramp, tiles on top of it.
    maps.push_back({"Map_GullCliffs",
                    Octagon(-36, 36, -30, kShoreV, 6),
                    Plateau{-20, -7.5f, -4, 7.5f, 1.6f, -19, -16, -8.5f},
                    {{"Castle", {4, -12.5f}, {7, 5, 7}, "Map/Mesh/Castle"},
                     {"Building_1", {17.5f, -7}, {4.5f, 3.5f, 4.5f}, "Map/Mesh/House"},
                     {"Building_2", {-13, -12.5f}, {4.5f, 3.5f, 4.5f}, "Map/Mesh/Tower"}},
                    {{22, 6}, {-23, -9}},
                    {{-16.5f, 4},
                     {-11, 4},
                     {-16.5f, -0.5f},
                     {-11, -0.5f},
                     {-4, 5},
                     {1, 5},
                     {6, 5},
                     {11, 5},
                     {16, 5},
                     {-4, 0},
                     {0.5f, 0},
                     {6, 0},
                     {11.5f, 0},
                     {21.5f, -1},
                     {-4, -6},
                     {11, -5}},
                    {9, 10, 11, 4, 5, 0, 1, 14, 15, 12},
                    {{-5, -1.33f}, {1, 1.33f}, {7, 1.33f}},
                    {{-2, 8}, {12, 8}, {3, 7.5f}},
                    {0.42f, 0.55f, 0.3f, 1},
                    {22, -13.5f},
                    {13, 8}});
    // A misty island: narrower, the buildings in a row.
    maps.push_back({"Map_MistIsle",
                    Octagon(-30, 30, -28, kShoreV, 9),
                    std::nullopt,
                    {{"Castle", {-1, -12.5f}, {7, 5, 7}, "Map/Mesh/Castle"},
                     {"Building_1", {-13, -10.5f}, {4.5f, 3.5f, 4.5f}, "Map/Mesh/Tower"},
                     {"Building_2", {12.5f, -10.5f}, {4.5f, 3.5f, 4.5f}, "Map/Mesh/House"}},
                    {{-21, 6}, {20, -4}},
                    {{-12, 5},
                     {-7, 5},
                     {-2, 5},
                     {3, 5},
                     {8, 5},
                     {13, 5},
                     {-15, 0},
                     {-10, 0},
                     {-5, 0},
                     {0, 0},
                     {5, 0},
                     {10, 0},
                     {15, 0},
                     {-7, -6},
                     {5.5f, -6}},
                    {8, 9, 10, 7, 11, 2, 3, 13, 14, 12},
                    {{-6, -1.33f}, {0, -1.33f}, {6, 1.33f}},
                    {{-8, 8}, {4, 8}},
                    {0.33f, 0.5f, 0.4f, 1},
                    {21, -15},
                    {-13, 8}});
    return maps;
}

Json Node(const std::string& name) {
    Json node;
    node["name"] = name;
    return node;
}

Json At(const std::string& name, glm::vec3 position) {
    Json node = Node(name);
    node["transform"] = {{"position", Vec(position)}};
    return node;
}

Json Renderer(const std::string& mesh, const std::vector<std::string>& materials) {
    return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"materials", materials}};
}

Json BoxColliderOf(glm::vec3 center, glm::vec3 size, bool trigger) {
    return {{"type", "BoxCollider"}, {"center", Vec(center)}, {"size", Vec(size)}, {"isTrigger", trigger}};
}

Json Fire() {
    Json fire = Node("Fire");
    fire["transform"] = {{"rotation", Vec({-90, 0, 0})}};
    fire["components"] = Json::array({{{"type", "ParticleSystem"},
                                       {"materials", {"Material/Effect/SkillFire"}},
                                       {"playOnAwake", true},
                                       {"duration", 1},
                                       {"looping", true},
                                       {"lifetime", 0.9},
                                       {"speed", 2.2},
                                       {"size", {0.9, 0.2}},
                                       {"color", {Color({1, 0.75f, 0.3f, 1}), Color({0.8f, 0.2f, 0.05f, 0})}},
                                       {"rate", 24},
                                       {"shape", "cone"},
                                       {"radius", 1.2},
                                       {"angle", 10},
                                       {"seed", 7}}});
    return fire;
}

// The building's footprint in the world is axis-aligned so that its obstacle box is too.
Json Building(const MapDesc& map, const BuildingDesc& desc, std::vector<NavBox>& obstacles) {
    const glm::vec3 base = Ground(map, desc.at);
    Json node = At(desc.name, base);
    node["components"] = Json::array({Renderer(desc.mesh, {"Map/Material/Stone", "Map/Material/Roof"}),
                                      BoxColliderOf({0, desc.size.y / 2, 0}, desc.size, false)});
    obstacles.push_back({base + glm::vec3(0, desc.size.y / 2, 0), desc.size});
    // The approach points stand left, right and in front of the building as the camera sees it, clear of the
    // rectangle its walls and roof cover on screen, so no roof hides the blows struck there.
    Json points = Node("MOVE_POS");
    const float screenHalf = desc.size.x / 2 * (std::abs(kRight.x) + std::abs(kRight.y));
    const glm::vec2 offsets[] = {-(screenHalf + 1.6f) * kRight, (screenHalf + 1.6f) * kRight,
                                 -(screenHalf + 1.0f) * kUp};
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 d = offsets[i];
        points["children"].push_back(At("Pos_" + std::to_string(i + 1), {d.x, 0, d.y}));
    }
    Json fire = Fire();
    fire["transform"]["position"] = Vec({0, desc.size.y, 0});
    node["children"] = Json::array({points, fire});
    return node;
}

Json Tiles(const MapDesc& map) {
    Json root = Node("TILE_CLICKED");
    int index = 0;
    for (const Site& tile : map.tiles) {
        char name[16];
        std::snprintf(name, sizeof name, "Tile_%02d", ++index);
        Json node = At(name, Ground(map, tile, 0.03f));
        node["layer"] = "MapClick";
        node["components"] = Json::array({Renderer("Map/Mesh/Tile", {"Material/Tile/TileMaterial_Base"}),
                                          BoxColliderOf({0, 0.05f, 0}, {2.8f, 0.1f, 2.8f}, false)});
        root["children"].push_back(node);
    }
    return root;
}

Json Routes(const MapDesc& map) {
    Json root = Node("SPAWN_SHIP_POS");
    int index = 0;
    for (const RouteDesc& r : map.routes) {
        Json route = Node("Route_" + std::to_string(++index));
        // Far enough out that a ship sails in from well beyond the view.
        const glm::vec2 start = glm::vec2(r.u, kEndV) + 40.0f * glm::normalize(glm::vec2(r.slant, 1.0f));
        route["children"] = Json::array({At("START", World(start.x, start.y)), At("END", World(r.u, kEndV)),
                                         At("SPAWN_TILE", Ground(map, {r.u, kLandV}))});
        root["children"].push_back(route);
    }
    return root;
}

// The walkable triangles: the island as a fan, the plateau and its ramp on top; the buildings and rocks as boxes.
NavSurfaceInput Surface(const MapDesc& map, const std::vector<NavBox>& obstacles) {
    NavSurfaceInput input;
    glm::vec2 centre(0.0f);
    for (glm::vec2 p : map.island) {
        centre += p / static_cast<float>(map.island.size());
    }
    input.vertices.push_back(World(centre.x, centre.y));
    for (glm::vec2 p : map.island) {
        input.vertices.push_back(World(p.x, p.y));
    }
    const int n = static_cast<int>(map.island.size());
    for (int i = 0; i < n; ++i) {
        input.triangles.insert(input.triangles.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    if (map.plateau) {
        const Plateau& p = *map.plateau;
        const int top = static_cast<int>(input.vertices.size());
        for (glm::vec2 c :
             {glm::vec2(p.u0, p.v0), glm::vec2(p.u1, p.v0), glm::vec2(p.u1, p.v1), glm::vec2(p.u0, p.v1)}) {
            input.vertices.push_back(World(c.x, c.y, p.height));
        }
        input.triangles.insert(input.triangles.end(), {top, top + 1, top + 2, top, top + 2, top + 3});
        const int ramp = static_cast<int>(input.vertices.size());
        input.vertices.push_back(World(p.rampU0, p.v0, p.height));
        input.vertices.push_back(World(p.rampU1, p.v0, p.height));
        input.vertices.push_back(World(p.rampU1, p.rampBottomV, 0.0f));
        input.vertices.push_back(World(p.rampU0, p.rampBottomV, 0.0f));
        input.triangles.insert(input.triangles.end(), {ramp, ramp + 1, ramp + 2, ramp, ramp + 2, ramp + 3});
    }
    input.obstacles = obstacles;
    input.settings.cellSize = 0.4f;
    input.settings.cellHeight = 0.1f;
    return input;
}

Json SurfaceFields(const NavSurfaceInput& input) {
    Json vertices = Json::array();
    for (glm::vec3 v : input.vertices) {
        vertices.push_back(Round(v.x));
        vertices.push_back(Round(v.y));
        vertices.push_back(Round(v.z));
    }
    Json obstacles = Json::array();
    for (const NavBox& box : input.obstacles) {
        obstacles.push_back({{"center", Vec(box.center)}, {"size", Vec(box.size)}});
    }
    const NavBuildSettings& s = input.settings;
    return {{"type", "NavMeshSurface"},
            {"vertices", vertices},
            {"triangles", input.triangles},
            {"obstacles", obstacles},
            {"settings",
             {{"cellSize", Round(s.cellSize)},
              {"cellHeight", Round(s.cellHeight)},
              {"agentHeight", Round(s.agentHeight)},
              {"agentRadius", Round(s.agentRadius)},
              {"agentMaxClimb", Round(s.agentMaxClimb)},
              {"agentMaxSlope", Round(s.agentMaxSlope)}}}};
}

// Bakes the surface as a start reads it back from its fields (the numbers rounded as written), so a start takes
// the mesh from the file instead of building it; false, failed, when it does not build.
bool BakeSurface(Json& fields, const std::string& dataPath, Output& out) {
    std::string error;
    std::optional<WalkableSurface> read = ReadWalkableSurfaceText(fields.dump(), error);
    std::optional<std::vector<unsigned char>> baked = read ? NavMesh::Bake(read->input, error) : std::nullopt;
    if (!baked) {
        out.Fail("the navigation surface of " + dataPath + " does not build: " + error);
        return false;
    }
    fields["baked"] = {{"data", dataPath},
                       {"input", DigestText(NavMesh::Digest(read->input))},
                       {"bytes", DigestText(NavMesh::Digest(*baked))}};
    out.Add(dataPath + ".navmesh", std::vector<std::uint8_t>(baked->begin(), baked->end()));
    return true;
}

// What the player sees of the ground: the island, the plateau with its cliff walls and ramp, the sea around.
meshgen::ModelMesh GroundMesh(const MapDesc& map, const NavSurfaceInput& surface) {
    MeshBuilder ground;
    // The island's fan comes first in the surface, the plateau and its ramp after it.
    const std::size_t islandIndices = map.island.size() * 3;
    meshgen::Shape land;
    meshgen::Shape upland;
    for (glm::vec3 v : surface.vertices) {
        land.vertices.push_back({v, {0, 1, 0}, {v.x / 8.0f, v.z / 8.0f}, glm::vec4(1.0f)});
    }
    upland.vertices = land.vertices;
    for (std::size_t i = 0; i < surface.triangles.size(); ++i) {
        (i < islandIndices ? land : upland).indices.push_back(static_cast<std::uint32_t>(surface.triangles[i]));
    }
    const glm::vec4 sand{0.86f, 0.78f, 0.55f, 1};
    ground.Add(land, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f), map.grass);
    // Seen from above a raised top is lit like the ground around it: a drier grass tells it apart.
    if (!upland.indices.empty()) {
        ground.Add(upland, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f), glm::mix(map.grass, sand, 0.35f));
    }
    // A sandy rim below the grass, and the cliff face of the plateau.
    meshgen::Shape rim;
    const int n = static_cast<int>(map.island.size());
    for (int i = 0; i < n; ++i) {
        const glm::vec2 a = map.island[static_cast<std::size_t>(i)];
        const glm::vec2 b = map.island[static_cast<std::size_t>((i + 1) % n)];
        const glm::vec2 out = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x)) * 2.5f;
        const auto base = static_cast<std::uint32_t>(rim.vertices.size());
        for (glm::vec3 p : {World(a.x, a.y, -0.01f), World(b.x, b.y, -0.01f), World(b.x + out.x, b.y + out.y, -0.6f),
                            World(a.x + out.x, a.y + out.y, -0.6f)}) {
            rim.vertices.push_back({p, {0, 1, 0}, {0, 0}, glm::vec4(1.0f)});
        }
        rim.indices.insert(rim.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    ground.Add(rim, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f), sand);
    if (map.plateau) {
        const Plateau& p = *map.plateau;
        const glm::vec4 rock{0.55f, 0.5f, 0.45f, 1};
        const glm::vec2 mid((p.u0 + p.u1) / 2, (p.v0 + p.v1) / 2);
        const glm::vec3 c = World(mid.x, mid.y, p.height / 2 - 0.05f);
        ground.Add(Box({p.u1 - p.u0 - 0.1f, p.height, p.v1 - p.v0 - 0.1f}), c, {0, -145, 0}, glm::vec3(1.0f), rock);
    }
    ground.Add(meshgen::Plane(400, 400, 1, 1), World(0, 0, -0.9f), glm::vec3(0.0f), glm::vec3(1.0f),
               {0.18f, 0.42f, 0.62f, 1});
    return ground.mesh;
}

// The sea near the shore as a sheet of its own, fine enough for its wave to show; the ground's flat sea lies below
// it out to the horizon.
meshgen::ModelMesh SeaMesh() {
    constexpr float kStep = 1.5f;
    constexpr int kColumns = 54;
    constexpr int kRows = 26;
    meshgen::Shape sheet;
    for (int r = 0; r <= kRows; ++r) {
        for (int c = 0; c <= kColumns; ++c) {
            const glm::vec3 p = World(-40.0f + kStep * c, kShoreV - 2.0f + kStep * r, 0.0f);
            sheet.vertices.push_back({p, {0, 1, 0}, {c / 4.0f, r / 4.0f}, glm::vec4(1.0f)});
        }
    }
    const auto at = [](int r, int c) { return static_cast<std::uint32_t>(r * (kColumns + 1) + c); };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Front faces clockwise seen from above, as the ground's.
            sheet.indices.insert(sheet.indices.end(),
                                 {at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    }
    MeshBuilder sea;
    sea.Add(sheet, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f), {0.2f, 0.45f, 0.66f, 1});
    return sea.mesh;
}

// The scene's small motions: the sea's wave, a windmill's sails, a ring that swells and fades under the castle when
// the map comes up, and a flag raised on the beach with a puff (whose collider goes once it has gone up) before it
// flies.
Json SceneEffects(const MapDesc& map, std::vector<NavBox>& obstacles) {
    Json root = Node("DECOR");
    Json sea = At("Sea", glm::vec3(0, -0.62f, 0));
    sea["components"] = Json::array(
        {Renderer("Map/Mesh/Sea", {"Map/Material/Ground"}),
         {{"type", "WaveGen"}, {"scale", 0.14}, {"speed", 1.6}, {"noiseStrength", 0.16}, {"noiseWalk", 1}}});
    root["children"].push_back(sea);

    const glm::vec3 mill = Ground(map, map.windmill);
    Json windmill = At("Windmill", mill);
    windmill["components"] = Json::array({Renderer("Map/Mesh/Windmill", {"Map/Material/Stone", "Map/Material/Roof"})});
    obstacles.push_back({mill + glm::vec3(0, 2, 0), {2.2f, 4, 2.2f}});
    // The sails face the camera (its yaw) and turn about their hub.
    const glm::vec2 toCamera = -kUp;
    Json sails = At("Sails", {toCamera.x * 1.1f, 4.2f, toCamera.y * 1.1f});
    sails["transform"]["rotation"] = Vec({0, -145, 0});
    sails["components"] = Json::array({Renderer("Map/Mesh/Sails", {"Map/Material/Ground"}),
                                       {{"type", "Rotation"}, {"m_Speed", 50}, {"isRotateZ", true}}});
    windmill["children"] = Json::array({sails});
    root["children"].push_back(windmill);

    const BuildingDesc& castle = map.buildings.front();
    Json ring = At("CastleRing", Ground(map, castle.at, 1.0f));
    ring["transform"]["rotation"] = Vec({90, 0, 0});
    ring["components"] = Json::array({{{"type", "Projector"},
                                       {"materials", {"Map/Material/CastleRing"}},
                                       {"orthographic", true},
                                       {"size", 6.5},
                                       {"near", 0},
                                       {"far", 2}},
                                      {{"type", "ProjectorMaterialChanger"}, {"Timer", 2}}});
    root["children"].push_back(ring);

    Json flag = At("Flag", Ground(map, map.flag));
    flag["components"] =
        Json::array({Renderer("Map/Mesh/FlagPole", {"Map/Material/Ground"}),
                     {{"type", "ClipPlayer"}, {"clips", {"Map/Animation/FlagRaise", "Map/Animation/FlagFly"}}},
                     {{"type", "AnimationClipWra"},
                      {"AnimList",
                       {{{"Animator", "FlagRaise"}, {"Effect", "Map/Effect/FlagPuff"}, {"Handler", "DECOR/Flag/Top"}},
                        {{"Animator", "FlagFly"}}}}}});
    Json cloth = At("Cloth", {0, 0.6f, 0});
    cloth["components"] = Json::array({Renderer("Map/Mesh/FlagCloth", {"Map/Material/Ground"})});
    flag["children"] = Json::array({cloth, At("Top", {0, 3.4f, 0})});
    root["children"].push_back(flag);
    return root;
}

Json MapTemplate(const MapDesc& map, std::vector<NavBox>& obstacles) {
    Json root = Node(map.name);
    Json ground = Node("Ground");
    ground["components"] = Json::array({Renderer("Map/Mesh/" + map.name + "_Ground", {"Map/Material/Ground"})});
    root["children"].push_back(ground);

    Json light = Node("LIGHT");
    light["transform"] = {{"rotation", Vec({50, -30, 0})}};
    light["components"] = Json::array({{{"type", "Light"}, {"color", Vec({1, 0.96f, 0.88f})}, {"intensity", 1.1}}});
    root["children"].push_back(light);

    Json buildings = Node("BUILDING");
    for (const BuildingDesc& desc : map.buildings) {
        buildings["children"].push_back(Building(map, desc, obstacles));
    }
    root["children"].push_back(buildings);

    Json rocks = Node("ROCKS");
    int index = 0;
    for (const Site& rock : map.rocks) {
        const glm::vec3 size{2.2f, 1.4f, 2.2f};
        const glm::vec3 base = Ground(map, rock);
        Json node = At("Rock_" + std::to_string(++index), base);
        node["components"] = Json::array({Renderer("Map/Mesh/Rock", {"Map/Material/Rock"})});
        rocks["children"].push_back(node);
        obstacles.push_back({base + glm::vec3(0, size.y / 2, 0), size});
    }
    root["children"].push_back(rocks);

    root["children"].push_back(SceneEffects(map, obstacles));
    root["children"].push_back(Tiles(map));
    root["children"].push_back(Routes(map));

    Json spawns = Node("SPAWN_POS");
    for (std::size_t n = 0; n < map.heroTiles.size(); ++n) {
        const Site tile = map.tiles[static_cast<std::size_t>(map.heroTiles[n])];
        spawns["children"].push_back(At("HERO_KIND_" + std::to_string(n), Ground(map, {tile.u + 0.6f, tile.v - 0.4f})));
    }
    root["children"].push_back(spawns);

    Json enemies = Node("SPAWN_ENEMY_POS");
    index = 0;
    for (const Site& site : map.enemySpawns) {
        enemies["children"].push_back(At("Pos_" + std::to_string(++index), Ground(map, site)));
    }
    root["children"].push_back(enemies);
    return root;
}

meshgen::ModelMesh CastleMesh() {
    MeshBuilder castle;
    meshgen::ModelMesh& mesh = castle.mesh;
    mesh.materials = {"Stone", "Roof"};
    const auto add = [&](const meshgen::Shape& shape, glm::vec3 at, int slot, glm::vec3 euler = glm::vec3(0.0f)) {
        meshgen::Append(mesh, shape, meshgen::PartMatrix(at, euler, glm::vec3(1.0f)), slot, glm::vec4(1.0f));
    };
    add(Box({6, 3.6f, 6}), {0, 1.8f, 0}, 0);
    add(Box({3, 1.6f, 3}), {0, 4.4f, 0}, 0);
    for (float x : {-3.0f, 3.0f}) {
        for (float z : {-3.0f, 3.0f}) {
            add(Cylinder(0.9f, 4.6f, 10), {x, 2.3f, z}, 0);
            add(Cylinder(1.1f, 0.6f, 10), {x, 4.9f, z}, 1);
        }
    }
    add(Box({1.6f, 2.2f, 0.3f}), {0, 1.1f, -3.05f}, 1);
    add(Box({2.2f, 0.5f, 2.2f}), {0, 5.45f, 0}, 1, {0, 45, 0});
    return mesh;
}

meshgen::ModelMesh HouseMesh() {
    meshgen::ModelMesh mesh;
    mesh.materials = {"Stone", "Roof"};
    meshgen::Append(mesh, Box({4, 2.4f, 4}), meshgen::PartMatrix({0, 1.2f, 0}, {}, glm::vec3(1.0f)), 0, glm::vec4(1));
    meshgen::Append(mesh, Box({3.1f, 3.1f, 4.4f}), meshgen::PartMatrix({0, 2.4f, 0}, {0, 0, 45}, {1, 0.45f, 1}), 1,
                    glm::vec4(1));
    return mesh;
}

meshgen::ModelMesh TowerMesh() {
    meshgen::ModelMesh mesh;
    mesh.materials = {"Stone", "Roof"};
    meshgen::Append(mesh, Cylinder(2.0f, 3.0f, 12), meshgen::PartMatrix({0, 1.5f, 0}, {}, glm::vec3(1.0f)), 0,
                    glm::vec4(1));
    meshgen::Append(mesh, Cylinder(2.3f, 0.5f, 12), meshgen::PartMatrix({0, 3.25f, 0}, {}, glm::vec3(1.0f)), 1,
                    glm::vec4(1));
    return mesh;
}

// Hull, deck house, mast and sail, bow towards +z; one material so the fade copy covers it all.
meshgen::ModelMesh ShipMesh(float length, float width, int masts, glm::vec4 sail) {
    MeshBuilder ship;
    const glm::vec4 hull{0.45f, 0.3f, 0.18f, 1};
    ship.Add(Box({width, 1.0f, length}), {0, 0.3f, 0}, {}, glm::vec3(1.0f), hull);
    ship.Add(Box({width * 0.7f, 0.9f, width * 0.7f}), {0, 0.3f, length / 2}, {0, 45, 0}, glm::vec3(1.0f), hull);
    ship.Add(Box({width * 0.8f, 0.8f, length * 0.25f}), {0, 1.2f, -length * 0.3f}, {}, glm::vec3(1.0f),
             {0.55f, 0.38f, 0.22f, 1});
    for (int m = 0; m < masts; ++m) {
        const float z = masts == 1 ? 0.0f : length * (0.25f - 0.4f * static_cast<float>(m) / (masts - 1));
        ship.Add(Cylinder(0.12f, 5.0f, 6), {0, 3.0f, z}, {}, glm::vec3(1.0f), {0.35f, 0.25f, 0.15f, 1});
        ship.Add(Box({width * 1.3f, 2.6f, 0.08f}), {0, 3.6f, z}, {}, glm::vec3(1.0f), sail);
    }
    ship.mesh.hasColors = true;
    return ship.mesh;
}

// The meshes, materials, clips and the puff the scene effects use.
void AddSceneEffectAssets(Output& out) {
    out.AddMesh("Map/Mesh/Sea", SeaMesh());
    meshgen::ModelMesh windmill;
    windmill.materials = {"Stone", "Roof"};
    meshgen::Append(windmill, Cylinder(1.0f, 4.0f, 10), meshgen::PartMatrix({0, 2, 0}, {}, glm::vec3(1.0f)), 0,
                    glm::vec4(1));
    meshgen::Append(windmill, meshgen::Sphere(1.1f, 10, 5), meshgen::PartMatrix({0, 4, 0}, {}, {1, 0.7f, 1}), 1,
                    glm::vec4(1));
    out.AddMesh("Map/Mesh/Windmill", windmill);
    MeshBuilder sails;
    const glm::vec4 canvas{0.93f, 0.88f, 0.74f, 1};
    sails.Add(Cylinder(0.25f, 0.3f, 8), {0, 0, 0}, {90, 0, 0}, glm::vec3(1.0f), {0.4f, 0.28f, 0.16f, 1});
    for (int blade = 0; blade < 4; ++blade) {
        const float a = glm::radians(90.0f * static_cast<float>(blade));
        sails.Add(Box({0.7f, 2.6f, 0.06f}), {std::sin(a) * 1.5f, std::cos(a) * 1.5f, 0}, {0, 0, -90.0f * blade},
                  glm::vec3(1.0f), canvas);
    }
    out.AddMesh("Map/Mesh/Sails", sails.mesh);
    out.AddMesh(
        "Map/Mesh/FlagPole",
        MeshBuilder().Add(Cylinder(0.08f, 3.6f, 6), {0, 1.8f, 0}, {}, glm::vec3(1.0f), {0.4f, 0.3f, 0.2f, 1}).mesh);
    out.AddMesh(
        "Map/Mesh/FlagCloth",
        MeshBuilder().Add(Box({0.05f, 0.8f, 1.3f}), {0, 0, 0.7f}, {}, glm::vec3(1.0f), {0.85f, 0.15f, 0.12f, 1}).mesh);
    const std::string ring = R"({"shader":"Projector","blend":"alpha","color":[1.0,0.82,0.3,0.5],)"
                             R"("floats":{"_MoveCirle":0.01}})";
    out.Add("Map/Material/CastleRing.mat", std::vector<std::uint8_t>(ring.begin(), ring.end()));
    const auto key = [](float time, glm::vec3 value) { return Json{{"time", Round(time)}, {"value", Vec(value)}}; };
    Json raise = {
        {"length", 2},
        {"wrap", "once"},
        {"curves",
         {{{"path", "Cloth"}, {"property", "position"}, {"keys", {key(0, {0, 0.6f, 0}), key(2, {0, 3.0f, 0})}}}}}};
    out.Add("Map/Animation/FlagRaise.anim", Bytes(raise));
    Json fly = {{"length", 1.2},
                {"wrap", "loop"},
                {"curves",
                 {{{"path", "Cloth"}, {"property", "position"}, {"keys", {key(0, {0, 3.0f, 0})}}},
                  {{"path", "Cloth"},
                   {"property", "rotation"},
                   {"keys", {key(0, {0, -25, 0}), key(0.6f, {0, 25, 0}), key(1.2f, {0, -25, 0})}}}}}};
    out.Add("Map/Animation/FlagFly.anim", Bytes(fly));
    // A decorative puff: its collider takes part in no battle hit, and goes once the puff has.
    Json puff = Node("FlagPuff");
    puff["components"] = Json::array({{{"type", "ParticleSystem"},
                                       {"materials", {"Material/Effect/SmokeCircle"}},
                                       {"playOnAwake", true},
                                       {"duration", 0.6},
                                       {"looping", false},
                                       {"lifetime", 1.0},
                                       {"speed", 1.2},
                                       {"size", {0.8, 1.6}},
                                       {"color", {Color({1, 1, 1, 0.8f}), Color({1, 1, 1, 0})}},
                                       {"rate", 0},
                                       {"bursts", {{{"time", 0}, {"count", 10}}}},
                                       {"shape", "sphere"},
                                       {"radius", 0.4},
                                       {"seed", 3}},
                                      BoxColliderOf({0, 0, 0}, {1.2f, 1.2f, 1.2f}, false),
                                      {{"type", "ColliderTurnOff"}, {"timer", 1.5}}});
    out.Add("Map/Effect/FlagPuff.json", Bytes(puff));
}

}  // namespace

void AddMaps(const Tables& tables, Output& out) {
    std::string error;
    const auto mapRows = ReadTable(tables.map, error);
    const auto spawnRows = mapRows ? ReadTable(tables.stageSpawn, error) : std::nullopt;
    if (!spawnRows) {
        out.Fail("the map or spawn table: " + error);
        return;
    }
    const std::vector<MapDesc> descs = Maps();
    Json build = {{"scenes", {"Logo", "Main", "SceneEmpty"}}};
    for (const Row& row : *mapRows) {
        const std::string name = row.count("strPrefabPath") ? row.at("strPrefabPath") : std::string();
        const auto desc = std::find_if(descs.begin(), descs.end(), [&](const MapDesc& m) { return m.name == name; });
        if (desc == descs.end()) {
            out.Fail("Table_Map names a map the generator has no layout for: " + name);
            return;
        }
        std::vector<NavBox> obstacles;
        out.Add("Map/" + name + ".json", Bytes(MapTemplate(*desc, obstacles)));
        const NavSurfaceInput surface = Surface(*desc, obstacles);
        Json fields = SurfaceFields(surface);
        if (!BakeSurface(fields, "Navigation/" + name, out)) {
            return;
        }
        Json scene = {{"name", name}, {"roots", {{{"name", "NavMeshSurface"}, {"components", {fields}}}}}};
        out.Add("Scenes/" + name + ".json", Bytes(scene, 1));
        out.AddMesh("Map/Mesh/" + name + "_Ground", GroundMesh(*desc, surface));
        build["scenes"].push_back(name);
    }
    out.Add("Scenes/BuildSettings.json", Bytes(build));

    AddSceneEffectAssets(out);
    out.AddMesh("Map/Mesh/Castle", CastleMesh());
    out.AddMesh("Map/Mesh/House", HouseMesh());
    out.AddMesh("Map/Mesh/Tower", TowerMesh());
    out.AddMesh("Map/Mesh/Rock",
                MeshBuilder().Add(meshgen::Sphere(1.2f, 7, 4), {0, 0.6f, 0}, {0, 20, 0}, {1, 0.6f, 1}).mesh);
    out.AddMesh("Map/Mesh/Tile", MeshBuilder().Add(Cylinder(1.4f, 0.06f, 6), {0, 0.03f, 0}, {0, 30, 0}).mesh);
    out.AddMaterial("Map/Material/Ground", "Lit", "opaque", {1, 1, 1, 1});
    out.AddMaterial("Map/Material/Stone", "Lit", "opaque", {0.78f, 0.74f, 0.66f, 1});
    out.AddMaterial("Map/Material/Roof", "Lit", "opaque", {0.62f, 0.2f, 0.16f, 1});
    out.AddMaterial("Map/Material/Rock", "Lit", "opaque", {0.5f, 0.48f, 0.46f, 1});

    // Tiles: the base shows when a military is selected; one colour per hero kind for the tiles it owns.
    out.AddMaterial("Material/Tile/TileMaterial_Base", "Unlit", "alpha", {1, 1, 1, 62.0f / 255.0f});
    const glm::vec3 military[] = {
        {0.9f, 0.1f, 0.1f},    {0.1f, 0.75f, 0.15f}, {0.1f, 0.35f, 0.95f}, {0.95f, 0.8f, 0.05f}, {0.85f, 0.1f, 0.85f},
        {0.05f, 0.85f, 0.85f}, {1.0f, 0.5f, 0.0f},   {0.55f, 0.1f, 0.95f}, {0.6f, 0.95f, 0.05f}, {0.95f, 0.1f, 0.5f},
        {0.0f, 0.55f, 0.5f},   {0.55f, 0.3f, 0.05f}, {0.3f, 0.55f, 1.0f},  {0.95f, 0.45f, 0.55f}};
    for (int kind = 1; kind <= 14; ++kind) {
        out.AddMaterial("Material/Tile/TileMaterial_Military_" + std::to_string(kind), "Unlit", "alpha",
                        glm::vec4(military[kind - 1], 62.0f / 255.0f));
    }
    out.AddMaterial("Material/MoveLineMaterial", "Unlit", "alpha", {1, 1, 1, 0.8f});
    out.AddMaterial("Map/Ship/ShipFadeMaterial", "Lit", "alpha", {1, 1, 1, 1});
    out.AddMaterial("Map/Ship/ShipMaterial", "Lit", "opaque", {1, 1, 1, 1});

    struct ShipDesc {
        float length, width;
        int masts;
        glm::vec4 sail;
    };
    const std::map<std::string, ShipDesc> ships = {{"Ship_Raider", {6, 2.2f, 1, {0.7f, 0.12f, 0.1f, 1}}},
                                                   {"Ship_Galley", {8, 2.8f, 2, {0.85f, 0.82f, 0.72f, 1}}},
                                                   {"Ship_Flagship", {10, 3.4f, 3, {0.2f, 0.15f, 0.15f, 1}}}};
    for (const Row& row : *spawnRows) {
        const std::string path = row.count("strShipPrefabPath") ? row.at("strShipPrefabPath") : std::string();
        const std::string prefix = "Map/Ship/";
        const std::string name = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : std::string();
        const auto ship = ships.find(name);
        if (ship == ships.end()) {
            out.Fail("Table_StageSpawn names a ship the generator cannot build: " + path);
            return;
        }
        if (out.files.count(path + ".json")) {
            continue;
        }
        const ShipDesc& s = ship->second;
        out.AddMesh("Map/Ship/Mesh/" + name, ShipMesh(s.length, s.width, s.masts, s.sail));
        Json node = Node(name);
        node["components"] = Json::array({Renderer("Map/Ship/Mesh/" + name, {"Map/Ship/ShipMaterial"})});
        out.Add(path + ".json", Bytes(node));
    }
}

// What the developers' test behaviours act on, each a template "Dev/<behaviour>" that --dev-test places in the view
// of the battle camera: an arrow with a target to fly to, a block whose colour fades, a soldier that can fall, and a
// marker that walks where the ground is clicked (a floor of its own takes the click where no tile or building does).
void AddDevTests(Output& out) {
    const auto character = out.files.find("Character/Soldier/Sol_003_Militia.json");
    if (character == out.files.end()) {
        out.Fail("the developers' animation test needs the militia's template");
        return;
    }
    out.AddMesh("Dev/Mesh/Target",
                MeshBuilder()
                    .Add(Cylinder(0.9f, 0.12f, 16), {0, 0.06f, 0}, {}, glm::vec3(1.0f), {0.9f, 0.9f, 0.85f, 1})
                    .Add(Cylinder(0.55f, 0.14f, 16), {0, 0.07f, 0}, {}, glm::vec3(1.0f), {0.85f, 0.15f, 0.1f, 1})
                    .mesh);
    out.AddMesh("Dev/Mesh/Dart",
                MeshBuilder()
                    .Add(Box({0.12f, 0.12f, 1.2f}), {0, 0, 0}, {}, glm::vec3(1.0f), {0.95f, 0.9f, 0.2f, 1})
                    .Add(Box({0.22f, 0.22f, 0.25f}), {0, 0, 0.6f}, {0, 0, 45}, glm::vec3(1.0f), {0.3f, 0.3f, 0.32f, 1})
                    .mesh);
    out.AddMesh("Dev/Mesh/Block", MeshBuilder().Add(Box({1.4f, 1.4f, 1.4f}), {0, 0.7f, 0}).mesh);
    out.AddMaterial("Dev/Material/Block", "Lit", "alpha", {0.3f, 0.8f, 0.95f, 1});
    out.AddMaterial("Dev/Material/Plain", "Lit", "opaque", {1, 1, 1, 1});
    const auto behaviour = [](const std::string& type, Json fields = Json::object()) {
        fields["type"] = type;
        return fields;
    };

    Json parabola = Node("TestParabola");
    Json dart = At("Dart", World(-7, -3, 1));
    dart["components"] = Json::array(
        {behaviour("TestParabola", {{"target", "Target"}}), Renderer("Dev/Mesh/Dart", {"Dev/Material/Plain"})});
    Json target = At("Target", World(-1, -3));
    target["components"] = Json::array({Renderer("Dev/Mesh/Target", {"Dev/Material/Plain"})});
    parabola["children"] = Json::array({dart, target});
    out.Add("Dev/TestParabola.json", Bytes(parabola));

    Json material = At("TestMaterial", World(4, -3));
    Json block = Node("Block");
    block["components"] = Json::array({Renderer("Dev/Mesh/Block", {"Dev/Material/Block"})});
    material["components"] = Json::array({behaviour("TestMaterial")});
    material["children"] = Json::array({block});
    out.Add("Dev/TestMaterial.json", Bytes(material));

    // The militia as the battle makes it, without its agent and body: it stands where it is put, off any mesh.
    Json ani = Json::parse(character->second.begin(), character->second.end());
    ani["name"] = "TestAni";
    ani["transform"] = {{"position", Vec(World(8, -3))}};
    Json components = Json::array();
    for (const Json& c : ani["components"]) {
        if (c.value("type", "") == "Animator") {
            components.push_back(c);
        }
    }
    components.push_back(behaviour("TestAni"));
    ani["components"] = components;
    out.Add("Dev/TestAni.json", Bytes(ani));

    Json touch = Node("TestTouchMove");
    Json mover = At("Mover", World(-3, 3, 0.5f));
    mover["components"] = Json::array({behaviour("TestTouchMove"), Renderer("Dev/Mesh/Block", {"Dev/Material/Plain"})});
    mover["transform"]["scale"] = Vec({0.5f, 0.5f, 0.5f});
    Json floor = At("Floor", World(0, 0, -0.05f));
    floor["components"] = Json::array({BoxColliderOf({0, 0, 0}, {80, 0.1f, 80}, false)});
    touch["children"] = Json::array({mover, floor});
    out.Add("Dev/TestTouchMove.json", Bytes(touch));
}

}  // namespace fen::worldgen
