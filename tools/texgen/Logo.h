#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Image.h"

// Wordmarks: lines of light text with a dark outline, centred on a transparent canvas, drawn with SDL2_ttf at fixed
// sizes with hinting off so the same font gives the same pixels.
namespace fen::texgen {

struct LogoLine {
    std::string text;  // UTF-8
    int pointSize;     // the largest size; a line too wide for the canvas is drawn smaller
};

struct LogoDesc {
    int width;
    int height;
    std::vector<LogoLine> lines;  // top to bottom
};

// Draws the wordmark with the font file at `fontPath`; nullopt, with the reason in `error`, when the font cannot
// be opened or the lines do not fit.
std::optional<Image> DrawLogo(const std::string& fontPath, const LogoDesc& desc, std::string& error);

// The versions of the libraries that turn a font into pixels, e.g. "SDL_ttf 2.20.1, FreeType 2.12.1, HarfBuzz 6.0.0".
std::string TextRendererVersions();

}  // namespace fen::texgen
