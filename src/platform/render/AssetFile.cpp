/*
 * Reads a render asset's bytes whole within the size limit; on failure it logs the path with the
 * reason and returns nothing.
 */
#include "platform/render/AssetFile.h"

#include "platform/core/Log.h"
#include "platform/resources/BoundedRead.h"

namespace fen {

std::optional<std::string> ReadRenderAsset(const std::filesystem::path& file) {
    std::string error;
    std::optional<std::string> bytes = ReadFileBounded(file, kMaxRenderAssetBytes, error);
    if (!bytes) {
        Log::Platform(LogLevel::Error, file.string() + " " + error);
    }
    return bytes;
}

}  // namespace fen
