#pragma once
// Font: the game's one text face through SDL2_ttf. Layout reads the metrics at the design size (a label's font size
// in design units), so a label measures the same headless and in any window; glyphs for drawing are rasterised at
// the window's scale into a GlyphAtlas. A font file that cannot be opened or read whole (a table past its end, a
// glyph that does not load) is one error line; labels then measure with fixed fallback metrics and draw no glyphs.
// The file is opened once, as one face whose pixel size is switched to the size each call needs: opening the face
// again for every size cost far more than a switch, and gives the same glyphs and metrics. The face may be opened
// ahead on a thread of its own; it is then used only here, once the first use has waited for that thread.
// Glyphs a label is about to show may be rasterised ahead on another thread, with a face of its own on the same
// file: drawing them then only places their pixels in the atlas, in the order they are drawn, as ever. The advances
// and kernings its layout will ask for are measured there first, and the layout takes them as its own. A screen not
// yet shown may have that thread draw the characters it is sure to show the same way, when it has nothing else.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Texture.h"
#include "platform/widgets/TextLayout.h"

struct _TTF_Font;

namespace fen {

// Where the font lives: the one setting for it.
struct FontSettings {
    static constexpr const char* kFile = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    // Searched for below kFolder when kFile is not there.
    static constexpr const char* kFolder = "/usr/share/fonts";
    static constexpr const char* kFileName = "NanumGothic.ttf";
    // Font sizes are kept within these so a bad layout value cannot ask for a giant face.
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 256;
    // The fallback metrics: every character half the size wide, lines the size apart.
    static constexpr float kFallbackAdvance = 0.5f;
    static constexpr float kFallbackLineHeight = 1.0f;
};

// The default font file (kFile, else the first kFileName below kFolder); empty when neither exists.
std::filesystem::path FindDefaultFontFile();

// A glyph in the atlas: its quad from the pen's left and the line's top in design units (y grows down), and its
// texture coordinates.
struct GlyphImage {
    glm::vec2 offset{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

// One texture of rasterised glyphs for every size and scale, packed in rows, white ink with the glyphs in its alpha.
// When it is full it starts again empty and its generation changes, so cached geometry knows its texture coordinates
// are stale. An atlas without pixels (nothing is ever drawn) places glyphs just the same, so quads and texture
// coordinates do not change, but keeps no image of them.
class GlyphAtlas {
  public:
    static constexpr int kSize = 1024;

    explicit GlyphAtlas(bool keepsPixels = true);
    // Places an image of width x height alpha values (top row first); none when it cannot fit even when empty.
    std::optional<GlyphImage> Add(int width, int height, const std::uint8_t* alpha, int pitch, float scale,
                                  glm::vec2 offset);
    // Places a width x height glyph as Add does; while the atlas keeps pixels, writeRow(row, out) writes the alpha
    // of each row (top first) into out, width values. Without writeRow the glyph is left blank.
    std::optional<GlyphImage> Place(int width, int height, float scale, glm::vec2 offset,
                                    const std::function<void(int row, std::uint8_t* out)>& writeRow);
    // The texture as it stands, always the same one: the glyphs added since it was last asked for are written in
    // place as one revision of their rows. Without pixels, its size alone.
    const std::shared_ptr<Texture>& GetTexture();
    std::uint64_t Generation() const { return m_generation; }
    bool KeepsPixels() const { return m_keepsPixels; }

  private:
    void Clear();
    // The texture made white and clear at the first use.
    void MakeTexture();
    // The texture's pixels to write (copied first while a drawn frame still holds them); null without pixels.
    TextureData* Pixels();
    void MarkRows(int first, int end);

    bool m_keepsPixels;
    std::shared_ptr<Texture> m_texture;
    // Rows (bottom first) written since the texture was last asked for; empty when first >= end.
    int m_dirtyFirst = kSize;
    int m_dirtyEnd = 0;
    int m_x = 1;
    int m_y = 1;  // from the top
    int m_rowHeight = 0;
    std::uint64_t m_generation = 1;
};

class Font {
  public:
    // Opens nothing yet; an empty path is a missing font. Without drawsGlyphs (the back end draws nothing) a glyph is
    // measured and given its room in the atlas, but never rasterised: its quad and texture coordinates are the same.
    explicit Font(std::filesystem::path file, bool drawsGlyphs = true);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Starts opening the file at pixelSize on a thread of its own, so that the first use only takes the face (waiting
    // for it if need be). What went wrong is logged at the first use, as when it opens there. Only before any use.
    void OpenAhead(int pixelSize);
    // True when the file opened (tried once, at the first use).
    bool Loaded();
    // The layout metrics at a design size (clamped to the allowed sizes).
    const GlyphMetrics& Metrics(int size);
    // The glyph image of a resolved character at a design size drawn at scale; none for one without ink or without
    // a font. Its texture coordinates are valid while the atlas keeps its generation.
    std::optional<GlyphImage> Glyph(char32_t code, int size, float scale);
    // Starts measuring ahead the layout of text (with colour tags, as a label reads it) at a design size and
    // rasterising its glyphs, for the scale glyphs were last drawn at. Nothing before the first glyph is drawn, or
    // when none are.
    void Expect(std::string_view text, int size);
    // Forgets the glyphs expected and not begun: the frame's drawing is about to take the machine.
    void DropExpected();
    // Starts drawing ahead the glyphs of characters (plain UTF-8, no tags) at a design size, with their advances, for
    // a screen still to come: behind what labels expect, and kept until drawn there (DropExpected leaves them). For
    // the scale glyphs were last drawn at; nothing before the first glyph is drawn, or when none are.
    void DrawAhead(std::string_view characters, int size);
    GlyphAtlas& Atlas() { return m_atlas; }
    // False when the back end draws nothing: glyphs are then only measured.
    bool DrawsGlyphs() const { return m_drawsGlyphs; }
    // Called once, at the first use, with the file and the reason when the font cannot be used (after its line is
    // logged): a window without text cannot be played. None by default.
    void SetFailureHandler(std::function<void(const std::string& why)> handler) { m_onFailure = std::move(handler); }

  private:
    class SizeMetrics;
    class MappedFile;
    class Rasteriser;
    // A layout value at a design size: the advance of `left`, or the kerning of the pair.
    struct MetricKey {
        int size = 0;
        char32_t left = 0;
        char32_t right = 0;
        bool pair = false;
        auto operator<=>(const MetricKey&) const = default;
    };
    // The value worked out ahead on the glyphs' thread; none when it is not there (yet).
    std::optional<float> TakeMetric(const MetricKey& key);
    // The character code is drawn as: itself, or the replacement for one the face lacks. The face must be open.
    char32_t DrawnAs(char32_t code);
    // The pixel size glyphs of a design size (clamped in place) are drawn ahead at; none while nothing can be.
    std::optional<int> PixelSizeAhead(int& size) const;
    // A face opened, or why it could not be; touches nothing of the font, so it may be made on any thread.
    struct Opening {
        bool initialised = false;
        std::unique_ptr<MappedFile> mapped;
        _TTF_Font* face = nullptr;
        int size = 0;
        std::string error;  // the file and why it cannot be used; empty when the face opened
        // Each printable ASCII character's one-character text size at `size` ({-1, -1} when it could not be
        // measured), as an undrawn glyph takes it; empty unless measured ahead.
        std::vector<std::pair<int, int>> asciiSizes;
        Opening();
        Opening(Opening&&) noexcept;
        Opening& operator=(Opening&&) noexcept;
        ~Opening();
    };
    static Opening OpenFile(const std::filesystem::path& file, int pixelSize);
    // The face set to a pixel size; null without a font or when that size cannot be set.
    _TTF_Font* Face(int pixelSize);
    void Open(int pixelSize);
    void Take(Opening opened);

    std::filesystem::path m_file;
    bool m_drawsGlyphs;
    // Opening the face ahead; joined at the first use or at the end.
    std::thread m_opener;
    Opening m_ahead;
    // The file's bytes for the face, so reading it is no system call; null when it could not be mapped.
    std::unique_ptr<MappedFile> m_mapped;
    bool m_tried = false;
    bool m_loaded = false;
    bool m_initialised = false;
    _TTF_Font* m_face = nullptr;
    int m_faceSize = 0;  // the pixel size the face is set to; 0 when unknown
    // What the face opened ahead measured, at its opening size.
    std::vector<std::pair<int, int>> m_asciiSizes;
    int m_asciiSize = 0;
    std::vector<int> m_badSizes;  // sizes the face refused
    std::map<int, std::unique_ptr<SizeMetrics>> m_metrics;
    struct GlyphKey {
        char32_t code;
        int pixelSize;
        std::uint64_t generation;
        auto operator<=>(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& key) const noexcept {
            const std::uint64_t packed = (static_cast<std::uint64_t>(key.code) << 32) ^
                                         static_cast<std::uint32_t>(key.pixelSize) ^
                                         (key.generation * 0x9E3779B97F4A7C15ull);
            return std::hash<std::uint64_t>{}(packed);
        }
    };
    // Looked up for every character a label sets and shows: hashed rather than ordered.
    std::unordered_map<GlyphKey, std::optional<GlyphImage>, GlyphKeyHash> m_glyphs;
    GlyphAtlas m_atlas;
    std::function<void(const std::string&)> m_onFailure;
    // The scale the last glyph was drawn at; 0 before the first.
    float m_drawnScale = 0.0f;
    // The character each code is drawn as, at every size (the face must be open).
    std::unordered_map<char32_t, char32_t> m_drawnAs;
    // Made at the first glyphs expected; ended before the face.
    std::unique_ptr<Rasteriser> m_rasteriser;
};

}  // namespace fen
