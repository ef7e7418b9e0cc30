#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Image.h"

// The catalogue of generated textures and the record of the font the wordmarks were drawn with.
namespace fen::texgen {

struct TextureEntry {
    std::string path;  // resource path; the file is this plus ".png" under the assets root
    bool usesFont;
    std::function<std::optional<Image>(const std::string& fontPath, std::string& error)> make;
};

const std::vector<TextureEntry>& AllTextures();

// The file beside the wordmarks that names the font they were drawn with, relative to the assets root.
inline constexpr const char* kFontRecordFile = "Texture/LOGO_FONT.txt";

// What that file holds for the font at `fontPath`: its name, size and SHA-256 and the text renderer's versions;
// nullopt when the font cannot be read.
std::optional<std::string> FontRecord(const std::string& fontPath);

// The value of a "key value" line of a font record, empty when it has none.
std::string RecordValue(const std::string& record, const std::string& key);

}  // namespace fen::texgen
