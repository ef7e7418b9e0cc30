/*
 * Tests the path from a description through drawing, packing and table checks to the written
 * files. Small descriptions written inline provoke single faults, while the shipped description is
 * held against the repository's own tables and atlases. Packed output is read back with the render
 * module's reader and PNG decoder, so the two sides have to agree on layout. Tests that write
 * files do so in a scratch directory of their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Atlas.h"
#include "Build.h"
#include "Description.h"
#include "Recipes.h"
#include "Tables.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Texture.h"

namespace fen::atlasgen {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement and can
// be read back at once.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Owns a temporary directory for the length of a test. The process id in the name keeps parallel
// test processes apart, but two objects in one process would share the path and empty each other's
// files, so only one may live at a time.
class ScratchDir {
  public:
    ScratchDir() : m_path(std::filesystem::temp_directory_path() / ("fen_atlasgen_" + std::to_string(::getpid()))) {
        // A crashed run with the same process id may have left files behind, and strays would
        // change what Check reports.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// The ASSERT macros need a function returning void, so this one records the failure with EXPECT
// and hands back an empty description.
Description Parse(const std::string& text) {
    std::string error;
    std::optional<Description> description = ReadDescription(text, error);
    EXPECT_TRUE(description) << error;
    return description ? *description : Description{};
}

// The description is read from the source tree at run time, so editing it affects these tests
// without a rebuild.
Description Shipped() {
    return Parse(ReadFile(std::filesystem::path(FEN_SOURCE_DIR) / "tools/atlasgen/atlases.json"));
}

TEST(AtlasDescription, RefusesWhatCannotBeDrawnOrPlaced) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text breaks one rule, and its reason is a piece of the expected error, not the whole
    // wording. In the border case, 5 and 4 add up to 9 on a sprite 8 px wide and high.
    const Case cases[] = {
        {"{", "parse"},
        {R"({"atlases": [{"path": "A", "sprites": [{"name": "X", "draw": "white", "size": [0, 4]}]}]})", "size"},
        {R"({"atlases": [{"path": "A", "sprites": [{"name": "X", "draw": "white", "size": [4, 4]},
                                                  {"name": "X", "draw": "white", "size": [4, 4]}]}]})",
         "named twice"},
        {R"({"atlases": [{"path": "A", "sprites": [{"name": "X", "draw": "white", "size": [8, 8],
                                                   "border": [5, 0, 4, 0]}]}]})",
         "border"},
        {R"({"atlases": [{"path": "A", "sprites": [{"name": "X", "draw": "white", "size": [8, 8],
                                                   "padding": [-1, 0, 0, 0]}]}]})",
         "negative"},
        {R"({"atlases": [{"path": "A", "sprites": [{"name": "X", "draw": "white", "size": [4, 4]}]}],
             "tables": [{"table": "table_map", "column": 2, "atlas": "B"}]})",
         "no atlas"},
        {R"({"atlases": [{"path": "A", "sprites": [{"draw": "white", "size": [4, 4]}]}]})", "name"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message from an earlier case cannot satisfy a later one.
        std::string error;
        EXPECT_FALSE(ReadDescription(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AtlasRecipes, AnUnknownRecipeOrValueNamesTheSprite) {
    // All of these parse, since the description reader leaves a recipe's own values alone; they
    // fail only when drawn. "blue" has neither 6 nor 8 digits, tier 4 is above the 3 tiers given,
    // and 9 is past the last story picture.
    const char* entries[] = {
        R"({"name": "S", "draw": "nothing", "size": [8, 8]})",
        R"({"name": "S", "draw": "button", "size": [32, 32], "color": "blue"})",
        R"({"name": "S", "draw": "relic", "size": [32, 32], "item": "teapot"})",
        R"({"name": "S", "draw": "soldier", "size": [32, 32], "sort": "ARCHER", "tier": 4, "tiers": 3})",
        R"({"name": "S", "draw": "story", "size": [64, 36], "picture": 9})",
    };
    for (const char* entry : entries) {
        const Description d = Parse(std::string(R"({"atlases": [{"path": "A", "sprites": [)") + entry + "]}]}");
        // Stops the test here if parsing failed, before the first element is used.
        ASSERT_EQ(d.atlases.size(), 1u);
        std::string error;
        EXPECT_FALSE(DrawSprite(d.atlases[0].sprites[0], FEN_ATLAS_FONT, error)) << entry;
        EXPECT_NE(error.find("sprite \"S\""), std::string::npos) << error;
    }
}

// Three sprites of distinct colours, read back as the game reads them: the render module's atlas reader and its
// PNG decoder, which keeps the bottom row first.
TEST(AtlasPacking, RectanglesCountFromTheBottomAsTheRenderModuleReadsThem) {
    AtlasDesc atlas{"UI/Test", {}};
    // Width and height differ in the first two, so swapping them would show.
    const std::pair<int, int> sizes[] = {{40, 10}, {12, 30}, {20, 20}};
    const Color colours[] = {Hex(0xff0000), Hex(0x00ff00), Hex(0x0000ff)};
    std::vector<Image> drawn;
    for (int i = 0; i < 3; ++i) {
        SpriteDesc desc;
        desc.name = "S" + std::to_string(i);
        desc.width = sizes[i].first;
        desc.height = sizes[i].second;
        // A different border for each sprite shows whether the values stay with their own name.
        desc.border[0] = i;
        atlas.sprites.push_back(desc);
        Image image(desc.width, desc.height);
        Fill(image, Box(0, 0, desc.width, desc.height), colours[i]);
        // One black pixel at the sprite's top left, to see which way up it landed.
        std::fill(image.At(0, 0), image.At(0, 0) + 3, std::uint8_t{0});
        // Images and descriptions are matched by position, so both lists are filled in the same
        // pass.
        drawn.push_back(image);
    }
    std::string error;
    const std::optional<BuiltAtlas> built = Compose(atlas, drawn, error);
    ASSERT_TRUE(built) << error;
    // The reader is given the real texture size along with the atlas text.
    const std::optional<AtlasFile> file =
        ReadAtlasFile(built->atlasText, built->texture.width, built->texture.height, error);
    ASSERT_TRUE(file) << error << "\n" << built->atlasText;
    const texgen::Bytes png = texgen::EncodePng(built->texture);
    const std::optional<TextureData> texture = Texture::DecodePng(std::string(png.begin(), png.end()), error);
    ASSERT_TRUE(texture) << error;
    ASSERT_EQ(file->sprites.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const SpriteInfo& sprite = file->sprites[i];
        EXPECT_EQ(sprite.name, "S" + std::to_string(i));
        EXPECT_EQ(sprite.rect.z, sizes[i].first);
        EXPECT_EQ(sprite.rect.w, sizes[i].second);
        EXPECT_EQ(sprite.border.x, i);
        // Four bytes per pixel, with row 0 at the bottom of the texture, the way DecodePng returns
        // it.
        const auto pixel = [&](int x, int y) {
            return &texture->pixels[(static_cast<std::size_t>(y) * texture->width + x) * 4];
        };
        // Bottom right of the rectangle: the sprite's colour; top left: the marker.
        const std::uint8_t* bottomRight = pixel(sprite.rect.x + sprite.rect.z - 1, sprite.rect.y);
        EXPECT_EQ(bottomRight[0], texgen::ToByte(colours[i].r));
        EXPECT_EQ(bottomRight[1], texgen::ToByte(colours[i].g));
        const std::uint8_t* topLeft = pixel(sprite.rect.x, sprite.rect.y + sprite.rect.w - 1);
        // The channels are unsigned, so a sum of 0 means that all three are 0.
        EXPECT_EQ(topLeft[0] + topLeft[1] + topLeft[2], 0) << sprite.name;
        // The gutter repeats the edge, so filtering never reaches a neighbour.
        EXPECT_EQ(pixel(sprite.rect.x + sprite.rect.z, sprite.rect.y)[2], bottomRight[2]);
    }
}

// Four squares of 1024 would fill 2048 by 2048 exactly and leave nothing for the gutters, while
// squares of 1000 leave 48 px each way.
TEST(AtlasPacking, PackingRefusesMoreThanOneLargestTextureHolds) {
    EXPECT_TRUE(Pack({{1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}}));
    EXPECT_FALSE(Pack({{1024, 1024}, {1024, 1024}, {1024, 1024}, {1024, 1024}}));
    const std::optional<Packing> small = Pack({{10, 10}});
    ASSERT_TRUE(small);
    // A tiny sprite still gets a texture 64 px wide, not one cut down to its own size.
    EXPECT_EQ(small->width, 64);
}

TEST(AtlasTables, ANameNoAtlasHoldsAShortRowAndAMissingTableAreFaults) {
    ScratchDir dir;
    // The first table is listed twice: once for the whole cell in column 2, once for the first
    // part of the cell in column 1. The second table is never written.
    const Description d = Parse(R"({"atlases": [{"path": "UI/A", "sprites": [
        {"name": "Icon_Lock", "draw": "white", "size": [4, 4]}, {"name": "Face", "draw": "white", "size": [4, 4]}]}],
        "tables": [{"table": "table_hero", "column": 2, "atlas": "UI/A"},
                   {"table": "table_hero", "column": 1, "part": 0, "atlas": "UI/A"},
                   {"table": "table_map", "column": 0, "atlas": "UI/A"}]})");
    WriteFile(dir.Path() / "table_hero.txt",
              "// kind\tcomment\tportrait\n[Table]\n"
              "1\tIcon_Lock+1+2\tFace\n"
              "2\tIcon_Key+1+2\tFaceless\n"
              "3\tIcon_Lock+1+2\n");
    const std::vector<std::string> faults = MissingTableSprites(d, dir.Path());
    const std::vector<std::string> expected = {
        "table_hero.txt:4: sprite \"Faceless\" is not in UI/A",
        "table_hero.txt:5: no column 2",
        "table_map.txt: cannot be read",
        "table_hero.txt:4: sprite \"Icon_Key\" is not in UI/A",
    };
    // The equal count rules out extra faults, and the search below leaves their order open: read
    // faults come before missing names.
    EXPECT_EQ(faults.size(), expected.size());
    for (const std::string& fault : expected)
        EXPECT_NE(std::find(faults.begin(), faults.end(), fault), faults.end()) << fault;
}

TEST(AtlasTables, TheShippedTablesNameOnlySpritesTheirAtlasesHold) {
    const Description d = Shipped();
    std::vector<std::string> faults;
    const std::filesystem::path data = std::filesystem::path(FEN_SOURCE_DIR) / "assets/GameData";
    // If no names were read at all, the check below would have nothing to compare and would pass,
    // so the list must not be empty.
    EXPECT_FALSE(ReadTableSprites(data, d.tables, faults).empty());
    EXPECT_TRUE(faults.empty());
    // Adds a failure for each fault, so a single run lists every missing sprite.
    for (const std::string& fault : MissingTableSprites(d, data))
        ADD_FAILURE() << fault;
}

// Every committed atlas loads through the render module's reader against its own texture.
TEST(AtlasShipped, EveryAtlasIsAcceptedByTheRenderModule) {
    const std::filesystem::path root = std::filesystem::path(FEN_SOURCE_DIR) / "assets";
    // Looping over a member of the returned description keeps the whole temporary alive until the
    // loop ends.
    for (const AtlasDesc& atlas : Shipped().atlases) {
        // Adds the atlas path to any failure below, since the assertions themselves do not all
        // mention it.
        SCOPED_TRACE(atlas.path);
        std::string error;
        const std::optional<TextureData> texture = Texture::DecodePng(ReadFile(root / (atlas.path + ".png")), error);
        ASSERT_TRUE(texture) << error;
        const std::string text = ReadFile(root / (atlas.path + ".atlas"));
        // The texture path stored in the atlas has to be the description's path without an
        // extension.
        EXPECT_EQ(ReadAtlasTexturePath(text, error), atlas.path);
        // Given the decoded size, so the atlas is read against the texture that is really
        // committed.
        const std::optional<AtlasFile> file = ReadAtlasFile(text, texture->width, texture->height, error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->sprites.size(), atlas.sprites.size());
    }
}

// Generates two atlases, one with text and one without, then changes the files by hand to stand
// for a font change and a leftover atlas.
TEST(AtlasCheck, NamesAChangedFontAsTheCauseAndFindsStrayFiles) {
    ScratchDir dir;
    const Description d = Parse(R"({"atlases": [
        {"path": "UI/Atlas/Words", "sprites": [{"name": "Ten", "draw": "relic_chest", "size": [64, 64], "text": "x10"}]},
        {"path": "UI/Atlas/Plain", "sprites": [{"name": "Dot", "draw": "glow", "size": [16, 16]}]}]})");
    ASSERT_TRUE(Generate(d, dir.Path(), FEN_ATLAS_FONT).empty());
    // Check draws everything again and compares, so an empty result also shows that drawing is
    // repeatable.
    EXPECT_TRUE(Check(d, dir.Path(), FEN_ATLAS_FONT).empty());
    EXPECT_TRUE(Check(d, dir.Path(), FEN_ATLAS_FONT).empty()) << "the same drawing twice";

    // A picture drawn with another font: the record names another digest and the pixels differ.
    const std::filesystem::path record = dir.Path() / kFontRecordFile;
    std::string text = ReadFile(record);
    // "sha256 " is seven characters long, so this is the first digit of the recorded digest.
    const std::size_t at = text.find("sha256 ") + 7;
    // Same length as before, so the rest of the record keeps its form and only the digest
    // disagrees with the font.
    text.replace(at, 4, "0000");
    WriteFile(record, text);
    std::string png = ReadFile(dir.Path() / "UI/Atlas/Words.png");
    // Flips one bit in the middle of the file, so its length stays the same and only a comparison
    // of the content can notice.
    png[png.size() / 2] = static_cast<char>(png[png.size() / 2] ^ 1);
    WriteFile(dir.Path() / "UI/Atlas/Words.png", png);
    // Neither atlas in the description has this path, which makes it a stray file.
    WriteFile(dir.Path() / "UI/Atlas/Old.atlas", "{}");
    std::string all;
    for (const std::string& fault : Check(d, dir.Path(), FEN_ATLAS_FONT))
        all += fault + "\n";
    // The font is blamed because two things hold: the digest differs and the sprite has a "text"
    // value, the one UsesFont looks for.
    EXPECT_NE(all.find("UI/Atlas/Words.png: differs because the font changed"), std::string::npos) << all;
    EXPECT_NE(all.find("is not the one recorded"), std::string::npos) << all;
    EXPECT_NE(all.find("UI/Atlas/Old.atlas: not in the description"), std::string::npos) << all;
    // The other atlas has no text and its files are unchanged, so a new font digest must not bring
    // it into the report.
    EXPECT_EQ(all.find("Plain"), std::string::npos) << all;
}

}  // namespace
}  // namespace fen::atlasgen
