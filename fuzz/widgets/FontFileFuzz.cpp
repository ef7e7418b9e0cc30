// Opens arbitrary bytes as the game's font through SDL2_ttf and measures a line and places its glyphs, as a headless
// label does (the outlines are loaded, not rasterised: a megabyte atlas per input would fill the sanitizer's
// quarantine). A font it opens lays the line out with finite sizes; one it refuses falls back to the fixed metrics.
// Seeds: fuzz/widgets/corpus_font (tools/fontgen).

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/TextLayout.h"

namespace {

// Scratch files on a memory file system where there is one: the disk's syncs would set the pace.
std::filesystem::path ScratchFolder() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        ScratchFolder() / ("fen-fuzz-font-" + std::to_string(::getpid()) + ".ttf");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fen::Log::ClearSinks();
    // A face kept open keeps SDL2_ttf started, so each input does not start and stop the font library again.
    static fen::Font keeper(std::filesystem::path(FEN_SOURCE_DIR) / "fuzz/widgets/corpus_font/fen_fuzz.ttf", false);
    if (!keeper.Loaded()) {
        std::abort();
    }
    fen::Font font(file, false);
    const bool loaded = font.Loaded();
    static const std::vector<fen::MarkedChar> line = fen::ParseMarkup("A0 \xea\xb0\x80Z\n[ff0000]x\xe2\x82\xac[-]?");
    for (const int fontSize : {1, 17, 64}) {
        const fen::GlyphMetrics& metrics = font.Metrics(fontSize);
        const fen::TextLayout layout = fen::LayOutText(line, metrics, {.maxWidth = 200.0f});
        if (!std::isfinite(layout.printedSize.x) || !std::isfinite(layout.printedSize.y)) {
            std::abort();
        }
        if (loaded) {
            for (const char32_t code : {U'A', U'\xac00', U'?'}) {
                (void)font.Glyph(metrics.Resolve(code), fontSize, 1.5f);
            }
        }
    }
    return 0;
}
