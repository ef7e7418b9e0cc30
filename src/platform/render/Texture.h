#pragma once
// Texture: RGBA8 pixels with a size and a stable id for the packet; loaded from PNG by resource path through
// stb_image (no window needed). Rows are kept bottom first, as screen pixels and OpenGL count them. Where nothing is
// ever drawn (the back end wants no frames) a loaded texture keeps its size but no pixels: the file's structure is
// checked instead of decoded, so a cut or damaged one is still refused. In a window the pixels are decoded where the
// file is read (on a read-ahead thread when prefetched) and dropped once the back end holds its own copy; a file whose
// compressed pixels alone are damaged loads with its size and draws blank, logged when it loads.
// An editable texture (the glyph atlas) keeps its pixels and is changed in place: each change steps its revision and
// records the rows it touched, so a back end uploads only those.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/resources/Asset.h"

namespace fen {

class Resources;

class Texture : public Asset {
  public:
    static constexpr int kMaxSize = 4096;

    Texture(std::string path, TextureData data, bool editable = false);

    int Width() const { return m_data->width; }
    int Height() const { return m_data->height; }
    std::shared_ptr<const TextureData> Data() const { return m_data; }
    std::uint64_t Id() const { return m_id; }
    bool HasPixels() const { return !m_data->pixels.empty(); }

    // Drops the pixels of a texture that is not editable, keeping its size: the back end holds its own copy.
    void ReleasePixels() const;

    // 1 as made; steps at each change of an editable texture's pixels.
    std::uint64_t Revision() const { return m_revision; }
    // The band of rows (first, count; bottom first) changed since that revision; none when it is older than the
    // changes recorded.
    std::optional<std::pair<int, int>> ChangedRowsSince(std::uint64_t revision) const;
    // An editable texture's pixels to change, copied first when a packet still shares them; then RowsChanged.
    TextureData& EditPixels();
    // Records a change of rows [first, first + count) as the next revision.
    void RowsChanged(int first, int count);

    // Decodes a PNG file's bytes; none, with the reason in error, when it is no PNG, stb refuses it, or a side is
    // 0 or above kMaxSize.
    static std::optional<TextureData> DecodePng(std::string_view bytes, std::string& error);
    // A PNG file's size without its pixels: the signature, the header, and every chunk up to the end one with its
    // length, order and checksum. None, with the reason DecodePng gives where it gives one, when any is wrong;
    // damage inside the compressed pixels is left to the decoding.
    static std::optional<TextureData> CheckPng(std::string_view bytes, std::string& error);
    // Fills the map of the texels whose alpha is 255 (TextureData::opaque) from the pixels.
    static void MapOpaque(TextureData& data);
    // Fills the runs of texels of one colour along each row (TextureData::runs) from the pixels.
    static void MapRuns(TextureData& data);
    // Writes pixels (bottom row first) as a PNG file; false, logged, when it cannot.
    static bool WritePng(const std::filesystem::path& file, const TextureData& data);

    // Makes .png files loadable as Texture; without keepPixels only the size is read.
    static void RegisterKind(Resources& resources, bool keepPixels);

  private:
    struct Change {
        std::uint64_t revision;
        int first;
        int end;
    };
    // Dropped by ReleasePixels, which changes no figure a caller reads but the pixels.
    mutable std::shared_ptr<TextureData> m_data;
    std::uint64_t m_id;
    bool m_editable;
    std::uint64_t m_revision = 1;
    std::vector<Change> m_changes;  // the latest few, oldest first
};

}  // namespace fen
