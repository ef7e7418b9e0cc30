// The font against SDL2_ttf used the plain way, a face opened at each size: every character of the shipped texts at
// every size the layouts use gives the same metrics and the same glyph pixels, in any order of sizes; and a font that
// draws nothing gives every glyph the quad and atlas place a drawing one gives it; glyphs rasterised ahead fill the
// atlas as glyphs drawn in place; and a font opened ahead on its own thread measures, draws and fails as one opened
// at its first use.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/TextLayout.h"
#include "support/TempDir.h"

namespace fen::test {
namespace {

// Every character of the shipped tables and layouts, with the replacement the font draws for those it lacks.
std::vector<char32_t> ShippedCharacters() {
    std::set<char32_t> codes{kReplacementCharacter};
    const std::filesystem::path assets = SourceAssetsDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".txt" && ext != ".json")) {
            continue;
        }
        for (char32_t code : DecodeUtf8(ReadFile(entry.path()))) {
            if (code >= 0x20) {
                codes.insert(code);
            }
        }
    }
    return {codes.begin(), codes.end()};
}

// The pixel sizes text is drawn at: every layout's font size, the label default and the debug buttons' size, in a
// 720-line window and a 1080-line one.
std::vector<int> PixelSizesUsed() {
    std::set<int> design{Label::kDefaultFontSize, 18};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceAssetsDir() / "UI")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") {
            continue;
        }
        const std::string text = ReadFile(entry.path());
        const std::string key = "\"fontSize\"";
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            std::size_t digits = text.find_first_not_of(" \t\r\n:", at + key.size());
            int size = 0;
            while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
                size = size * 10 + (text[digits++] - '0');
            }
            if (size > 0) {
                design.insert(size);
            }
        }
    }
    std::set<int> pixels;
    for (int size : design) {
        pixels.insert(size);
        pixels.insert(static_cast<int>(std::lround(static_cast<float>(size) * 1.5f)));
    }
    return {pixels.begin(), pixels.end()};
}

std::string Utf8(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

struct Alpha {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;  // top row first
    bool operator==(const Alpha&) const = default;
};

// SDL2_ttf used directly: one face per pixel size, each opened from the file.
class PlainFaces {
  public:
    PlainFaces() {
        EXPECT_EQ(TTF_Init(), 0);
        m_file = FindDefaultFontFile();
    }
    ~PlainFaces() {
        for (auto& [size, face] : m_faces) {
            TTF_CloseFont(face);
        }
        TTF_Quit();
    }
    PlainFaces(const PlainFaces&) = delete;
    PlainFaces& operator=(const PlainFaces&) = delete;

    TTF_Font* At(int size) {
        TTF_Font*& face = m_faces[size];
        if (face == nullptr) {
            face = TTF_OpenFont(m_file.string().c_str(), size);
            EXPECT_NE(face, nullptr) << size;
        }
        return face;
    }
    // The glyph drawn blended, converted to RGBA and its alpha read: none when SDL2_ttf draws nothing.
    std::optional<Alpha> Draw(int size, char32_t code) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(At(size), code, white);
        if (rendered == nullptr) {
            return std::nullopt;
        }
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        Alpha alpha{surface->w, surface->h, {}};
        const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                alpha.values.push_back(pixels[y * surface->pitch + x * 4 + 3]);
            }
        }
        SDL_FreeSurface(surface);
        return alpha;
    }
    char32_t Resolve(int size, char32_t code) {
        return TTF_GlyphIsProvided32(At(size), code) != 0 ? code : kReplacementCharacter;
    }

  private:
    std::filesystem::path m_file;
    std::map<int, TTF_Font*> m_faces;
};

// The glyph's pixels where the atlas placed it.
Alpha InAtlas(GlyphAtlas& atlas, const GlyphImage& image) {
    const std::vector<std::uint8_t>& pixels = atlas.GetTexture()->Data()->pixels;
    const int x0 = static_cast<int>(std::lround(image.uvMin.x * GlyphAtlas::kSize));
    const int top = GlyphAtlas::kSize - static_cast<int>(std::lround(image.uvMax.y * GlyphAtlas::kSize));
    Alpha alpha{static_cast<int>(image.size.x), static_cast<int>(image.size.y), {}};
    for (int y = 0; y < alpha.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(GlyphAtlas::kSize - 1 - (top + y)) * GlyphAtlas::kSize;
        for (int x = 0; x < alpha.width; ++x) {
            alpha.values.push_back(pixels.at((row + static_cast<std::size_t>(x0 + x)) * 4 + 3));
        }
    }
    return alpha;
}

