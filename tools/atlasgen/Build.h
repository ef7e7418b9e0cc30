#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Description.h"
#include "Image.h"

// Whole atlases from the description: drawn, packed and encoded; the font record; the check of committed files.
namespace fen::atlasgen {

inline constexpr std::size_t kMaxFileBytes = 200 * 1024;
// Beside the atlases: the font their text was drawn with, relative to the assets root.
inline constexpr const char* kFontRecordFile = "UI/Atlas/ATLAS_FONT.txt";

struct AtlasFiles {
    texgen::Bytes png;
    std::string atlasText;
    bool usesFont = false;
};

// The PNG and .atlas files of one atlas; nullopt, with the reason, when a sprite cannot be drawn, the sprites do
// not fit or the PNG is larger than 200 KB.
std::optional<AtlasFiles> BuildAtlas(const AtlasDesc& atlas, const std::string& fontPath, std::string& error);

// The font record's text for the font at `fontPath` (its name, size, SHA-256 and the text renderer's versions);
// nullopt when the font cannot be read.
std::optional<std::string> AtlasFontRecord(const std::string& fontPath);

// Writes every atlas and the font record under `root`; the problems, empty when all went well.
std::vector<std::string> Generate(const Description& description, const std::filesystem::path& root,
                                  const std::string& fontPath);

// Compares the committed files under `root` with a fresh build, checks their limits and the sprite names the
// tables under <root>/GameData hold; the faults, empty when all hold. A difference in an atlas with text is put
// down to a changed font or text renderer when the record says so.
std::vector<std::string> Check(const Description& description, const std::filesystem::path& root,
                               const std::string& fontPath);

}  // namespace fen::atlasgen
