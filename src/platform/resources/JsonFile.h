#pragma once
// Reading the JSON files of scenes and templates, which anyone can edit: bounded in size and in nesting, so a
// hostile file is refused with a reason instead of exhausting memory or the stack of the walkers that follow.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fen {

// Deepest node tree (a root is level 1) a template or scene may hold.
inline constexpr int kMaxNodeDepth = 256;
// Deepest JSON nesting read: two levels per node ("children" and the child), the scene's wrapper and room for a
// component's own fields.
inline constexpr int kMaxJsonDepth = 2 * kMaxNodeDepth + 16;
// Largest scene or template file read.
inline constexpr std::size_t kMaxJsonFileBytes = std::size_t{8} << 20;

// Parses text into out; false with what is wrong ("is not valid JSON: ...", "nests deeper than ...") otherwise.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
// Reads and parses the file; the error also covers an unreadable file and one larger than kMaxJsonFileBytes.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

}  // namespace fen