TEST(FontTest, ShippedTextHasTheMetricsAndPixelsOfAFaceOpenedAtEachSizeInAnyOrderOfSizes) {
    ASSERT_FALSE(FindDefaultFontFile().empty()) << "the game's font is not installed";
    const std::vector<char32_t> codes = ShippedCharacters();
    const std::vector<int> sizes = PixelSizesUsed();
    // Latin, digits and Hangul are all there.
    for (char32_t code : {U'A', U'z', U'0', U'9', U'게', U'임'}) {
        ASSERT_NE(std::find(codes.begin(), codes.end(), code), codes.end());
    }
    PlainFaces plain;
    Font font(FindDefaultFontFile());
    ASSERT_TRUE(font.Loaded());
    for (int size : sizes) {
        EXPECT_EQ(font.Metrics(size).LineHeight(), static_cast<float>(TTF_FontLineSkip(plain.At(size)))) << size;
    }
    // Characters outside and sizes inside, so the font changes size at every call.
    std::map<int, char32_t> previous;
    bool anyDrawn = false;
    for (char32_t code : codes) {
        for (int size : sizes) {
            const GlyphMetrics& metrics = font.Metrics(size);
            const char32_t resolved = metrics.Resolve(code);
            ASSERT_EQ(resolved, plain.Resolve(size, code)) << static_cast<unsigned>(code) << " at " << size;
            int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
            ASSERT_EQ(TTF_GlyphMetrics32(plain.At(size), resolved, &minX, &maxX, &minY, &maxY, &advance), 0);
            EXPECT_EQ(metrics.Advance(resolved), static_cast<float>(advance))
                << static_cast<unsigned>(code) << " at " << size;
            if (auto it = previous.find(size); it != previous.end()) {
                EXPECT_EQ(metrics.Kerning(it->second, resolved),
                          static_cast<float>(TTF_GetFontKerningSizeGlyphs32(plain.At(size), it->second, resolved)))
                    << static_cast<unsigned>(code) << " at " << size;
            }
            previous[size] = resolved;

            const std::optional<Alpha> expected = plain.Draw(size, resolved);
            const std::optional<GlyphImage> image = font.Glyph(resolved, size, 1.0f);
            ASSERT_EQ(image.has_value(), expected.has_value()) << static_cast<unsigned>(code) << " at " << size;
            if (image) {
                ASSERT_EQ(InAtlas(font.Atlas(), *image), *expected) << static_cast<unsigned>(code) << " at " << size;
                anyDrawn = true;
            }
        }
    }
    EXPECT_TRUE(anyDrawn);
}

