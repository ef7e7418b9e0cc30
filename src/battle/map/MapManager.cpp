/*
 * Loads the player's map and answers questions about what stands on it. LoadMap clears the old
 * map, loads the navigation scene of the same name, and has BuildMap instantiate the template and
 * collect its buildings, tiles and ship routes by fixed child names. The queries afterwards work
 * on those collected references, so they have little to offer before a load has succeeded. A part
 * missing from the map is logged and worked around, while a map that cannot load at all is
 * replaced by the fallback map.
 */
#include "battle/map/MapManager.h"

#include <limits>

#include "battle/map/BuildingBase.h"
#include "battle/map/TileBase.h"
#include "framework/CoTask/CoTask.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/TouchPicking.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/runtime/Random.h"

namespace {

constexpr const char* kMapFolder = "Map/";
constexpr const char* kLight = "LIGHT";
constexpr const char* kBuildingRoot = "BUILDING";
constexpr const char* kBuildingNames[] = {"Castle", "Building_1", "Building_2"};
constexpr const char* kMovePos = "MOVE_POS";
constexpr const char* kTileRoot = "TILE_CLICKED";
constexpr const char* kShipRoot = "SPAWN_SHIP_POS";
constexpr const char* kHeroRoot = "SPAWN_POS";
constexpr const char* kHeroPrefix = "HERO_KIND_";
constexpr const char* kEnemyRoot = "SPAWN_ENEMY_POS";
constexpr const char* kBuildingLayer = "BUILDING";
constexpr const char* kTileBaseMaterial = "Material/Tile/TileMaterial_Base";
constexpr const char* kTileMilitaryMaterial = "Material/Tile/TileMaterial_Military_";

// Gives null both for an empty parent and for a path that is not there, so callers need a single
// test. The path may lead down several levels, as in SPAWN_POS/HERO_KIND_1.
fen::GameObject* Child(const fen::Ref<fen::GameObject>& parent, const std::string& path) {
    if (!parent) {
        return nullptr;
    }
    fen::Transform* found = parent->GetTransform().Find(path);
    return found != nullptr ? &found->GetGameObject() : nullptr;
}

// Distance on the ground with the height left out: (0, 5, 0) and (3, 0, 4) are 5 apart.
float Horizontal(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

bool HasNavMesh() {
    fen::Engine* engine = fen::Engine::Current();
    fen::NavigationSystem* navigation = engine != nullptr ? fen::NavigationSystem::Find(*engine) : nullptr;
    return navigation != nullptr && navigation->ActiveMesh() != nullptr;
}

// An empty string stands for a missing row, and LoadMap tests for exactly that before it tries any
// loading.
std::string MapPathOf(std::int32_t iMapIdx) {
    const TableMapData* row = TableMapManager::Instance().GetData(iMapIdx);
    return row != nullptr ? row->strPrefabPath : std::string();
}

}  // namespace

// Buildings whose objects are gone are left out, so the methods that loop over this list use its
// pointers without a null test.
std::vector<fen::GameObject*> MapManager::BuildingList() const {
    std::vector<fen::GameObject*> out;
    for (const auto& building : m_BuildingList) {
        if (building) {
            out.push_back(building.Get());
        }
    }
    return out;
}

std::vector<fen::GameObject*> MapManager::TileList() const {
    std::vector<fen::GameObject*> out;
    for (const auto& tile : m_gTileList) {
        if (tile) {
            out.push_back(tile.Get());
        }
    }
    return out;
}

// Makes at most two passes: one for the player's map and, if that fails, one for FallbackMapIdx.
// For example, a USER_MAP_IDX of 7 without a row logs the problem, switches the index and the name
// to the fallback and starts over. It is a routine, so the map is ready only when it has run to
// its end and m_bIsMapLoaded is true.
fen::Routine MapManager::LoadMap() {
    Clear();
    std::string strMapName = GetUserMap();
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    std::int32_t iMapIdx = player != nullptr ? player->USER_MAP_IDX : 0;
    bool bFallback = false;
    while (true) {
        // Empty means no failure so far. Each later step runs only while it is empty, so the first
        // failure skips the rest and is the one logged.
        std::string problem;
        if (strMapName.empty()) {
            problem = player == nullptr && !bFallback
                          ? std::string("no player row to read USER_MAP_IDX from")
                          : "no Table_Map row for " + std::string(bFallback ? "map " : "USER_MAP_IDX ") +
                                std::to_string(iMapIdx);
        } else {
            problem = CheckMap(strMapName);
        }
        std::shared_ptr<const fen::Template> mapTemplate;
        if (problem.empty()) {
            // Loaded before the scene swaps, so a missing template does not cost a scene load in vain.
            mapTemplate = fen::Resources::Load<fen::Template>(kMapFolder + strMapName);
            if (!mapTemplate) {
                problem = "map template missing : " + std::string(kMapFolder) + strMapName;
            } else {
                // Read while the navigation scene loads, behind the map's own meshes and materials.
                PrefetchTileMaterials();
            }
        }
        if (problem.empty()) {
            // The routine waits here until the scene load has ended; only then can the mesh test
            // below give a meaningful answer.
            co_yield LoadNavMeshScene(strMapName);
            if (!HasNavMesh()) {
                problem = "no navigation mesh built : " + strMapName;
            }
        }
        if (problem.empty()) {
            // The objects are built after the navigation mesh is known to exist, so a failed pass
            // leaves no half-built map for the fallback to remove.
            BuildMap(*mapTemplate, strMapName);
            m_bIsMapLoaded = true;
            co_return;
        }
        const std::string fallback = "map " + std::to_string(FallbackMapIdx);
        // Either the fallback pass failed or the player's own map already was the fallback.
        // Another pass would repeat the same failure without end.
        if (iMapIdx == FallbackMapIdx) {
            // Without any map the battle cannot stand: the game ends like a failed vital load step.
            fen::Log::Error("ERROR, LoadMap(), " + problem + ", " + fallback + " cannot load either");
            ORVO::Framework::CoTask::WaitSerialTasks::ReportStepError("LoadMap", fallback + " cannot load: " + problem,
                                                                      true);
            co_return;
        }
        fen::Log::Error("ERROR, LoadMap(), " + problem + ", " + fallback + " loads instead");
        // The save keeps the player's choice; only this load falls back.
        bFallback = true;
        iMapIdx = FallbackMapIdx;
        strMapName = MapPathOf(FallbackMapIdx);
    }
}

// Asks for the same path that LoadMap will load later, so both have to build it the same way. The
// fallback map is not requested here, and without a player or a map row nothing is.
void MapManager::PrefetchMap() const {
    const std::string strMapName = GetUserMap();
    if (fen::Resources* resources = fen::Resources::Get(); resources != nullptr && !strMapName.empty()) {
        resources->Prefetch<fen::Template>(kMapFolder + strMapName);
    }
}

void MapManager::PrefetchTileMaterials() {
    fen::Resources* resources = fen::Resources::Get();
    if (resources == nullptr) {
        return;
    }
    resources->Prefetch<fen::MaterialAsset>(kTileBaseMaterial);
    const int count = TableHeroManager::Instance().GetHeroTotalCount();
    // The materials are numbered from 1, one per hero in the table, and SetTile loads them by the
    // same names.
    for (int n = 1; n <= count; ++n) {
        resources->Prefetch<fen::MaterialAsset>(kTileMilitaryMaterial + std::to_string(n));
    }
}

// Returns the problem as text, or an empty string when the scene can be loaded. The scene carries
// the same name as the map template, so one table value names both.
std::string MapManager::CheckMap(const std::string& strMapName) {
    if (fen::SceneManager::Get().BuildIndexOf(strMapName) < 0) {
        return "navigation scene not in the build list : " + strMapName;
    }
    return {};
}

// The name is taken by value because the routine is suspended and resumed later, when a reference
// to the caller's string might no longer hold.
fen::Routine MapManager::LoadNavMeshScene(std::string strSceneName) {
    co_yield nullptr;
    std::shared_ptr<fen::AsyncOperation> load = fen::SceneManager::Get().LoadSceneAsync(strSceneName);
    // Yields until the load reports full progress. A null operation ends the wait at once; whether
    // a usable mesh came out of it is for the caller to find with HasNavMesh.
    while (load && load->Progress() < 1.0f) {
        co_yield nullptr;
    }
    fen::Log::Information("------ Done! LoadNavMeshScene... : " +
                          ORVO::Framework::Stage::StageSystem::GetCurrentStageName());
}

void MapManager::BuildMap(const fen::Template& mapTemplate, const std::string& strMapName) {
    // The path is set first because LogMapFault puts it into its lines, and the set of logged
    // faults is emptied so that this map reports its own from the start.
    m_strMapPath = kMapFolder + strMapName;
    m_LoggedFaults.clear();
    // The map stands at the origin without rotation; glm's quaternion constructor takes w first,
    // so (1, 0, 0, 0) is the identity.
    m_gMap = fen::Instantiate(mapTemplate, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    m_gLight = Child(m_gMap, kLight);
    if (!m_gLight) {
        LogMapFault("LoadMap", std::string(kLight) + " missing, no light");
    }
    SetBuilding();
    SetTile();
    SetSpawnShip();
}

void MapManager::LogMapFault(const std::string& strFunction, const std::string& strWhat) {
    const std::string line = "ERROR, " + strFunction + "(), " + strWhat + " : " + m_strMapPath;
    // The insert succeeds only for a line not seen since the map was built, so a fault met again
    // and again, as in GetHeroStartPos, is logged once per map.
    if (m_LoggedFaults.insert(line).second) {
        fen::Log::Error(line);
    }
}

void MapManager::SetBuilding() {
    m_BuildingList.clear();
    m_gCastle.Reset();
    fen::GameObject* root = Child(m_gMap, kBuildingRoot);
    const int layer = fen::Layers::NameToLayer(kBuildingLayer);
    // The fixed order puts the castle first in m_BuildingList, and GetAttackPossibleBuilding
    // depends on that order when several buildings are in range. Without the root, each name is
    // reported as missing.
    for (const char* name : kBuildingNames) {
        const std::string path = std::string(kBuildingRoot) + "/" + name;
        fen::GameObject* building = root != nullptr ? Child(root, name) : nullptr;
        if (building == nullptr) {
            LogMapFault("SetBuilding", path + " missing, left out");
            continue;
        }
        // A BuildingBase that came with the template is kept, and one is added only where none
        // exists, so a building does not end up with two sets of hit points.
        auto& info = building->GetComponent<BuildingBase>() != nullptr ? *building->GetComponent<BuildingBase>()
                                                                       : building->AddComponent<BuildingBase>();
        if (info.FireEffect() == nullptr) {
            LogMapFault("SetBuilding", path + " has no fire effect, none burns");
        }
        building->SetLayerRecursively(layer);
        fen::GameObject* movePos = Child(building, kMovePos);
        if (movePos == nullptr || movePos->GetTransform().ChildCount() == 0) {
            LogMapFault("SetBuilding", path + "/" + kMovePos + " has no point, the building's position serves");
        }
        // The points are hidden but stay in place; GetBuildingMovePos still finds them and reads
        // their positions.
        if (movePos != nullptr) {
            movePos->SetActive(false);
        }
        // The string_view compares the characters rather than the pointers. The castle is
        // remembered separately because its fall ends the battle.
        if (std::string_view(name) == kBuildingNames[0]) {
            m_gCastle = building;
        }
        m_BuildingList.emplace_back(building);
    }
}

void MapManager::SetTile() {
    if (!m_gMap) {
        return;
    }
    m_gTileRoot = Child(m_gMap, kTileRoot);
    // All tiles get this one material, which is what lets EnableTile show or hide them together
    // with a single colour change.
    m_TileMaterial = fen::LoadMaterial(kTileBaseMaterial);
    m_arrTileMilitaryMaterial.clear();
    const int count = TableHeroManager::Instance().GetHeroTotalCount();
    for (int n = 1; n <= count; ++n) {
        // Number n lands at index n - 1, and GetTileMilitaryMat reverses that shift, so a material
        // must not be left out in the middle.
        m_arrTileMilitaryMaterial.push_back(fen::LoadMaterial(kTileMilitaryMaterial + std::to_string(n)));
    }
    m_gTileList.clear();
    if (!m_gTileRoot) {
        LogMapFault("SetTile", std::string(kTileRoot) + " missing, no tiles");
    } else if (m_gTileRoot->GetTransform().ChildCount() == 0) {
        LogMapFault("SetTile", std::string(kTileRoot) + " has no tile");
    }
    if (m_gTileRoot) {
        fen::Transform& root = m_gTileRoot->GetTransform();
        // Every direct child of the tile root counts as a tile. Parts already present are kept,
        // and only a missing TileBase or Pickable is added.
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            fen::GameObject& tile = root.GetChild(i)->GetGameObject();
            m_gTileList.emplace_back(&tile);
            if (tile.GetComponent<TileBase>() == nullptr) {
                tile.AddComponent<TileBase>();
            }
            if (tile.GetComponent<fen::Pickable>() == nullptr) {
                tile.AddComponent<fen::Pickable>();
            }
        }
    }
    for (const auto& tile : m_gTileList) {
        // A tile without a renderer of its own is passed over here but stays in the list, so the
        // nearest-tile searches can still find it.
        if (auto* renderer = tile->GetComponent<fen::Renderer>()) {
            renderer->SetSharedMaterial(m_TileMaterial);
        }
    }
    // Tiles start out invisible until EnableTile(true) is called.
    EnableTile(false);
}

void MapManager::SetSpawnShip() {
    if (!m_gMap) {
        fen::Log::Error("ERROR, SetSpawnShip(), m_gMap is null");
        return;
    }
    m_gSpawnShipRoot = Child(m_gMap, kShipRoot);
    if (!m_gSpawnShipRoot) {
        LogMapFault("SetSpawnShip", std::string(kShipRoot) + " missing, no ship routes");
        return;
    }
    fen::Transform& root = m_gSpawnShipRoot->GetTransform();
    if (root.ChildCount() == 0) {
        LogMapFault("SetSpawnShip", std::string(kShipRoot) + " has no route");
    }
    // The routes serve as markers and are switched off, so GetShipSpawnRootRand hands out an
    // object that is inactive unless something has enabled it since.
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        root.GetChild(i)->GetGameObject().SetActive(false);
    }
}

