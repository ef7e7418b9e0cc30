/*
 * Checks the generated sprites, the PNG round trip, the logo drawing and the font record. The
 * sprites are compared by a few telling pixels and their borders, while repeated drawings must
 * match byte for byte. The logo tests draw with the font at FEN_LOGO_FONT, so that file must be
 * present when they run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Logo.h"
#include "Sprites.h"
#include "Textures.h"

namespace fen::texgen {
namespace {

std::uint8_t Alpha(const Image& image, int x, int y) {
    return image.At(x, y)[3];
}

TEST(Sprites, FadeOutBeforeTheirEdgesAndCarryTheirShapeInAlpha) {
    struct Case {
        const char* name;
        Image image;
        int solidX, solidY;  // a pixel inside the shape
    };
    // The ring is probed off centre: pixel 111 lies 47.5 / 64 = 0.742 from the middle, almost on
    // the band's centre line at 0.74. The other three shapes are solid in the middle.
    const Case cases[] = {
        {"soft dot", SoftDot(64), 32, 32},
        {"spark", Spark(128, 32), 64, 16},
        {"ring", Ring(128), 64 + 47, 64},
        {"smoke", Smoke(128, 7), 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image& image = c.image;
        // A billboard must not show the square it is drawn on.
        for (int x = 0; x < image.width; ++x) {
            // The soft dot is the closest case. Halfway along an edge its falloff is about
            // 0.00095, a quarter of one step in 255, so it still has to round to 0.
            ASSERT_EQ(Alpha(image, x, 0), 0);
            ASSERT_EQ(Alpha(image, x, image.height - 1), 0);
        }
        for (int y = 0; y < image.height; ++y) {
            ASSERT_EQ(Alpha(image, 0, y), 0);
            ASSERT_EQ(Alpha(image, image.width - 1, y), 0);
        }
        EXPECT_GT(Alpha(image, c.solidX, c.solidY), 128);
        // Light pixels, so a particle's colour tints them.
        EXPECT_GT(image.At(c.solidX, c.solidY)[0], 200);
    }
    EXPECT_LT(Alpha(Ring(128), 64, 64), 8) << "the ring's middle is open";
}

TEST(Sprites, PngRoundTripsTheSamePixelsAndBytes) {
    const Image image = Smoke(64, 3);
    const Bytes png = EncodePng(image);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(EncodePng(Smoke(64, 3)), png);
    std::string error;
    const auto decoded = DecodePng(png, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->rgba, image.rgba);
    // Twenty bytes hold the PNG signature and the start of the header chunk, so decoding must fail
    // rather than return a partial image.
    EXPECT_FALSE(DecodePng(Bytes(png.begin(), png.begin() + 20), error));
}

TEST(Logo, IsLightTextOutlinedDarkOnTransparentAndDrawnTheSameTwice) {
    const LogoDesc desc{320, 80, {{"FenBulwark", 60}}};
    std::string error;
    const auto logo = DrawLogo(FEN_LOGO_FONT, desc, error);
    ASSERT_TRUE(logo) << error;
    EXPECT_EQ(logo->width, 320);
    EXPECT_EQ(logo->height, 80);
    EXPECT_EQ(Alpha(*logo, 0, 0), 0);
    EXPECT_EQ(Alpha(*logo, 319, 79), 0);
    bool light = false;
    bool dark = false;
    for (int y = 0; y < logo->height; ++y) {
        for (int x = 0; x < logo->width; ++x) {
            const std::uint8_t* p = logo->At(x, y);
            // Full alpha is required in both tests, so a half-transparent pixel on a glyph's edge
            // cannot count as text or outline.
            light = light || (p[3] == 255 && p[0] > 240);
            dark = dark || (p[3] == 255 && p[0] < 40);
        }
    }
    EXPECT_TRUE(light);
    EXPECT_TRUE(dark);
    const auto again = DrawLogo(FEN_LOGO_FONT, desc, error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rgba, logo->rgba);
}

TEST(Logo, ShrinksAWideLineAndRefusesWhatCannotFit) {
    std::string error;
    // A line too wide for the picture is made smaller, but lines that are too tall together are
    // refused with a message.
    EXPECT_TRUE(DrawLogo(FEN_LOGO_FONT, {200, 80, {{"FenBulwark", 200}}}, error)) << error;
    EXPECT_FALSE(DrawLogo(FEN_LOGO_FONT, {640, 60, {{"FenBulwark", 60}, {"FenBulwark", 60}}}, error));
    EXPECT_NE(error.find("tall"), std::string::npos) << error;
    EXPECT_FALSE(DrawLogo("/nonexistent/font.ttf", {640, 160, {{"FenBulwark", 60}}}, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
}

TEST(Logo, TheTwoLanguagesDifferAndTheFontRecordNamesTheFont) {
    // Each picture's bytes as a string: a set of byte vectors draws a false overread warning from GCC 12 at -O2.
    std::set<std::string> logos;
    for (const TextureEntry& entry : AllTextures()) {
        if (!entry.usesFont)
            continue;
        std::string error;
        const auto image = entry.make(FEN_LOGO_FONT, error);
        ASSERT_TRUE(image) << entry.path << ": " << error;
        logos.emplace(image->rgba.begin(), image->rgba.end());
    }
    // Equal pictures would collapse into one member, so a size of 2 proves both that there are two
    // font entries and that they differ.
    EXPECT_EQ(logos.size(), 2u);
    const auto record = FontRecord(FEN_LOGO_FONT);
    ASSERT_TRUE(record);
    EXPECT_EQ(RecordValue(*record, "font"), "NanumGothicBold.ttf");
    // Two hex digits for each of SHA-256's 32 bytes.
    EXPECT_EQ(RecordValue(*record, "sha256").size(), 64u);
    EXPECT_FALSE(FontRecord("/nonexistent/font.ttf"));
}

}  // namespace
}  // namespace fen::texgen
