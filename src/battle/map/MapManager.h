#pragma once
// MapManager: the battlefield of the game stage. It loads the player's map (a navigation scene and a map template
// of the same name), sets up the buildings, tiles and ship routes under the map's fixed child names, and answers
// the spatial questions of the battle: the nearest tile, the buildings to march on, hero start points, ship routes.
// A map that cannot load gives way to map 1; map 1 failing too ends the game like a failed vital load step.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/runtime/OrderedDictionary.h"

namespace fen {
class GameObject;
class Material;
class Template;
}  // namespace fen
class TileBase;

class MapManager : public Singleton<MapManager> {
    friend class Singleton<MapManager>;
    MapManager() = default;

  public:
    // Alpha of a shown tile (62/255).
    static constexpr float TileShownAlpha = 62.0f / 255.0f;
    // The map every player owns, loaded when the chosen one cannot be.
    static constexpr std::int32_t FallbackMapIdx = 1;

    // Clears the map and loads the player's map: a routine stepped once per frame on the root object. Started in
    // frame M, the navigation scene's load starts in M+1, swaps at the end of M+2, and in M+3 the map is built and
    // IS_MAP_LOADED set.
    fen::Routine LoadMap();
    // Reads the player's map template ahead (with its meshes and materials), silently: LoadMap reports what is wrong.
    void PrefetchMap() const;

    bool IS_MAP_LOADED() const { return m_bIsMapLoaded; }
    fen::GameObject* LIGHT() const { return m_gLight.Get(); }
    fen::GameObject* CASTLE() const { return m_gCastle.Get(); }
    const std::shared_ptr<fen::Material>& TILE_BASE_MATERIAL() const { return m_TileMaterial; }
    // The building objects still in the scene, in the order Castle, Building_1, Building_2 (missing ones left out).
    std::vector<fen::GameObject*> BuildingList() const;
    // The tile objects still in the scene, in child order.
    std::vector<fen::GameObject*> TileList() const;
    // The map object, or null.
    fen::GameObject* MAP() const { return m_gMap.Get(); }

    // Destroys the map object and forgets the map, its light, castle, buildings, tile root, materials and routes.
    // The position cache stays.
    void Clear();

    // The military's tile material (element id - 1), or null outside 1..count.
    std::shared_ptr<fen::Material> GetTileMilitaryMat(std::int64_t i64MilitaryID) const;
    // Shows (alpha 62/255) or hides (alpha 0) every tile no military owns.
    void EnableTile(bool bEnable);
    // The tile nearest the point by 3D distance, ties to the later tile; null without tiles.
    TileBase* GetRecentTile(glm::vec3 v3Pos) const;
    // The tiles nearest each of two points, as GetRecentTile finds them, in one walk over the tiles.
    std::pair<TileBase*, TileBase*> GetRecentTiles(glm::vec3 v3First, glm::vec3 v3Second) const;
    // The same by horizontal distance.
    TileBase* GetRecentTileByXZ(glm::vec3 v3Pos) const;
    // The first alive building within fRange (3D) of the point, or null.
    fen::GameObject* GetAttackPossibleBuilding(glm::vec3 v3AttackerPos, float fRange) const;
    // A random alive building's random approach point; false when none stands.
    bool GetAttackPossibleBuildPosRand(glm::vec3& v3TargetPos) const;
    // An approach point of the alive building nearest the mover (horizontal, ties to the later); false when none.
    bool GetAttackPossibleNearBuildPos(glm::vec3& v3TargetPos, glm::vec3 v3MoverPos) const;
    // A random approach point of the building; the building's own position when it has none.
    glm::vec3 GetBuildingMovePos(fen::GameObject* gBuilding) const;
    // The buildings standing: the star count of a won stage; 0 without buildings.
    int GetNotDestroyBuildingCount() const;
    // Refresh on every building.
    void RefreshBuildingInfo();
    void OnStageStart() { RefreshBuildingInfo(); }
    void OnStageEnd() { RefreshBuildingInfo(); }
    // A random ship route (a child of "SPAWN_SHIP_POS"), or null when there is none.
    fen::GameObject* GetShipSpawnRootRand() const;
    // Where the hero's military starts: its cached position, else its "SPAWN_POS" point; zero without a map.
    glm::vec3 GetHeroStartPos(std::int64_t i64HeroKind);
    // Adds or replaces the cached start position of a hero kind.
    void AddPlayerPosCache(std::int64_t heroKind, glm::vec3 v3CachePos);
    // True with the cached position of the kind; false when there is none.
    bool GetPlayerCachePos(std::int64_t i64HeroKind, glm::vec3& v3Pos) const;
    // Empties the position cache.
    void ClearPlayerPosCache();
    // The template path of the player's map row, or "" when there is no such row.
    std::string GetUserMap() const;
    // A random child of "SPAWN_ENEMY_POS"; zero when there is none.
    glm::vec3 GetEnemyStartPosRandom() const;

  private:
    // Waits one frame, loads the navigation scene asynchronously and waits until it has swapped in.
    fen::Routine LoadNavMeshScene(std::string strSceneName);
    // Why the map cannot be built from this name before its scene loads; "" when it can so far.
    static std::string CheckMap(const std::string& strMapName);
    // Reads SetTile's materials ahead: no template names them.
    static void PrefetchTileMaterials();
    void BuildMap(const fen::Template& mapTemplate, const std::string& strMapName);
    void SetBuilding();
    void SetTile();
    void SetSpawnShip();
    // One line per fault and map load: "ERROR, <function>(), <what> : <map template>".
    void LogMapFault(const std::string& strFunction, const std::string& strWhat);

    fen::Ref<fen::GameObject> m_gMap;
    bool m_bIsMapLoaded = false;
    fen::Ref<fen::GameObject> m_gLight;
    fen::Ref<fen::GameObject> m_gCastle;
    std::vector<fen::Ref<fen::GameObject>> m_BuildingList;
    fen::Ref<fen::GameObject> m_gTileRoot;
    std::vector<fen::Ref<fen::GameObject>> m_gTileList;
    std::shared_ptr<fen::Material> m_TileMaterial;
    std::vector<std::shared_ptr<fen::Material>> m_arrTileMilitaryMaterial;
    fen::Ref<fen::GameObject> m_gSpawnShipRoot;
    std::optional<fen::OrderedDictionary<std::int64_t, glm::vec3>> m_PlayerCachePosDic;

    std::string m_strMapPath;
    std::set<std::string> m_LoggedFaults;
};
