#include "platform/render/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

std::atomic<std::uint64_t> g_nextTextureId{1};

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The PNG reader takes memory for the length an image data chunk claims before it reads the chunk, so a file of a
// few bytes claiming gigabytes would take gigabytes: every chunk up to the image's end must lie inside the file.
std::string PngChunkProblem(std::string_view bytes) {
    std::size_t at = sizeof(kPngSignature);
    while (bytes.size() - at >= 8) {
        std::uint64_t length = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            length = (length << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        std::string type(bytes.substr(at + 4, 4));
        for (char& c : type) {
            c = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
        }
        const std::size_t rest = bytes.size() - at - 8;
        if (length > rest || rest - length < 4) {  // the data and its checksum
            return "its " + type + " chunk of " + std::to_string(length) + " bytes runs past the end of the file";
        }
        if (type == "IEND") {
            break;
        }
        at += 8 + static_cast<std::size_t>(length) + 4;
    }
    return {};
}

}  // namespace

Texture::Texture(std::string path, TextureData data)
    : Asset(std::move(path)), m_data(std::make_shared<const TextureData>(std::move(data))), m_id(g_nextTextureId++) {}

std::optional<TextureData> Texture::DecodePng(std::string_view bytes, std::string& error) {
    if (bytes.size() < sizeof(kPngSignature) || std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return std::nullopt;
    }
    if (std::string problem = PngChunkProblem(bytes); !problem.empty()) {
        error = std::move(problem);
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header first: a huge image is refused before any pixel memory is taken.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        error = std::string("refused by the PNG reader (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
        error = "size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1 to " +
                std::to_string(kMaxSize);
        return std::nullopt;
    }
    // Top row first from the reader; the rows are turned over while copying, which is cheaper than the reader's
    // own flip and then a copy.
    stbi_set_flip_vertically_on_load_thread(0);
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        error = std::string("refused by the PNG reader (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    TextureData out;
    out.width = width;
    out.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    out.pixels.reserve(rowBytes * static_cast<std::size_t>(height));
    for (std::size_t row = static_cast<std::size_t>(height); row-- > 0;) {
        const stbi_uc* begin = pixels + row * rowBytes;
        out.pixels.insert(out.pixels.end(), begin, begin + rowBytes);
    }
    stbi_image_free(pixels);
    return out;
}

bool Texture::WritePng(const std::filesystem::path& file, const TextureData& data) {
    if (data.width <= 0 || data.height <= 0 ||
        data.pixels.size() != static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height) * 4) {
        Log::Platform(LogLevel::Error, "Cannot write " + file.string() + ": the pixels do not match the size");
        return false;
    }
    stbi_flip_vertically_on_write(1);
    const int ok =
        stbi_write_png(file.string().c_str(), data.width, data.height, 4, data.pixels.data(), data.width * 4);
    stbi_flip_vertically_on_write(0);
    if (ok == 0) {
        Log::Platform(LogLevel::Error, "Cannot write " + file.string());
        return false;
    }
    return true;
}

void Texture::RegisterKind(Resources& resources, bool keepPixels) {
    // Reading and decoding, the slow part, may run on a worker thread; the log lines come when the texture loads.
    resources.RegisterKind<Texture>(
        "Texture", {".png"}, [keepPixels](const std::filesystem::path& file, AssetNames&) -> Resources::Loader {
            std::string error;
            std::optional<std::string> bytes = ReadFileBounded(file, kMaxRenderAssetBytes, error);
            if (!bytes) {
                return [error](const std::filesystem::path& source, const std::string&) -> std::shared_ptr<Asset> {
                    Log::Platform(LogLevel::Error, source.string() + " " + error);
                    return nullptr;
                };
            }
            std::optional<TextureData> data = DecodePng(*bytes, error);
            if (data && !keepPixels) {
                data->pixels = {};
            }
            return [data = std::move(data), error](const std::filesystem::path& source,
                                                   const std::string& path) mutable -> std::shared_ptr<Asset> {
                if (!data) {
                    Log::Platform(LogLevel::Error, "Texture " + source.string() + " refused: " + error);
                    return nullptr;
                }
                return std::make_shared<Texture>(path, std::move(*data));
            };
        });
}

}  // namespace fen
