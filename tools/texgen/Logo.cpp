/*
 * Draws lines of text through SDL_ttf and stacks them in the middle of a canvas. Each line is
 * rendered twice, once as a wide dark outline and once as the light fill, and the two are merged
 * into one image. All lines are drawn before the canvas is made, because their heights decide
 * where the first one starts. Any failing line abandons the whole wordmark.
 */
#include "Logo.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>

namespace fen::texgen {

namespace {

constexpr int kMargin = 12;
constexpr int kLineGap = 2;
constexpr SDL_Color kFill = {255, 248, 232, 255};
constexpr SDL_Color kOutline = {24, 30, 44, 255};

// Pairs TTF_Init with TTF_Quit for one scope, and quits only if the start succeeded. Fonts must be
// closed before the session ends, which holds here because DrawLine closes its own before
// returning.
struct TtfSession {
    bool ok = TTF_Init() == 0;
    ~TtfSession() {
        if (ok)
            TTF_Quit();
    }
};

using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The outline grows with the text but never drops below 2 px: size 90 gives 5, while size 30 would
// give 1 and is raised to 2.
int OutlineOf(int pointSize) {
    return std::max(2, pointSize / 18);
}

// Returns an empty pointer when the font cannot be opened; the caller reads the reason from
// TTF_GetError.
FontPtr Open(const std::string& path, int pointSize) {
    FontPtr font(TTF_OpenFont(path.c_str(), pointSize), &TTF_CloseFont);
    if (font) {
        TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
        TTF_SetFontKerning(font.get(), 1);
        TTF_SetFontStyle(font.get(), TTF_STYLE_NORMAL);
    }
    return font;
}

// Takes ownership of `rendered` and frees it on every path. Null is accepted, so a render call can
// be passed in directly and its failure comes out as nullopt.
std::optional<Image> ToImage(SDL_Surface* rendered) {
    if (rendered == nullptr)
        return std::nullopt;
    SurfacePtr owned(rendered, &SDL_FreeSurface);
    // RGBA32 means the byte order R, G, B, A on any machine, which is the layout Image uses.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!rgba || SDL_LockSurface(rgba.get()) != 0)
        return std::nullopt;
    Image image(rgba->w, rgba->h);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    // Copied row by row because a surface's pitch may be larger than width * 4, while Image rows
    // have no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::copy(pixels + y * rgba->pitch, pixels + y * rgba->pitch + rgba->w * 4, image.At(0, y));
    SDL_UnlockSurface(rgba.get());
    return image;
}

// One line: the outlined text in the dark colour with the filled text over it.
std::optional<Image> DrawLine(const std::string& fontPath, const LogoLine& line, int maxWidth, std::string& error) {
    // Tries the wanted size and then goes down a point at a time until the line fits. Below 8
    // points it gives up with an error, which also happens at once if the wanted size is under 8.
    for (int size = line.pointSize; size >= 8; --size) {
        FontPtr font = Open(fontPath, size);
        if (!font) {
            error = "cannot open the font " + fontPath + ": " + TTF_GetError();
            return std::nullopt;
        }
        const int outline = OutlineOf(size);
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(font.get(), line.text.c_str(), &w, &h) != 0) {
            error = "cannot measure \"" + line.text + "\": " + TTF_GetError();
            return std::nullopt;
        }
        // The font was measured without an outline, which adds its width on both sides: at size
        // 90, text 400 px wide needs 410.
        if (w + 2 * outline > maxWidth)
            continue;
        TTF_SetFontOutline(font.get(), outline);
        std::optional<Image> back = ToImage(TTF_RenderUTF8_Blended(font.get(), line.text.c_str(), kOutline));
        TTF_SetFontOutline(font.get(), 0);
        const std::optional<Image> front = ToImage(TTF_RenderUTF8_Blended(font.get(), line.text.c_str(), kFill));
        if (!back || !front) {
            error = "cannot draw \"" + line.text + "\": " + TTF_GetError();
            return std::nullopt;
        }
        // The outlined image starts one outline width further left and higher than the plain one,
        // so this offset centres the fill inside its border.
        Over(*back, *front, outline, outline);
        return back;
    }
    error = "\"" + line.text + "\" does not fit the width";
    return std::nullopt;
}

}  // namespace

std::optional<Image> DrawLogo(const std::string& fontPath, const LogoDesc& desc, std::string& error) {
    TtfSession session;
    if (!session.ok) {
        error = std::string("SDL_ttf does not start: ") + TTF_GetError();
        return std::nullopt;
    }
    std::vector<Image> lines;
    int total = 0;
    for (const LogoLine& line : desc.lines) {
        // The margin applies to the sides only: a canvas 512 px wide leaves 488 for a line. The
        // height is checked against the full canvas below.
        std::optional<Image> drawn = DrawLine(fontPath, line, desc.width - 2 * kMargin, error);
        if (!drawn)
            return std::nullopt;
        // Gaps count only between lines, so three lines of 40 px make 124.
        total += drawn->height + (lines.empty() ? 0 : kLineGap);
        lines.push_back(std::move(*drawn));
    }
    if (total > desc.height) {
        error = "the lines are " + std::to_string(total) + " px tall, the canvas " + std::to_string(desc.height);
        return std::nullopt;
    }
    Image canvas(desc.width, desc.height);
    // Splits the spare height evenly: 124 px of lines on a canvas of 128 start at y = 2.
    int y = (desc.height - total) / 2;
    for (const Image& line : lines) {
        Over(canvas, line, (desc.width - line.width) / 2, y);
        y += line.height + kLineGap;
    }
    return canvas;
}

std::string TextRendererVersions() {
    TtfSession session;  // FreeType reports its version only while SDL_ttf runs
    const SDL_version* ttf = TTF_Linked_Version();
    int major = 0;
    int minor = 0;
    int patch = 0;
    TTF_GetFreeTypeVersion(&major, &minor, &patch);
    std::string out = "SDL_ttf " + std::to_string(ttf->major) + "." + std::to_string(ttf->minor) + "." +
                      std::to_string(ttf->patch) + ", FreeType " + std::to_string(major) + "." + std::to_string(minor) +
                      "." + std::to_string(patch);
    // Reuses the three variables, which is safe only because the FreeType numbers are already in
    // `out`.
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    return out + ", HarfBuzz " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace fen::texgen