// Nothing drawn, a glyph is only measured: SDL2_ttf draws one exactly as large as it measures that one-character
// text, so the quads and atlas places are those of the drawn glyphs.
TEST(FontTest, AFontThatDrawsNothingPlacesEveryGlyphAsADrawingOneDoes) {
    ASSERT_FALSE(FindDefaultFontFile().empty()) << "the game's font is not installed";
    const std::vector<char32_t> codes = ShippedCharacters();
    const std::vector<int> sizes = PixelSizesUsed();
    {
        PlainFaces plain;
        for (int size : sizes) {
            for (char32_t code : codes) {
                const char32_t resolved = plain.Resolve(size, code);
                int width = -1;
                int height = -1;
                const bool measured = TTF_SizeUTF8(plain.At(size), Utf8(resolved).c_str(), &width, &height) == 0;
                const std::optional<Alpha> drawn = plain.Draw(size, resolved);
                ASSERT_EQ(drawn.has_value(), measured && width > 0) << static_cast<unsigned>(code) << " at " << size;
                if (drawn) {
                    ASSERT_EQ(drawn->width, width) << static_cast<unsigned>(code) << " at " << size;
                    ASSERT_EQ(drawn->height, height) << static_cast<unsigned>(code) << " at " << size;
                }
            }
        }
    }

    Font drawing(FindDefaultFontFile(), true);
    Font placing(FindDefaultFontFile(), false);
    EXPECT_TRUE(drawing.Atlas().KeepsPixels());
    EXPECT_FALSE(placing.Atlas().KeepsPixels());
    // Enough glyphs that both atlases fill up and start again.
    std::uint64_t generation = placing.Atlas().Generation();
    for (float scale : {1.0f, 1.5f}) {
        for (int size : sizes) {
            const GlyphMetrics& metrics = drawing.Metrics(size);
            for (char32_t code : codes) {
                const char32_t resolved = metrics.Resolve(code);
                const std::optional<GlyphImage> drawn = drawing.Glyph(resolved, size, scale);
                const std::optional<GlyphImage> placed = placing.Glyph(resolved, size, scale);
                ASSERT_EQ(placed.has_value(), drawn.has_value()) << static_cast<unsigned>(code) << " at " << size;
                if (drawn) {
                    EXPECT_EQ(placed->offset, drawn->offset);
                    EXPECT_EQ(placed->size, drawn->size) << static_cast<unsigned>(code) << " at " << size;
                    EXPECT_EQ(placed->uvMin, drawn->uvMin) << static_cast<unsigned>(code) << " at " << size;
                    EXPECT_EQ(placed->uvMax, drawn->uvMax) << static_cast<unsigned>(code) << " at " << size;
                }
                ASSERT_EQ(placing.Atlas().Generation(), drawing.Atlas().Generation());
            }
        }
    }
    EXPECT_NE(placing.Atlas().Generation(), generation);
    // The placing atlas holds no image: its texture has the atlas's size and no pixels.
    const TextureData& data = *placing.Atlas().GetTexture()->Data();
    EXPECT_EQ(data.width, GlyphAtlas::kSize);
    EXPECT_EQ(data.height, GlyphAtlas::kSize);
    EXPECT_TRUE(data.pixels.empty());
    EXPECT_FALSE(drawing.Atlas().GetTexture()->Data()->pixels.empty());
}

// What a font gives for a few characters at two sizes and two scales, and what it logged on the way.
struct FontUse {
    bool loaded = false;
    std::vector<float> metrics;
    std::vector<std::optional<GlyphImage>> glyphs;
    std::vector<std::uint8_t> atlas;
    std::vector<std::string> lines;
};

FontUse Use(Font& font) {
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    FontUse use;
    // A Latin pair with kerning, Hangul, a digit and a character the font lacks.
    const std::vector<char32_t> text{U'A', U'V', U'\uD55C', U'7', U'\U0001F600'};
    for (int size : {24, 30}) {
        const GlyphMetrics& metrics = font.Metrics(size);
        use.metrics.push_back(metrics.LineHeight());
        char32_t previous = 0;
        for (char32_t code : text) {
            const char32_t resolved = metrics.Resolve(code);
            use.metrics.push_back(static_cast<float>(resolved));
            use.metrics.push_back(metrics.Advance(resolved));
            use.metrics.push_back(previous != 0 ? metrics.Kerning(previous, resolved) : 0.0f);
            previous = resolved;
            for (float scale : {1.0f, 1.5f}) {
                use.glyphs.push_back(font.Glyph(resolved, size, scale));
            }
        }
    }
    use.loaded = font.Loaded();
    use.atlas = font.Atlas().GetTexture()->Data()->pixels;
    Log::RemoveSink(sink);
    use.lines = sink->Texts();
    return use;
}

bool SameGlyph(const std::optional<GlyphImage>& a, const std::optional<GlyphImage>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || (a->offset == b->offset && a->size == b->size && a->uvMin == b->uvMin && a->uvMax == b->uvMax);
}

bool SameLayout(const TextLayout& a, const TextLayout& b) {
    const auto same = [](const LaidGlyph& x, const LaidGlyph& y) {
        return x.code == y.code && x.origin == y.origin && x.advance == y.advance && x.index == y.index;
    };
    return a.lineCount == b.lineCount && a.shownCount == b.shownCount && a.printedSize == b.printedSize &&
           std::equal(a.glyphs.begin(), a.glyphs.end(), b.glyphs.begin(), b.glyphs.end(), same);
}

