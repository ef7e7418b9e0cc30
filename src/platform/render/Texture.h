#pragma once
// Texture: RGBA8 pixels with a size and a stable id for the packet; loaded from PNG by resource path through
// stb_image (no window needed). Rows are kept bottom first, as screen pixels and OpenGL count them. Where nothing is
// ever drawn (the back end wants no frames) a loaded texture keeps its size but no pixels: the file's structure is
// checked instead of decoded, so a cut or damaged one is still refused.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/RenderFrame.h"
#include "platform/resources/Asset.h"

namespace fen {

class Resources;

class Texture : public Asset {
  public:
    static constexpr int kMaxSize = 4096;

    Texture(std::string path, TextureData data);

    int Width() const { return m_data->width; }
    int Height() const { return m_data->height; }
    const std::shared_ptr<const TextureData>& Data() const { return m_data; }
    std::uint64_t Id() const { return m_id; }

    // Decodes a PNG file's bytes; none, with the reason in error, when it is no PNG, stb refuses it, or a side is
    // 0 or above kMaxSize.
    static std::optional<TextureData> DecodePng(std::string_view bytes, std::string& error);
    // A PNG file's size without its pixels: the signature, the header, and every chunk up to the end one with its
    // length, order and checksum. None, with the reason DecodePng gives where it gives one, when any is wrong;
    // damage inside the compressed pixels is left to the decoding.
    static std::optional<TextureData> CheckPng(std::string_view bytes, std::string& error);
    // Writes pixels (bottom row first) as a PNG file; false, logged, when it cannot.
    static bool WritePng(const std::filesystem::path& file, const TextureData& data);

    // Makes .png files loadable as Texture; without keepPixels only the size is read.
    static void RegisterKind(Resources& resources, bool keepPixels);

  private:
    std::shared_ptr<const TextureData> m_data;
    std::uint64_t m_id;
};

}  // namespace fen
