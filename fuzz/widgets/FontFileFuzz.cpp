// Opens arbitrary bytes as the game's font through SDL2_ttf and measures a line and places its glyphs, as a headless
// label does (the outlines are loaded, not rasterised: a megabyte atlas per input would fill the sanitizer's
// quarantine). A font it opens lays the line out with finite sizes; one it refuses falls back to the fixed metrics.
// Seeds: fuzz/widgets/corpus_font (tools/fontgen).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "../ScratchFile.h"
#include "platform/core/Log.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/TextLayout.h"

namespace {

// The size a face opens at when it is first asked whether it loaded.
constexpr int kOpenedSize = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fen::fuzz::ScratchFolder scratch("fen-fuzz-font");
    static const fen::fuzz::ScratchFile file(scratch / "font.ttf");
    file.Write(std::string_view(reinterpret_cast<const char*>(data), size));
    fen::Log::ClearSinks();
    // A face kept open keeps SDL2_ttf started, so each input does not start and stop the font library again.
    static fen::Font keeper(std::filesystem::path(FEN_SOURCE_DIR) / "fuzz/widgets/corpus_font/fen_fuzz.ttf", false);
    if (!keeper.Loaded()) {
        std::abort();
    }
    fen::Font font(file.Path(), false);
    const bool loaded = font.Loaded();
    static const std::vector<fen::MarkedChar> line = fen::ParseMarkup("A0 \xea\xb0\x80Z\n[ff0000]x\xe2\x82\xac[-]?");
    // The line at the size the face has, then its glyphs at the smallest size and a window's scale: each switch of
    // the face's size runs the font's own size program again, and one switch is enough to try it.
    const fen::GlyphMetrics& metrics = font.Metrics(kOpenedSize);
    const fen::TextLayout layout = fen::LayOutText(line, metrics, {.maxWidth = 200.0f});
    if (!std::isfinite(layout.printedSize.x) || !std::isfinite(layout.printedSize.y)) {
        std::abort();
    }
    if (loaded) {
        for (const char32_t code : {U'A', U'\xac00', U'?'}) {
            (void)font.Glyph(metrics.Resolve(code), 1, 1.5f);
        }
    }
    return 0;
}