// Removes the map object and drops what was collected from it, with m_bIsMapLoaded false until the
// next load succeeds. The cached hero positions are not touched; they stay until
// ClearPlayerPosCache.
void MapManager::Clear() {
    if (m_gMap) {
        fen::Destroy(m_gMap.Get());
    }
    m_gMap.Reset();
    m_bIsMapLoaded = false;
    m_gLight.Reset();
    m_gCastle.Reset();
    m_BuildingList.clear();
    m_gTileRoot.Reset();
    m_TileMaterial.reset();
    m_arrTileMilitaryMaterial.clear();
    m_gSpawnShipRoot.Reset();
}

std::shared_ptr<fen::Material> MapManager::GetTileMilitaryMat(std::int64_t i64MilitaryID) const {
    // IDs count from 1: with 5 materials, ID 3 reads index 2, while 0 and 6 give null. The size is
    // cast to a signed type so that a negative ID compares correctly.
    if (i64MilitaryID < 1 || i64MilitaryID > static_cast<std::int64_t>(m_arrTileMilitaryMaterial.size())) {
        return nullptr;
    }
    return m_arrTileMilitaryMaterial[static_cast<std::size_t>(i64MilitaryID - 1)];
}

void MapManager::EnableTile(bool bEnable) {
    if (m_TileMaterial) {
        // Only the alpha changes, through the shared material, so the tile objects stay active
        // while they cannot be seen.
        m_TileMaterial->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, bEnable ? TileShownAlpha : 0.0f));
    }
}

