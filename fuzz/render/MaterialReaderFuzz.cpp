// Feeds arbitrary text to the .mat reader: it accepts or says why, and never lets a non-finite number through.
// Seeds: fuzz/render/corpus_material.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto material = fen::ReadMaterialFile(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!material) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(material->color[i])) {
            std::abort();
        }
    }
    for (const auto& [name, value] : material->floats) {
        if (!std::isfinite(value)) {
            std::abort();
        }
    }
    return 0;
}
