// Feeds arbitrary text to the walkable-surface reader: it accepts or says why; an accepted surface holds whole
// vertex triples, whole index triples and positive search extents. Seeds: fuzz/navigation/corpus.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/navigation/NavMeshSurface.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto surface =
        fen::ReadWalkableSurfaceText(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!surface) {
        Check(!error.empty());
        return 0;
    }
    Check(surface->input.triangles.size() % 3 == 0);
    const glm::vec3 e = surface->searchExtents;
    Check(e.x > 0.0f && e.y > 0.0f && e.z > 0.0f && std::isfinite(e.x + e.y + e.z));
    return 0;
}
