#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "Description.h"
#include "Paint.h"

// The drawing recipes a description's sprites name, and the helpers they share. A recipe draws at the sprite's
// size and throws std::runtime_error for a value it cannot use; DrawSprite turns that into an error text.
namespace fen::atlasgen {

struct DrawInput {
    const SpriteDesc& desc;
    const std::string& fontPath;
};

using Recipe = std::function<Image(const DrawInput&)>;

// Draws one sprite; nullopt, with the sprite and the reason in `error`, for an unknown recipe or value or a font
// that cannot be used.
std::optional<Image> DrawSprite(const SpriteDesc& desc, const std::string& fontPath, std::string& error);

// Whether the sprite's drawing holds text (its "text" value), so a changed font explains a difference.
bool UsesFont(const SpriteDesc& desc);

// The recipes by name, registered by their files.
void AddKitRecipes(std::map<std::string, Recipe>& recipes);
void AddPortraitRecipes(std::map<std::string, Recipe>& recipes);
void AddItemRecipes(std::map<std::string, Recipe>& recipes);
void AddSceneRecipes(std::map<std::string, Recipe>& recipes);

// Values of a sprite entry, with defaults when the key is absent.
Color ColorValue(const SpriteDesc& desc, const char* key, Color fallback);
int IntValue(const SpriteDesc& desc, const char* key, int fallback);
std::string StringValue(const SpriteDesc& desc, const char* key, const std::string& fallback);

// Light text with a dark outline centred on (cx, cy), at most `maxWidth` wide, drawn with the font at `fontPath`.
void DrawText(Image& image, const std::string& fontPath, const std::string& text, int pointSize, int cx, int cy,
              int maxWidth);

// Pictures shared between recipes, centred on (cx, cy) with radius r.
void CoinAt(Image& image, double cx, double cy, double r);
void GemAt(Image& image, double cx, double cy, double r, Color c);
void MedalAt(Image& image, double cx, double cy, double r);
// The king ("king") or the apprentice captain ("theo") without a card, for the story pictures.
Image FigureAlone(int size, const std::string& who, const std::string& mood);

}  // namespace fen::atlasgen
