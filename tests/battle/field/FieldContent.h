#pragma once
// The shipped content a battle field runs on, without the test framework (the screenshot program uses it too): the
// shipped tables, maps, navigation scenes, characters, animators and materials copied into a harness, the battle
// installed, the largest save, and the game stage's order: the player registry and the enemy registry update first
// in every frame.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "battle/BattleWorld.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "extras/effects/SceneEffects.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "platform/core/Engine.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace field_test {

// The shipped maps by their Table_Map index.
struct ShippedMap {
    std::int32_t index;
    const char* name;
};
inline constexpr ShippedMap kShippedMaps[] = {{1, "Map_FenHarbor"}, {2, "Map_GullCliffs"}, {3, "Map_MistIsle"}};

inline void PrintTo(const ShippedMap& map, std::ostream* out) {
    *out << map.name;
}

// The king and eight heroes, each at its top level with twelve soldiers of a kind of its own.
inline constexpr int kHeroCount = 9;
inline constexpr int kSoldiersEach = 12;
inline constexpr std::int32_t kTopLevel = 10;
inline constexpr std::int64_t kSoldierKinds[kHeroCount] = {4, 6, 9, 101, 201, 301, 401, 406, 504};

// Copies what the battle reads from the shipped assets into the harness, with a bare "Main" scene of our own in
// place of the game's (which would start the whole game) and a build list of it and the three maps.
inline void CopyShippedContent(fen::test::EngineHarness& h) {
    const std::filesystem::path shipped = fen::test::SourceAssetsDir();
    for (const char* folder :
         {"GameData", "Map", "Character", "Character_Enemy", "Animator", "Animation", "Material", "Mesh", "Texture"}) {
        std::filesystem::copy(shipped / folder, h.AssetsDir() / folder, std::filesystem::copy_options::recursive);
    }
    std::filesystem::create_directories(h.AssetsDir() / "Scenes");
    std::string scenes = R"({"scenes": ["Main")";
    for (const ShippedMap& map : kShippedMaps) {
        const std::string name = std::string("Scenes/") + map.name + ".json";
        std::filesystem::copy_file(shipped / name, h.AssetsDir() / name);
        scenes += std::string(", \"") + map.name + "\"";
    }
    h.WriteAsset("Scenes/BuildSettings.json", scenes + "]}");
    h.WriteAsset("Scenes/Main.json", R"({"name": "Main", "roots": []})");
}

using battle_test::StageUpdate;

// Starts the engine with the modules the battle runs on, the maps' scene effects and the battle itself, as the
// executable installs them.
inline fen::Engine& StartBattleField(battle_test::BattleWorld& world, fen::EngineOptions options = {}) {
    battle_test::WorldModules modules;
    modules.battle = false;
    fen::Engine& engine = world.Start(modules, std::move(options));
    extras::RegisterEffectComponents();
    BattleShellServices::InstallBattle();
    return engine;
}

// The game stage's per-frame work: the player registry and the enemy registry update first in every frame.
inline void RunStageWork(StageUpdate& stage) {
    stage.work = [] {
        PlayerMilitaryManager::Instance().Update();
        EnemyMilitaryManager::Instance().Update();
    };
}

// The largest save: the king and heroes 2 to 9 hired, placed and at their top level, twelve soldiers each.
inline void SaveLargest() {
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    if (heroes.GetHeroInfo(1) == nullptr) {
        heroes.InsertHeroInfo(1, 1);
    }
    for (int kind = 1; kind <= kHeroCount; ++kind) {
        if (kind > 1) {
            heroes.InsertHeroInfo(kind, kind);
            heroes.UpdateUIPosIdx(kind, kind - 2, true);
        }
        heroes.UpdateLevel(kind, kTopLevel);
        for (int i = 0; i < kSoldiersEach; ++i) {
            LocalDBSoldierManager::Instance().InsertSoldierInfo(kind, kSoldierKinds[kind - 1], i, i);
        }
    }
}

}  // namespace field_test