// Glyphs told ahead are rasterised on the font's own thread, drawn ones taken from it or drawn in place when it has
// not begun them or they were forgotten: the atlas gets the same pixels in the same places as from a font told nothing,
// tags, spaces and breaks aside and characters the font lacks drawn as its replacement, through a restart of the atlas.
// The advances and kernings measured there with them lay the texts out as a font told nothing does. So do characters
// drawn ahead for a screen to come, which wait behind the texts and are not forgotten with them.
TEST(FontTest, GlyphsExpectedAheadFillTheAtlasAsGlyphsDrawnInPlace) {
    ASSERT_FALSE(FindDefaultFontFile().empty()) << "the game's font is not installed";
    std::vector<char32_t> codes = ShippedCharacters();
    codes.push_back(U'\U0001F600');  // not in the font
    const std::vector<int> sizes = PixelSizesUsed();
    std::string text = "[FF8800]";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        text += Utf8(codes[i]) + (i % 10 == 9 ? "\n" : " ");
    }
    text += "[-]";
    std::string plain;
    for (char32_t code : codes) {
        plain += Utf8(code);
    }
    // Pairs the font kerns, wrapped at a width.
    const std::string words = "AVA To. Wave LT Yo\nWAV 오스윈 왕의 군대 \U0001F600A";
    TextLayoutOptions wrapped;
    wrapped.maxWidth = 120.0f;
    Font inPlace(FindDefaultFontFile());
    Font ahead(FindDefaultFontFile());
    // Before any glyph is drawn there is no scale to draw ahead at: nothing happens.
    ahead.Expect(text, sizes.front());
    ahead.DrawAhead(plain, sizes.front());
    const std::uint64_t generation = ahead.Atlas().Generation();
    for (float scale : {1.0f, 1.5f}) {
        for (int size : sizes) {
            ahead.DrawAhead(plain, size);
            ahead.Expect(words, size);
            ahead.Expect(text, size);
            if (size % 2 == 1) {
                // Forgotten before most are begun: those are drawn in place.
                ahead.DropExpected();
            }
            const GlyphMetrics& metrics = inPlace.Metrics(size);
            for (char32_t code : codes) {
                const char32_t resolved = metrics.Resolve(code);
                const std::optional<GlyphImage> expected = inPlace.Glyph(resolved, size, scale);
                const std::optional<GlyphImage> image = ahead.Glyph(resolved, size, scale);
                ASSERT_TRUE(SameGlyph(image, expected)) << static_cast<unsigned>(code) << " at " << size;
            }
            ASSERT_EQ(ahead.Atlas().GetTexture()->Data()->pixels, inPlace.Atlas().GetTexture()->Data()->pixels)
                << size << " at scale " << scale;
            for (const std::string* laid : std::initializer_list<const std::string*>{&words, &text}) {
                ASSERT_TRUE(SameLayout(LayOutText(ParseMarkup(*laid), ahead.Metrics(size), wrapped),
                                       LayOutText(ParseMarkup(*laid), inPlace.Metrics(size), wrapped)))
                    << *laid << " at " << size;
            }
        }
    }
    EXPECT_NE(ahead.Atlas().Generation(), generation);
}

