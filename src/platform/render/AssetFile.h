#pragma once
// The files behind the render module's asset kinds.

#include <cstddef>

namespace fen {

// A render asset file may be at most this large (a 4096 x 4096 PNG stays far below it).
constexpr std::size_t kMaxRenderAssetBytes = std::size_t{64} << 20;

}  // namespace fen