TileBase* MapManager::GetRecentTile(glm::vec3 v3Pos) const {
    return GetRecentTiles(v3Pos, v3Pos).first;
}

// Answers two searches in one pass over the tiles, by full distance including height. With no tile
// left, both results are null.
std::pair<TileBase*, TileBase*> MapManager::GetRecentTiles(glm::vec3 v3First, glm::vec3 v3Second) const {
    // The nearest tile objects are found first and their tile parts looked up once.
    const fen::GameObject* bestFirst = nullptr;
    const fen::GameObject* bestSecond = nullptr;
    float firstDistance = std::numeric_limits<float>::max();
    float secondDistance = std::numeric_limits<float>::max();
    for (const auto& ref : m_gTileList) {
        const fen::GameObject* tile = ref.Get();
        if (tile == nullptr) {
            continue;
        }
        const glm::vec3 at = tile->GetTransform().Position();
        // Because equal distances are accepted, the later tile in the list wins a tie: of two
        // tiles both 2 away, the second is kept.
        if (const float distance = glm::distance(at, v3First); distance <= firstDistance) {
            firstDistance = distance;
            bestFirst = tile;
        }
        if (const float distance = glm::distance(at, v3Second); distance <= secondDistance) {
            secondDistance = distance;
            bestSecond = tile;
        }
    }
    TileBase* first = bestFirst != nullptr ? bestFirst->GetComponent<TileBase>() : nullptr;
    // Both points often share a tile, in which case a single component lookup serves for both.
    if (bestSecond == bestFirst) {
        return {first, first};
    }
    return {first, bestSecond != nullptr ? bestSecond->GetComponent<TileBase>() : nullptr};
}

