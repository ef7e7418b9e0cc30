#pragma once
// Reading the files behind the render module's asset kinds.

#include <filesystem>
#include <optional>
#include <string>

namespace fen {

// A render asset file may be at most this large (a 4096 x 4096 PNG stays far below it).
constexpr std::size_t kMaxRenderAssetBytes = std::size_t{64} << 20;

// The file's bytes; none, with a "PLATFORM, " error naming the file and the reason, when it cannot be read or is
// larger than kMaxRenderAssetBytes.
std::optional<std::string> ReadRenderAsset(const std::filesystem::path& file);

}  // namespace fen
