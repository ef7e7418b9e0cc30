#pragma once
// Small readers shared by the render module's JSON: bounded file parsing and typed fields that throw with the
// field's name (template ReadFields report those through the template reader).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace fen::renderjson {

// Files larger than this, or nested deeper, are refused before they are used.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;
inline constexpr int kMaxDepth = 32;

// Parses a whole file's text as one JSON object; none, with the reason in error.
std::optional<nlohmann::json> ParseObject(std::string_view text, std::string& error);

// A number that is finite; throws naming the key otherwise.
float Float(const nlohmann::json& value, std::string_view key);
bool Bool(const nlohmann::json& value, std::string_view key);
const std::string& String(const nlohmann::json& value, std::string_view key);
// An array of n finite numbers (n 2, 3 or 4); a colour of 3 numbers gets alpha 1 when allowShort.
glm::vec2 Vec2(const nlohmann::json& value, std::string_view key);
glm::vec3 Vec3(const nlohmann::json& value, std::string_view key);
glm::vec4 Vec4(const nlohmann::json& value, std::string_view key, bool allowShort = false);
// Four whole numbers within int range.
glm::ivec4 IVec4(const nlohmann::json& value, std::string_view key);
// A layer mask: a list of layer names (each must exist) or a whole number 0..2^32-1.
std::uint32_t LayerMask(const nlohmann::json& value, std::string_view key);

}  // namespace fen::renderjson
