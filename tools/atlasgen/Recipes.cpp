/*
 * Looks up a recipe by a sprite's `draw` value, runs it and turns what it throws into an error
 * text that names the sprite. The value readers return the fallback for an absent key and throw
 * for one of the wrong kind, so a recipe can read its settings without any error handling of its
 * own. The recipe table is built on the first draw and shared by later ones.
 */
#include "Recipes.h"

#include <cctype>

#include "Logo.h"

namespace fen::atlasgen {

namespace {

// AddSceneRecipes assigns by key and runs last, so a name it shares with an earlier group would
// replace that recipe without notice.
const std::map<std::string, Recipe>& AllRecipes() {
    static const std::map<std::string, Recipe> recipes = [] {
        std::map<std::string, Recipe> out;
        AddKitRecipes(out);
        AddPortraitRecipes(out);
        AddItemRecipes(out);
        AddSceneRecipes(out);
        return out;
    }();
    return recipes;
}

}  // namespace

std::optional<Image> DrawSprite(const SpriteDesc& desc, const std::string& fontPath, std::string& error) {
    const auto& recipes = AllRecipes();
    auto it = recipes.find(desc.draw);
    if (it == recipes.end()) {
        error = "sprite \"" + desc.name + "\": no recipe \"" + desc.draw + "\"";
        return std::nullopt;
    }
    try {
        Image image = it->second(DrawInput{desc, fontPath});
        // Thrown inside the try, so a wrong size gets the same sprite prefix as a bad value.
        if (image.width != desc.width || image.height != desc.height)
            throw std::runtime_error("drawn at another size");
        return image;
    } catch (const std::exception& problem) {
        error = "sprite \"" + desc.name + "\": " + problem.what();
        return std::nullopt;
    }
}

bool UsesFont(const SpriteDesc& desc) {
    return desc.values.contains("text");
}

Color ColorValue(const SpriteDesc& desc, const char* key, Color fallback) {
    auto it = desc.values.find(key);
    if (it == desc.values.end())
        return fallback;
    // A value that is not a string becomes one of length zero here and fails the length check
    // below.
    const std::string text = it->is_string() ? it->get<std::string>() : std::string();
    if (text.size() != 6 && text.size() != 8)
        throw std::runtime_error(std::string("\"") + key + "\" is not RRGGBB or RRGGBBAA");
    // std::stoul stops at the first bad digit, so without this loop "12zz34" would pass as 0x12.
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::runtime_error(std::string("\"") + key + "\" is not RRGGBB or RRGGBBAA");
    }
    const unsigned long value = std::stoul(text, nullptr, 16);
    if (text.size() == 6)
        return Hex(static_cast<unsigned>(value));
    // The low byte is the alpha: 3a62c880 gives the colour 3a62c8 and alpha 128 / 255, about 0.5.
    return Hex(static_cast<unsigned>(value >> 8), (value & 255) / 255.0);
}

int IntValue(const SpriteDesc& desc, const char* key, int fallback) {
    auto it = desc.values.find(key);
    if (it == desc.values.end())
        return fallback;
    if (!it->is_number_integer())
        throw std::runtime_error(std::string("\"") + key + "\" is not a whole number");
    return it->get<int>();
}

std::string StringValue(const SpriteDesc& desc, const char* key, const std::string& fallback) {
    auto it = desc.values.find(key);
    if (it == desc.values.end())
        return fallback;
    if (!it->is_string())
        throw std::runtime_error(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

void DrawText(Image& image, const std::string& fontPath, const std::string& text, int pointSize, int cx, int cy,
              int maxWidth) {
    // The wordmark drawing keeps a margin of 12 px on every side of its canvas.
    const int margin = 12;
    // For 20 points and a maxWidth of 60 the canvas asked for is 84 by 64.
    const int height = pointSize * 2 + 2 * margin;
    std::string error;
    const std::optional<Image> drawn =
        texgen::DrawLogo(fontPath, {maxWidth + 2 * margin, height, {{text, pointSize}}}, error);
    if (!drawn)
        throw std::runtime_error(error);
    Over(image, *drawn, cx - drawn->width / 2, cy - drawn->height / 2);
}

}  // namespace fen::atlasgen