TileBase* MapManager::GetRecentTileByXZ(glm::vec3 v3Pos) const {
    // The nearest tile object is found first and its tile part looked up once.
    const fen::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : m_gTileList) {
        const fen::GameObject* tile = ref.Get();
        if (tile == nullptr) {
            continue;
        }
        // Height is ignored here, unlike in GetRecentTiles, so a point high above a tile still
        // finds the tile beneath it.
        const float distance = Horizontal(tile->GetTransform().Position(), v3Pos);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = tile;
        }
    }
    return best != nullptr ? best->GetComponent<TileBase>() : nullptr;
}

// Returns the first living building in list order within range, not the nearest. With range 6, the
// castle at distance 5 is chosen over Building_1 at distance 3. The range is inclusive and
// measured to the building's position, height included.
fen::GameObject* MapManager::GetAttackPossibleBuilding(glm::vec3 v3AttackerPos, float fRange) const {
    for (fen::GameObject* building : BuildingList()) {
        const auto* info = building->GetComponent<BuildingBase>();
        if (info != nullptr && info->IsAlive() &&
            glm::distance(v3AttackerPos, building->GetTransform().Position()) <= fRange) {
            return building;
        }
    }
    return nullptr;
}

// Picks one of the living buildings at random and then one of its points. On false, with no
// building left standing, v3TargetPos keeps its old value.
bool MapManager::GetAttackPossibleBuildPosRand(glm::vec3& v3TargetPos) const {
    std::vector<fen::GameObject*> alive;
    for (fen::GameObject* building : BuildingList()) {
        const auto* info = building->GetComponent<BuildingBase>();
        if (info != nullptr && info->IsAlive()) {
            alive.push_back(building);
        }
    }
    if (alive.empty()) {
        return false;
    }
    fen::GameObject* chosen =
        alive[static_cast<std::size_t>(fen::Random::Default().NextInt(static_cast<int>(alive.size())))];
    v3TargetPos = GetBuildingMovePos(chosen);
    return true;
}

