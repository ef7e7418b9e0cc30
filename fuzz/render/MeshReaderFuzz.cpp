// Feeds arbitrary bytes to the .glb mesh reader. A mesh it accepts must pass the mesh check (indices inside the
// vertices, finite positions, at most a million vertices); one it refuses must say why. Seeds: fuzz/render/corpus_mesh.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto mesh = fen::ReadGlb(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!mesh) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    if (!fen::Mesh::Check(*mesh).empty() || mesh->submeshes.empty()) {
        std::abort();
    }
    return 0;
}