TEST(FontTest, AFontOpenedAheadMeasuresDrawsAndFailsAsOneOpenedAtItsFirstUse) {
    ASSERT_FALSE(FindDefaultFontFile().empty()) << "the game's font is not installed";
    TempDir dir;
    WriteFile(dir / "NotAFont.ttf", std::string(4096, 'x'));
    struct Case {
        const char* name;
        std::filesystem::path file;
        int aheadSize;  // the pixel size opened ahead at; 0 for none
    };
    const std::vector<Case> cases = {
        {"the font, ahead at its first size", FindDefaultFontFile(), 24},
        {"the font, ahead at another size", FindDefaultFontFile(), 32},
        {"the font, ahead at a size out of range", FindDefaultFontFile(), 100000},
        {"a missing file", dir / "NoSuchFont.ttf", 24},
        {"a file that is no font", dir / "NotAFont.ttf", 24},
        {"no file found", std::filesystem::path(), 24},
    };
    // Drawn, as in the window, and undrawn, as headless, where the glyphs take the room measured ahead.
    for (const bool draws : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (draws ? ", drawn" : ", undrawn"));
            Font plain(c.file, draws);
            const FontUse expected = Use(plain);
            Font ahead(c.file, draws);
            auto sink = std::make_shared<CaptureSink>();
            Log::AddSink(sink);
            ahead.OpenAhead(c.aheadSize);
            Log::RemoveSink(sink);
            EXPECT_TRUE(sink->Records().empty());
            const FontUse got = Use(ahead);
            EXPECT_EQ(got.loaded, expected.loaded);
            EXPECT_EQ(got.lines, expected.lines);
            EXPECT_EQ(got.metrics, expected.metrics);
            ASSERT_EQ(got.glyphs.size(), expected.glyphs.size());
            for (std::size_t i = 0; i < got.glyphs.size(); ++i) {
                EXPECT_TRUE(SameGlyph(got.glyphs[i], expected.glyphs[i])) << i;
            }
            EXPECT_EQ(got.atlas, expected.atlas);
        }
    }
    // A font opened ahead and never used logs nothing and lets its face go.
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    for (const std::filesystem::path& file : {FindDefaultFontFile(), dir / "NotAFont.ttf"}) {
        Font unused(file, true);
        unused.OpenAhead(24);
    }
    Log::RemoveSink(sink);
    EXPECT_TRUE(sink->Records().empty());
}

// The byte range of a table of a TrueType file, from its directory.
std::pair<std::size_t, std::size_t> TableRange(const std::string& font, const char* tag) {
    auto at = [&](std::size_t offset, int bytes) {
        std::size_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = (value << 8) | static_cast<unsigned char>(font[offset + static_cast<std::size_t>(i)]);
        }
        return value;
    };
    for (std::size_t i = 0; i < at(4, 2); ++i) {
        const std::size_t record = 12 + 16 * i;
        if (font.compare(record, 4, tag) == 0) {
            return {at(record + 8, 4), at(record + 12, 4)};
        }
    }
    return {0, 0};
}

TEST(FontTest, AFontThatCannotBeReadWholeIsOneErrorLineAndMeasuresWithTheFallback) {
    ASSERT_FALSE(FindDefaultFontFile().empty()) << "the game's font is not installed";
    const std::string whole = ReadFile(FindDefaultFontFile());
    auto damaged = [&](const char* tag, char fill) {
        std::string bytes = whole;
        const auto [offset, length] = TableRange(whole, tag);
        EXPECT_GT(length, 0u) << tag;
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, fill);
        return bytes;
    };
    TempDir dir;
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut to a tenth", whole.substr(0, whole.size() / 10), "ends at byte"},
        {"glyph outlines overwritten", damaged("glyf", '\xff'), "cannot be read"},
        {"glyph offsets overwritten", damaged("loca", '\xff'), "have no outlines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "Damaged.ttf";
        WriteFile(file, c.bytes);
        for (const bool ahead : {false, true}) {
            Font font(file, false);
            std::vector<std::string> told;
            font.SetFailureHandler([&](const std::string& why) { told.push_back(why); });
            ScopedLogCapture capture;
            if (ahead) {
                font.OpenAhead(24);
            }
            EXPECT_FALSE(font.Loaded());
            EXPECT_EQ(font.Metrics(20).Advance(U'A'), 20 * FontSettings::kFallbackAdvance);
            EXPECT_FALSE(font.Glyph(U'A', 20, 1.0f));
            ASSERT_EQ(capture->Records().size(), 1u);
            const std::string& line = capture->Records()[0].text;
            EXPECT_EQ(capture->Records()[0].level, LogLevel::Error);
            EXPECT_NE(line.find("PLATFORM, Font " + file.string() + " cannot be read whole ("), std::string::npos)
                << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
            EXPECT_NE(line.find("labels measure with fixed metrics and show no text"), std::string::npos) << line;
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(line.find(told[0]), std::string::npos) << told[0];
        }
    }
    // The whole font opens and tells nothing.
    Font font(FindDefaultFontFile(), false);
    bool told = false;
    font.SetFailureHandler([&](const std::string&) { told = true; });
    EXPECT_TRUE(font.Loaded());
    EXPECT_FALSE(told);
}

}  // namespace
}  // namespace fen::test