bool MapManager::GetAttackPossibleNearBuildPos(glm::vec3& v3TargetPos, glm::vec3 v3MoverPos) const {
    fen::GameObject* nearest = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (fen::GameObject* building : BuildingList()) {
        const auto* info = building->GetComponent<BuildingBase>();
        if (info == nullptr || !info->IsAlive()) {
            continue;
        }
        // Nearness is judged on the ground plane and by the building's own position, not by the
        // point that is finally returned.
        const float distance = Horizontal(building->GetTransform().Position(), v3MoverPos);
        if (distance <= bestDistance) {
            bestDistance = distance;
            nearest = building;
        }
    }
    if (nearest == nullptr) {
        return false;
    }
    v3TargetPos = GetBuildingMovePos(nearest);
    return true;
}

// Picks a random child of MOVE_POS, so several units sent to one building can head for different
// points. A building without points gives its own position, and null gives the origin.
glm::vec3 MapManager::GetBuildingMovePos(fen::GameObject* gBuilding) const {
    if (gBuilding == nullptr) {
        return glm::vec3(0.0f);
    }
    fen::Transform* movePos = gBuilding->GetTransform().Find(kMovePos);
    if (movePos == nullptr || movePos->ChildCount() == 0) {
        return gBuilding->GetTransform().Position();
    }
    const int pick = fen::Random::Default().NextInt(static_cast<int>(movePos->ChildCount()));
    return movePos->GetChild(static_cast<std::size_t>(pick))->Position();
}

int MapManager::GetNotDestroyBuildingCount() const {
    int count = 0;
    for (fen::GameObject* building : BuildingList()) {
        const auto* info = building->GetComponent<BuildingBase>();
        if (info != nullptr && info->IsAlive()) {
            ++count;
        }
    }
    return count;
}

