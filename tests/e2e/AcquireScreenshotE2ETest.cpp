// The acquisition, advert, settings and language popups drawn in the window under Xvfb with Mesa's software OpenGL,
// in English and Korean: each covers the screen's centre, and the popups with texts show them in the chosen language.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/render/Texture.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

using fen::test::HasXvfbRun;

// The pixels of the rectangle (screen pixels, origin bottom left) that differ between the two pictures.
int DifferingPixels(const fen::TextureData& a, const fen::TextureData& b, int x0, int y0, int x1, int y1) {
    int differing = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + x) * 4;
            differing +=
                (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2])
                    ? 1
                    : 0;
        }
    }
    return differing;
}

int Brightness(const fen::TextureData& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
    return image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
}

TEST(AcquireScreenshot, ThePopupsCoverTheCentreAndShowTheirTextsInTheChosenLanguage) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is missing, so the popups' pixels are not checked (install xvfb)";
    }
    fen::test::TempDir dir;
    ASSERT_EQ(
        fen::test::RunUnderXvfb({FEN_ACQUIRE_SHOT, fen::test::SourceAssetsDir().string(), dir.Str()}, dir / "out.txt"),
        0)
        << fen::test::ReadFile(dir / "out.txt");

    const struct {
        const char* kind;
        bool texts;  // shows texts of the language
    } popups[] = {
        {"UI_ACQUIRE", false},  {"UI_ACQUIRE_HONOR", false},         {"UI_RELIC_REWARD", true},
        {"UI_ADVERTISE", true}, {"UI_ADVERTISE_STOP_MSG_BOX", true}, {"UI_SETTING", true},
        {"UI_LANGUAGE", true},
    };
    for (const auto& popup : popups) {
        SCOPED_TRACE(popup.kind);
        std::string error;
        auto english =
            fen::Texture::DecodePng(fen::test::ReadFile(dir / (std::string(popup.kind) + "_eng.png")), error);
        ASSERT_TRUE(english) << error;
        auto korean = fen::Texture::DecodePng(fen::test::ReadFile(dir / (std::string(popup.kind) + "_kor.png")), error);
        ASSERT_TRUE(korean) << error;
        ASSERT_EQ(english->width, 1280);
        ASSERT_EQ(english->height, 720);
        ASSERT_EQ(korean->width, 1280);
        ASSERT_EQ(korean->height, 720);
        // The dimmed title lies around the popup; the popup's own back is lighter.
        EXPECT_GT(Brightness(*english, 640, 360), Brightness(*english, 20, 20) + 60);
        const int changed = DifferingPixels(*english, *korean, 240, 120, 1040, 600);
        if (popup.texts) {
            EXPECT_GT(changed, 500) << "the texts follow the language";
        } else {
            EXPECT_EQ(changed, 0) << "nothing of the popup depends on the language";
        }
        EXPECT_EQ(DifferingPixels(*english, *korean, 0, 0, 200, 120), 0) << "the corners show the same title";
    }

    // The local advertising service's banner along the bottom, then its full-screen adverts with their captions in
    // the language.
    const struct {
        const char* name;
        int x0, y0, x1, y1;  // where the caption is (origin bottom left)
    } adverts[] = {
        {"ADVERT_BANNER", 360, 0, 920, 68},
        {"ADVERT_INTERSTITIAL", 340, 280, 940, 440},
        {"ADVERT_VIDEO", 340, 280, 940, 440},
    };
    for (const auto& advert : adverts) {
        SCOPED_TRACE(advert.name);
        std::string error;
        auto english =
            fen::Texture::DecodePng(fen::test::ReadFile(dir / (std::string(advert.name) + "_eng.png")), error);
        ASSERT_TRUE(english) << error;
        auto korean =
            fen::Texture::DecodePng(fen::test::ReadFile(dir / (std::string(advert.name) + "_kor.png")), error);
        ASSERT_TRUE(korean) << error;
        EXPECT_GT(Brightness(*english, (advert.x0 + advert.x1) / 2, advert.y0 + 4), Brightness(*english, 20, 20) + 30)
            << "the advert stands out from the dark around it";
        EXPECT_GT(DifferingPixels(*english, *korean, advert.x0, advert.y0, advert.x1, advert.y1), 300)
            << "the caption follows the language";
        EXPECT_EQ(DifferingPixels(*english, *korean, 0, 600, 200, 720), 0) << "nothing else differs";
    }
}

}  // namespace
