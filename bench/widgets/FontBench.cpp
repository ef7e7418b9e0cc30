// A fresh font's first use for a lobby's texts: every label's characters measured at its size (advances, kerning)
// and each glyph given its place in the atlas, against SDL2_ttf used the plain way with a face opened for each size
// (each glyph measured, drawn blended, converted to RGBA and its alpha copied out), all three interleaved so machine
// noise hits each alike. Counters:
//   headless_over_plain   a font that draws nothing (no window) / the plain way
//   drawing_over_plain    a font that draws the glyphs / the plain way
//   plain_us              the plain way, per first use (it keeps no atlas, so it is spared the atlas's image)

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/widgets/Font.h"
#include "platform/widgets/TextLayout.h"

namespace {

// The lobby's labels in both languages, by design size.
const std::vector<std::pair<int, std::string>> kTexts = {
    {32, "Start"},
    {20, "1,500 400 0"},
    {18, "Shop Settings Maps Treasure Ranking Help Reincarnate"},
    {18, "상점 설정 지도 보물 창고 순위 도움말 환생"},
    {28, "Battle"},
    {28, "전투"},
    {40, "+"},
    {16, "404/404"},
    {24, "<>"},
    {20, "Long ago the fen 오래전, 늪지의 백성들은"},
};

struct Key {
    int size;
    char32_t code;
    auto operator<=>(const Key&) const = default;
};

// SDL2_ttf with a face per size; returns a checksum of the alpha so nothing is optimised away.
std::size_t PlainWay(const std::string& bytes) {
    TTF_Init();
    std::map<int, TTF_Font*> faces;
    std::set<Key> measured;
    std::set<Key> drawn;
    std::set<std::pair<Key, char32_t>> kerned;
    std::size_t sum = 0;
    for (const auto& [size, text] : kTexts) {
        TTF_Font*& face = faces[size];
        if (face == nullptr) {
            face = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, size);
        }
        std::vector<char32_t> codes;
        char32_t previous = 0;
        for (char32_t code : fen::DecodeUtf8(text)) {
            if (code == ' ') {
                previous = 0;
                continue;
            }
            const char32_t resolved = TTF_GlyphIsProvided32(face, code) != 0 ? code : fen::kReplacementCharacter;
            if (measured.insert({size, resolved}).second) {
                int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
                TTF_GlyphMetrics32(face, resolved, &minX, &maxX, &minY, &maxY, &advance);
                sum += static_cast<std::size_t>(advance);
            }
            if (previous != 0 && kerned.insert({{size, previous}, resolved}).second) {
                sum += static_cast<std::size_t>(TTF_GetFontKerningSizeGlyphs32(face, previous, resolved) + 8);
            }
            previous = resolved;
            codes.push_back(resolved);
        }
        for (char32_t code : codes) {
            if (!drawn.insert({size, code}).second) {
                continue;
            }
            const SDL_Color white{255, 255, 255, 255};
            SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, code, white);
            if (rendered == nullptr) {
                continue;
            }
            SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(rendered);
            std::vector<std::uint8_t> alpha(static_cast<std::size_t>(surface->w) * surface->h);
            const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
            for (int y = 0; y < surface->h; ++y) {
                for (int x = 0; x < surface->w; ++x) {
                    alpha[static_cast<std::size_t>(y) * surface->w + x] = pixels[y * surface->pitch + x * 4 + 3];
                }
            }
            sum += alpha.size() + alpha[alpha.size() / 2];
            SDL_FreeSurface(surface);
        }
    }
    for (auto& [size, face] : faces) {
        TTF_CloseFont(face);
    }
    TTF_Quit();
    return sum;
}

// The game's font as a label uses it: metrics for the whole text, then its glyphs.
std::size_t FontWay(const std::filesystem::path& file, bool draws) {
    fen::Font font(file, draws);
    std::size_t sum = 0;
    for (const auto& [size, text] : kTexts) {
        const fen::GlyphMetrics& metrics = font.Metrics(size);
        std::vector<char32_t> codes;
        char32_t previous = 0;
        for (char32_t code : fen::DecodeUtf8(text)) {
            if (code == ' ') {
                previous = 0;
                continue;
            }
            const char32_t resolved = metrics.Resolve(code);
            sum += static_cast<std::size_t>(metrics.Advance(resolved));
            if (previous != 0) {
                sum += static_cast<std::size_t>(metrics.Kerning(previous, resolved) + 8);
            }
            previous = resolved;
            codes.push_back(resolved);
        }
        for (char32_t code : codes) {
            if (const std::optional<fen::GlyphImage> image = font.Glyph(code, size, 1.0f)) {
                sum += static_cast<std::size_t>(image->size.x * image->size.y);
            }
        }
    }
    return sum;
}

template <class F>
double Timed(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(run());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LobbyTextsFirstUseBesideAFacePerSize(benchmark::State& state) {
    const std::filesystem::path file = fen::FindDefaultFontFile();
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        state.SkipWithError("the game's font is not installed");
        return;
    }
    double plain = 0.0;
    double headless = 0.0;
    double drawing = 0.0;
    for (auto _ : state) {
        plain += Timed([&] { return PlainWay(bytes); });
        const double headlessTime = Timed([&] { return FontWay(file, false); });
        headless += headlessTime;
        state.SetIterationTime(headlessTime);
        drawing += Timed([&] { return FontWay(file, true); });
    }
    state.counters["headless_over_plain"] = plain > 0.0 ? headless / plain : 0.0;
    state.counters["drawing_over_plain"] = plain > 0.0 ? drawing / plain : 0.0;
    state.counters["plain_us"] = 1e6 * plain / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LobbyTextsFirstUseBesideAFacePerSize)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