// Destroyed buildings are refreshed too, which puts them back to the buffed hit points.
void MapManager::RefreshBuildingInfo() {
    for (fen::GameObject* building : BuildingList()) {
        if (auto* info = building->GetComponent<BuildingBase>()) {
            info->Refresh();
        }
    }
}

// Null means that the map has no route, so the caller has to test for it.
fen::GameObject* MapManager::GetShipSpawnRootRand() const {
    if (!m_gSpawnShipRoot || m_gSpawnShipRoot->GetTransform().ChildCount() == 0) {
        return nullptr;
    }
    fen::Transform& root = m_gSpawnShipRoot->GetTransform();
    const int pick = fen::Random::Default().NextInt(static_cast<int>(root.ChildCount()));
    return &root.GetChild(static_cast<std::size_t>(pick))->GetGameObject();
}

// Tries several sources in turn: the cached position, the hero's own spawn point, HERO_KIND_1, the
// castle and finally the origin. Each step down from the hero's own point is logged, so a gap in
// the map shows up while the hero still gets a place.
glm::vec3 MapManager::GetHeroStartPos(std::int64_t i64HeroKind) {
    if (!m_gMap) {
        return glm::vec3(0.0f);
    }
    glm::vec3 cached(0.0f);
    // A cached position wins over the map's spawn points, so a hero placed earlier returns to
    // where it stood.
    if (GetPlayerCachePos(i64HeroKind, cached)) {
        return cached;
    }
    int n = 0;
    if (const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(i64HeroKind)) {
        // The stored index is shifted by 2 to reach the point's number: index 0 leads to
        // HERO_KIND_2 and index -1 to HERO_KIND_1.
        n = hero->HERO_UI_POS_IDX + 2;
        if (n < 0) {
            n = 1;
        }
    }
    const std::string name = kHeroPrefix + std::to_string(n);
    const std::string path = std::string(kHeroRoot) + "/" + name;
    if (fen::GameObject* point = Child(m_gMap, path)) {
        return point->GetTransform().Position();
    }
    const std::string first = std::string(kHeroRoot) + "/" + kHeroPrefix + "1";
    if (fen::GameObject* point = Child(m_gMap, first)) {
        LogMapFault("GetHeroStartPos", path + " missing, " + first + " serves");
        return point->GetTransform().Position();
    }
    if (m_gCastle) {
        LogMapFault("GetHeroStartPos", path + " missing, the castle serves");
        return m_gCastle->GetTransform().Position();
    }
    LogMapFault("GetHeroStartPos", path + " missing, the origin serves");
    return glm::vec3(0.0f);
}

void MapManager::AddPlayerPosCache(std::int64_t heroKind, glm::vec3 v3CachePos) {
    // The cache is created by the first position added; until then GetPlayerCachePos reports a
    // miss for any hero.
    if (!m_PlayerCachePosDic) {
        m_PlayerCachePosDic.emplace();
    }
    m_PlayerCachePosDic->Set(heroKind, v3CachePos);
}

// On a miss v3Pos is left as it was, so the result has to be tested before the position is used.
bool MapManager::GetPlayerCachePos(std::int64_t i64HeroKind, glm::vec3& v3Pos) const {
    if (!m_PlayerCachePosDic) {
        return false;
    }
    const glm::vec3* found = m_PlayerCachePosDic->Find(i64HeroKind);
    if (found == nullptr) {
        return false;
    }
    v3Pos = *found;
    return true;
}

void MapManager::ClearPlayerPosCache() {
    if (m_PlayerCachePosDic) {
        m_PlayerCachePosDic->Clear();
    }
}

// Reads the player's row anew on each call, so a changed map choice takes effect at the next load.
// No player row and no map row both give an empty string.
std::string MapManager::GetUserMap() const {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    return player != nullptr ? MapPathOf(player->USER_MAP_IDX) : std::string();
}

// Looks the spawn root up in the map each time and picks one of its children at random. Without a
// map, a root or a child the origin is returned, which a caller cannot tell from a real point
// there.
glm::vec3 MapManager::GetEnemyStartPosRandom() const {
    fen::GameObject* root = Child(m_gMap, kEnemyRoot);
    if (root == nullptr || root->GetTransform().ChildCount() == 0) {
        return glm::vec3(0.0f);
    }
    const int pick = fen::Random::Default().NextInt(static_cast<int>(root->GetTransform().ChildCount()));
    return root->GetTransform().GetChild(static_cast<std::size_t>(pick))->Position();
}
