#include "platform/render/Texture.h"

#include <png.h>
#include <stb_image_write.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

std::atomic<std::uint64_t> g_nextTextureId{1};

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

// One decode's state: the reader, what it reads from, why it stopped and the pixels made so far.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source{};
    std::string reason;
    TextureData out;
    std::vector<png_bytep> rows;
    PngRead() = default;
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;
    ~PngRead() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->at) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

void OnPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message != nullptr ? message : "unknown error";
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The decode past the reader's jump point. Only plain values live here across reader calls, since a failure jumps
// straight back out of this frame.
std::optional<TextureData> ReadPng(PngRead& read, std::string& error) {
    png_set_read_fn(read.png, &read.source, ReadPngBytes);
    // As lenient as a reader that never checks sums: a damaged sum alone does not refuse a texture.
    png_set_crc_action(read.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(read.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(read.png, read.info);
    // The header first: a huge image is refused before any pixel memory is taken.
    const auto width = static_cast<long long>(png_get_image_width(read.png, read.info));
    const auto height = static_cast<long long>(png_get_image_height(read.png, read.info));
    if (width <= 0 || height <= 0 || width > Texture::kMaxSize || height > Texture::kMaxSize) {
        error = "size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1 to " +
                std::to_string(Texture::kMaxSize);
        return std::nullopt;
    }
    // Every kind becomes 8-bit RGBA, and no gamma is applied: the file's values are the texture's.
    const int colorType = png_get_color_type(read.png, read.info);
    const int bitDepth = png_get_bit_depth(read.png, read.info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(read.png);
    }
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(read.png);
    }
    const bool keyed = png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0;
    if (keyed) {
        png_set_tRNS_to_alpha(read.png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(read.png);
    }
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(read.png);
    }
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !keyed) {
        png_set_filler(read.png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (png_get_rowbytes(read.png, read.info) != rowBytes) {
        error = "refused by the PNG reader (unexpected row size)";
        return std::nullopt;
    }
    read.out.width = static_cast<int>(width);
    read.out.height = static_cast<int>(height);
    read.out.pixels.resize(rowBytes * static_cast<std::size_t>(height));
    // Rows come top first; the texture keeps the bottom row first.
    read.rows.resize(static_cast<std::size_t>(height));
    for (std::size_t row = 0; row < read.rows.size(); ++row) {
        read.rows[row] = &read.out.pixels[(read.rows.size() - 1 - row) * rowBytes];
    }
    png_read_image(read.png, read.rows.data());
    return std::move(read.out);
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
    // Everything the reader's long jump can pass over lives here, made before the jump point.
    PngRead read;
    read.source = {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read.reason, OnPngError, OnPngWarning);
    read.info = read.png != nullptr ? png_create_info_struct(read.png) : nullptr;
    if (read.info == nullptr) {
        error = "refused by the PNG reader (no memory)";
        return std::nullopt;
    }
    if (setjmp(png_jmpbuf(read.png)) != 0) {
        error = "refused by the PNG reader (" + read.reason + ")";
        return std::nullopt;
    }
    return ReadPng(read, error);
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

void Texture::RegisterKind(Resources& resources) {
    resources.RegisterKind<Texture>(
        "Texture", {".png"}, [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Asset> {
            const std::optional<std::string> bytes = ReadRenderAsset(file);
            if (!bytes) {
                return nullptr;
            }
            std::string error;
            std::optional<TextureData> data = DecodePng(*bytes, error);
            if (!data) {
                Log::Platform(LogLevel::Error, "Texture " + file.string() + " refused: " + error);
                return nullptr;
            }
            return std::make_shared<Texture>(path, std::move(*data));
        });
}

}  // namespace fen
