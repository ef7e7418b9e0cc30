#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// The battle's 3D content, built from the shipped tables: the maps with their navigation scenes, the characters
// with their controllers and clips, the projectiles and the ships, and the materials and meshes they use. The same
// tables always give the same bytes.
namespace fen::worldgen {

struct OutFile {
    std::string path;  // below the assets root, with its extension
    std::vector<std::uint8_t> bytes;
};

// One table's rows, each a map from column name (the "//" line after "[Table]") to cell text.
using Row = std::map<std::string, std::string>;
std::optional<std::vector<Row>> ReadTable(const std::string& text, std::string& error);

// The texts of the tables the content is made from.
struct Tables {
    std::string map;
    std::string hero;
    std::string soldier;
    std::string soldierEnemy;
    std::string stageSpawn;
};
// Reads them from assets/GameData; false with what is missing.
bool LoadTables(const std::filesystem::path& gameData, Tables& out, std::string& error);

// Every file, sorted by path; none, with the reason, when the tables name something the generator cannot build
// (a template path used with two sorts, an unknown sort, a missing column).
std::optional<std::vector<OutFile>> Generate(const Tables& tables, std::string& error);

// No generated file may be larger.
inline constexpr std::size_t kMaxFileBytes = 200 * 1024;

// The game camera's start pose the maps are laid out for.
inline constexpr glm::vec3 kCameraPosition{0.6f, 40.0f, -43.6f};
inline constexpr glm::vec3 kCameraEuler{40.0f, -145.0f, 0.0f};
inline constexpr float kCameraOrthoSize = 15.0f;
inline constexpr float kCameraAspect = 1280.0f / 720.0f;

}  // namespace fen::worldgen
