// Feeds arbitrary bytes to the baked navigation mesh reader: it refuses them with a reason, or the mesh it makes
// answers every query without reading outside its data. Seeds: fuzz/navigation/corpus_navmesh.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "platform/navigation/NavMesh.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// A point from the input's last bytes, so queries land inside, at the edge of and outside the mesh.
glm::vec3 PointFrom(const std::uint8_t* data, std::size_t size, std::size_t salt) {
    glm::vec3 p{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t at = (salt * 3 + static_cast<std::size_t>(axis)) % size;
        p[axis] = static_cast<float>(static_cast<std::int8_t>(data[size - 1 - at])) * 0.5f;
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::span<const unsigned char> bytes(data, size);
    const std::shared_ptr<fen::NavMesh> mesh = fen::NavMesh::FromBaked(bytes, error);
    if (!mesh) {
        Check(!error.empty());
        return 0;
    }
    const glm::vec3 a = PointFrom(data, size, 0);
    const glm::vec3 b = PointFrom(data, size, 1);
    const glm::vec3 wide{40.0f, 40.0f, 40.0f};
    mesh->NearestPoint(a, wide);
    mesh->SurfaceHeight(b, wide);
    mesh->MoveAlongSurface(a, b, wide);
    if (const auto path = mesh->FindPath(a, b, wide)) {
        Check(!path->corners.empty());
    }
    return 0;
}
