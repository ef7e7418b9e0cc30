// The window's pixels, under Xvfb with Mesa's software OpenGL: a scene program draws known scenes and writes
// them as PNG files; the game itself writes its logo frame through the screenshot script line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/render/Texture.h"
#include "platform/widgets/Font.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace fen {
namespace {

using test::HasXvfbRun;
using test::RunUnderXvfb;
using test::TempDir;

struct WindowImage {
    TextureData data;
    glm::ivec3 At(int x, int y) const {  // screen pixels, origin bottom left
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(data.width) + x) * 4;
        return {data.pixels[i], data.pixels[i + 1], data.pixels[i + 2]};
    }
};

std::optional<WindowImage> LoadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto data = Texture::DecodePng(bytes.str(), error);
    if (!data) {
        ADD_FAILURE() << file << ": " << error;
        return std::nullopt;
    }
    return WindowImage{std::move(*data)};
}

std::string Describe(glm::ivec3 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int Brightness(glm::ivec3 c) {
    return c.r + c.g + c.b;
}

class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HasXvfbRun()) {
            GTEST_SKIP() << "Xvfb is missing, so the window's pixels are not checked (install xvfb)";
        }
    }
    // Runs the scene program's mode that writes drawn.png (drawn straight) and kept.png (the same frame after others,
    // from kept copies); kept.png, once it matched drawn.png pixel for pixel.
    std::optional<WindowImage> KeptAsDrawn(const std::string& mode) {
        const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, mode, m_dir.Str()}, m_dir / "out.txt");
        if (code != 0) {
            ADD_FAILURE() << mode << " exited with " << code << ": " << test::ReadFile(m_dir / "out.txt");
            return std::nullopt;
        }
        auto drawn = LoadPng(m_dir / "drawn.png");
        auto kept = LoadPng(m_dir / "kept.png");
        if (!drawn || !kept) {
            return std::nullopt;
        }
        EXPECT_TRUE(kept->data.pixels == drawn->data.pixels) << mode;
        return kept;
    }
    TempDir m_dir;
};

TEST_F(ScreenshotTest, KnownScenesDrawWhereTheCamerasPutThem) {
    const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, m_dir.Str()}, m_dir / "out.txt");
    ASSERT_EQ(code, 0) << test::ReadFile(m_dir / "out.txt");
    auto ortho = LoadPng(m_dir / "ortho.png");
    auto perspective = LoadPng(m_dir / "perspective.png");
    ASSERT_TRUE(ortho && perspective);
    ASSERT_EQ(ortho->data.width, 1280);
    ASSERT_EQ(ortho->data.height, 720);

    std::map<std::string, glm::ivec2> points;
    std::ifstream in(m_dir / "points.txt");
    std::string image;
    std::string name;
    float x = 0;
    float y = 0;
    while (in >> image >> name >> x >> y) {
        points[image + " " + name] = {static_cast<int>(x), static_cast<int>(y)};
    }

    // The 2 x 1 red quad at (-3, 0) fills exactly x 240..439, y 310..409; 2 px outside is the clear colour.
    const glm::ivec3 red(255, 0, 0);
    const glm::ivec3 clear(51, 51, 51);
    for (int py = 310; py <= 409; ++py) {
        for (int px = 240; px <= 439; ++px) {
            ASSERT_EQ(ortho->At(px, py), red) << "at " << px << ", " << py << ": " << Describe(ortho->At(px, py));
        }
        EXPECT_EQ(ortho->At(238, py), clear) << "left of the quad at y " << py;
        EXPECT_EQ(ortho->At(441, py), clear) << "right of the quad at y " << py;
    }
    for (int px = 240; px <= 439; ++px) {
        EXPECT_EQ(ortho->At(px, 308), clear) << "below the quad at x " << px;
        EXPECT_EQ(ortho->At(px, 411), clear) << "above the quad at x " << px;
    }

    struct Expect {
        const WindowImage* image;
        std::string point;
        glm::ivec3 color;
        int tolerance;
    };
    const Expect exact[] = {
        {&*ortho, "ortho green", {0, 255, 0}, 0},
        {&*ortho, "ortho blue", {0, 0, 255}, 0},
        {&*ortho, "ortho glass", {128, 128, 255}, 2},  // half-transparent white over blue
        {&*ortho, "ortho texel-bottom-left", {255, 0, 255}, 2},
        {&*ortho, "ortho texel-bottom-right", {0, 255, 255}, 2},
        {&*ortho, "ortho texel-top-left", {255, 255, 0}, 2},
        {&*ortho, "ortho texel-top-right", {255, 255, 255}, 2},
        {&*perspective, "perspective near", {255, 0, 0}, 0},
        {&*perspective, "perspective far", {0, 0, 255}, 0},
        {&*perspective, "perspective clip-in", {0, 255, 255}, 0},
    };
    for (const Expect& e : exact) {
        ASSERT_TRUE(points.count(e.point)) << e.point;
        const glm::ivec2 p = points[e.point];
        EXPECT_TRUE(Near(e.image->At(p.x, p.y), e.color, e.tolerance))
            << e.point << " at " << p.x << ", " << p.y << ": " << Describe(e.image->At(p.x, p.y));
    }

    auto at = [&](const std::string& point) {
        EXPECT_TRUE(points.count("perspective " + point)) << point;
        const glm::ivec2 p = points["perspective " + point];
        return perspective->At(p.x, p.y);
    };
    const glm::ivec3 top = at("cube-top");
    const glm::ivec3 side = at("cube-side");
    EXPECT_GT(Brightness(top), Brightness(side) + 150) << "top " << Describe(top) << ", side " << Describe(side);
    EXPECT_GT(Brightness(side), 0) << "the side gets the ambient light";
    const glm::ivec3 line = at("line");
    EXPECT_TRUE(line.r > 200 && line.g > 200 && line.b < 80) << "line " << Describe(line);
    const glm::ivec3 burst = at("burst");  // additive magenta over the clear colour
    EXPECT_TRUE(Near(burst, {255, 51, 255}, 3)) << "burst " << Describe(burst);
    const glm::ivec3 inside = at("decal-in");
    const glm::ivec3 outside = at("decal-out");
    EXPECT_GT(inside.g, inside.r + 80) << "inside the footprint " << Describe(inside);
    EXPECT_TRUE(Near(outside, {outside.r, outside.r, outside.r}, 2) && outside.r > 60)
        << "outside the footprint the lit grey ground " << Describe(outside);
    const glm::ivec3 cut = at("clip-out");
    EXPECT_TRUE(Near(cut, {cut.r, cut.r, cut.r}, 2)) << "past the clip rectangle the ground " << Describe(cut);
}

TEST_F(ScreenshotTest, ShaderThatCannotCompileIsRefusedWithItsLog) {
    const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, "--broken-shader"}, m_dir / "out.txt");
    EXPECT_EQ(code, 0) << test::ReadFile(m_dir / "out.txt");
}

// Frame 120 of the real game on the fixed clock in the given country, written to shot; the process's output.
struct GameShot {
    int code = -1;
    std::string out;
};

GameShot ShootFrame120(const TempDir& dir, const std::string& country, const std::filesystem::path& shot) {
    const std::filesystem::path script = dir / (country + ".txt");
    test::WriteFile(script, "120 screenshot " + shot.string() + "\n");
    GameShot result;
    result.code = RunUnderXvfb(
        {FEN_EXECUTABLE, "--fixed-clock", "--frames", "125", "--country", country, "--data-dir",
         (dir / country).string(), "--assets", test::SourceAssetsDir().string(), "--script", script.string()},
        dir / "out.txt");
    result.out = test::ReadFile(dir / "out.txt");
    return result;
}

bool NoScreenshotLine(const GameShot& shot) {
    return shot.code == 1 && shot.out.find("unknown event \"screenshot\"") != std::string::npos;
}

// The logo frame of the real game at frame 120 on the fixed clock, in each language.
TEST_F(ScreenshotTest, LogoShowsInTheChosenLanguage) {
    const std::filesystem::path shots[2] = {m_dir / "KR.png", m_dir / "US.png"};
    const char* countries[2] = {"KR", "US"};
    for (int i = 0; i < 2; ++i) {
        const GameShot run = ShootFrame120(m_dir, countries[i], shots[i]);
        if (NoScreenshotLine(run)) {
            GTEST_SKIP() << "this build's input script has no screenshot line yet: " << run.out;
        }
        ASSERT_EQ(run.code, 0) << run.out;
        ASSERT_TRUE(std::filesystem::exists(shots[i])) << run.out;
    }
    auto kr = LoadPng(shots[0]);
    auto us = LoadPng(shots[1]);
    ASSERT_TRUE(kr && us);
    // The logo set-up puts the 6.4 x 1.6 wordmark quad at the centre: x 320..959, y 280..439.
    int differ = 0;
    bool krOneColour = true;
    bool usOneColour = true;
    for (int y = 282; y <= 437; ++y) {
        for (int x = 322; x <= 957; ++x) {
            differ += kr->At(x, y) != us->At(x, y) ? 1 : 0;
            krOneColour = krOneColour && kr->At(x, y) == kr->At(322, 282);
            usOneColour = usOneColour && us->At(x, y) == us->At(322, 282);
        }
    }
    EXPECT_FALSE(krOneColour) << "the Korean logo rectangle is one colour";
    EXPECT_FALSE(usOneColour) << "the English logo rectangle is one colour";
    EXPECT_GT(differ, 500) << "the two wordmarks look the same";
}

// A grey image, rows top first, and the box of its pixels brighter than a threshold.
struct Grey {
    int width = 0;
    int height = 0;
    std::vector<float> values;
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0.0f;
        }
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

struct InkBox {
    int left = 0;
    int top = 0;
    int right = -1;  // inclusive; right < left when nothing is inked
    int bottom = -1;
    bool Empty() const { return right < left; }
};

InkBox InkedBox(const Grey& grey, float threshold) {
    InkBox box{grey.width, grey.height, -1, -1};
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            if (grey.At(x, y) > threshold) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// Luminance above the background colour inside a screen rectangle given from the top left.
Grey CropLuminance(const WindowImage& image, int left, int top, int width, int height) {
    auto luminance = [](glm::ivec3 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    const int bottomRow = image.data.height - 1;
    const float background = luminance(image.At(left, bottomRow - top));
    Grey grey{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            grey.values.push_back(std::max(0.0f, luminance(image.At(left + x, bottomRow - (top + y))) - background));
        }
    }
    return grey;
}

// SDL2_ttf's own rendering of text: its coverage, rows top first.
std::optional<Grey> RenderWithTtf(const std::string& text, int size) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        ADD_FAILURE() << "TTF_Init: " << TTF_GetError();
        return std::nullopt;
    }
    TTF_Font* font = TTF_OpenFont(FindDefaultFontFile().c_str(), size);
    if (font == nullptr) {
        ADD_FAILURE() << "TTF_OpenFont: " << TTF_GetError();
        return std::nullopt;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (rendered == nullptr) {
        ADD_FAILURE() << "TTF_RenderUTF8_Blended: " << TTF_GetError();
        return std::nullopt;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) {
        ADD_FAILURE() << "SDL_ConvertSurfaceFormat: " << SDL_GetError();
        return std::nullopt;
    }
    Grey grey{argb->w, argb->h, {}};
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            grey.values.push_back(static_cast<float>(row[x] >> 24));
        }
    }
    SDL_FreeSurface(argb);
    return grey;
}

// Pearson correlation of a and b over a's inked box and b's, laid over each other by their top left corners.
float Correlation(const Grey& a, const InkBox& inA, const Grey& b, const InkBox& inB) {
    const int width = std::max(inA.right - inA.left, inB.right - inB.left) + 3;
    const int height = std::max(inA.bottom - inA.top, inB.bottom - inB.top) + 3;
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    const double n = static_cast<double>(width) * height;
    for (int y = -1; y < height - 1; ++y) {
        for (int x = -1; x < width - 1; ++x) {
            const double va = a.At(inA.left + x, inA.top + y);
            const double vb = b.At(inB.left + x, inB.top + y);
            sa += va;
            sb += vb;
            saa += va * va;
            sbb += vb * vb;
            sab += va * vb;
        }
    }
    const double covariance = sab - sa * sb / n;
    const double spread = std::sqrt((saa - sa * sa / n) * (sbb - sb * sb / n));
    return spread > 0 ? static_cast<float>(covariance / spread) : 0.0f;
}

// Text 4 of the game's text table in Korean and in English.
std::pair<std::string, std::string> StartText() {
    std::ifstream in(test::SourceAssetsDir() / "GameData" / "table_text.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string index, korean, english;
        if (std::getline(fields, index, '\t') && index == "4" && std::getline(fields, korean, '\t') &&
            std::getline(fields, english, '\t')) {
            return {korean, english};
        }
    }
    ADD_FAILURE() << "no text 4 in the text table";
    return {};
}

// The title's start label at frame 120: plain text drawn as SDL2_ttf draws it, in each language.
TEST_F(ScreenshotTest, TitleStartLabelMatchesTheFontsOwnRendering) {
    // "BtnGameStart/LBValue" of the title layout: 1000 x 60 at (0, -250) from the centre, font size 32.
    constexpr int kFontSize = 32;
    constexpr int kLeft = 640 - 500;
    constexpr int kTop = 360 + 250 - 30;
    constexpr int kWidth = 1000;
    constexpr int kHeight = 60;
    const auto [korean, english] = StartText();
    struct Case {
        std::string country;
        std::string text;
    };
    const Case cases[2] = {{"KR", korean}, {"US", english}};
    Grey crops[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].country);
        const std::filesystem::path shot = m_dir / (cases[i].country + ".png");
        const GameShot run = ShootFrame120(m_dir, cases[i].country, shot);
        if (NoScreenshotLine(run)) {
            GTEST_SKIP() << "this build's input script has no screenshot line yet: " << run.out;
        }
        ASSERT_EQ(run.code, 0) << run.out;
        auto image = LoadPng(shot);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->data.width, 1280);
        ASSERT_EQ(image->data.height, 720);
        crops[i] = CropLuminance(*image, kLeft, kTop, kWidth, kHeight);
        auto reference = RenderWithTtf(cases[i].text, kFontSize);
        ASSERT_TRUE(reference);

        float brightest = 0.0f;
        for (float v : crops[i].values) {
            brightest = std::max(brightest, v);
        }
        ASSERT_GT(brightest, 60.0f) << "nothing is drawn where the start label is";
        const InkBox drawn = InkedBox(crops[i], brightest * 0.25f);
        const InkBox expected = InkedBox(*reference, 255.0f * 0.25f);
        ASSERT_FALSE(expected.Empty());
        // Centred in the label's box, as the reference would stand there.
        const int expectedLeft = kWidth / 2 - reference->width / 2 + expected.left;
        EXPECT_NEAR(drawn.left, expectedLeft, 2);
        EXPECT_NEAR(drawn.right - drawn.left, expected.right - expected.left, 2);
        EXPECT_NEAR(drawn.bottom - drawn.top, expected.bottom - expected.top, 2);
        EXPECT_GE(Correlation(crops[i], drawn, *reference, expected), 0.9f);
    }
    int differ = 0;
    for (std::size_t i = 0; i < crops[0].values.size(); ++i) {
        differ += std::abs(crops[0].values[i] - crops[1].values[i]) > 30.0f ? 1 : 0;
    }
    EXPECT_GT(differ, 200) << "the Korean and English start labels look the same";
}

// Straight from packets: a texture changed in place uploads the rows it changed alone (the rest of what it lists is
// blue and must not show), drawing the same as its whole pixels under a new id; a screen of widgets drawn the same a
// third time comes from its kept picture, pixel for pixel, and a changed vertex draws anew.
TEST_F(ScreenshotTest, ChangedRowsUploadAloneAndAScreenDrawnTheSameIsKept) {
    const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, "--uploads", m_dir.Str()}, m_dir / "out.txt");
    ASSERT_EQ(code, 0) << test::ReadFile(m_dir / "out.txt");
    auto rows = LoadPng(m_dir / "rows.png");
    auto whole = LoadPng(m_dir / "whole.png");
    auto kept = LoadPng(m_dir / "kept.png");
    auto changed = LoadPng(m_dir / "changed.png");
    ASSERT_TRUE(rows && whole && kept && changed);
    EXPECT_TRUE(rows->data.pixels == whole->data.pixels);
    EXPECT_TRUE(kept->data.pixels == whole->data.pixels);
    EXPECT_FALSE(changed->data.pixels == whole->data.pixels);
    // The quad spans x 40..1239 and y 20..699 over 64 texels: texel rows 20..27 red, the checker around them.
    const glm::ivec3 red = whole->At(640, 20 + (24 * 680) / 64);
    EXPECT_TRUE(Near(red, {255, 0, 0}, 2)) << Describe(red);
    for (const glm::ivec2 at : {glm::ivec2(60, 40), glm::ivec2(60 + 1200 / 8, 40), glm::ivec2(640, 600)}) {
        const glm::ivec3 c = whole->At(at.x, at.y);
        EXPECT_EQ(c.r, c.b) << "the checker at " << at.x << ", " << at.y << ": " << Describe(c);
        EXPECT_GT(Brightness(c), 100) << Describe(c);
    }
}

// A 3D layer drawn the same a third time comes back from its kept copy, depth with it (the translucent square stays
// behind the opaque one); a moved item or a changed material draws anew.
TEST_F(ScreenshotTest, AnOpaqueLayerDrawnTheSameIsKeptWithItsDepth) {
    const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, "--layers", m_dir.Str()}, m_dir / "out.txt");
    ASSERT_EQ(code, 0) << test::ReadFile(m_dir / "out.txt");
    auto drawn = LoadPng(m_dir / "drawn.png");
    auto kept = LoadPng(m_dir / "kept.png");
    auto moved = LoadPng(m_dir / "moved.png");
    auto tinted = LoadPng(m_dir / "tinted.png");
    auto alone = LoadPng(m_dir / "alone.png");
    auto aloneKept = LoadPng(m_dir / "alone_kept.png");
    ASSERT_TRUE(drawn && kept && moved && tinted && alone && aloneKept);
    EXPECT_TRUE(kept->data.pixels == drawn->data.pixels);
    EXPECT_TRUE(aloneKept->data.pixels == alone->data.pixels);
    EXPECT_EQ(alone->At(900, 620), drawn->At(100, 100));
    const glm::ivec3 grey = drawn->At(100, 100);
    const glm::ivec3 square = drawn->At(640, 360);
    const glm::ivec3 glass = drawn->At(900, 620);
    EXPECT_NE(square, grey);
    EXPECT_NE(glass, grey);
    EXPECT_NE(glass, square);
    // Where the translucent square lies behind the opaque one, the opaque colour alone.
    EXPECT_EQ(kept->At(700, 420), square);
    // Moved 40 px left: its old right edge shows the translucent square, its new left edge shows it.
    EXPECT_EQ(moved->At(725, 420), glass);
    EXPECT_EQ(moved->At(510, 360), square);
    EXPECT_EQ(drawn->At(510, 360), grey);
    const glm::ivec3 green = tinted->At(600, 360);
    EXPECT_GT(green.g, green.r) << Describe(green);
}

// While only the later runs of a layer change, the first ones come back from a kept copy, depth with it, and the
// later ones are drawn over them: the same pixels as the frame drawn straight.
TEST_F(ScreenshotTest, TheFirstRunsOfALayerAreKeptWhileLaterOnesMove) {
    const auto kept = KeptAsDrawn("--runs");
    ASSERT_TRUE(kept);
    // The square at its last place over the ground, and the ground where it was in the frames between.
    const glm::ivec3 ground = kept->At(100, 100);
    const glm::ivec3 square = kept->At(680, 360);
    EXPECT_GT(ground.g, ground.r) << Describe(ground);
    EXPECT_GT(square.r, square.g) << Describe(square);
    EXPECT_EQ(kept->At(460, 360), ground);
    // The sheet shows through the ground on the right only.
    const glm::ivec3 sea = kept->At(1200, 100);
    EXPECT_GT(sea.b, sea.g) << Describe(sea);
    EXPECT_EQ(kept->At(200, 600), ground);
    // Remade with the same vertices and the left half's triangles alone, it shows nowhere: its new triangles drew,
    // not the ones it had, and all of them came back after.
    const auto halved = LoadPng(m_dir / "halved.png");
    ASSERT_TRUE(halved);
    EXPECT_EQ(halved->At(1200, 100), ground);
    EXPECT_EQ(halved->At(680, 360), square);
}

// A clipped batch keeps, pixel for pixel, what the unclipped one draws of a quad well inside its clip; fades a quad
// inside its soft edge; cuts a quad across its edge there; and shows nothing of a quad wholly outside.
TEST_F(ScreenshotTest, AClipKeepsTheQuadsInsideAsDrawnAndNothingOutside) {
    const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, "--clips", m_dir.Str()}, m_dir / "out.txt");
    ASSERT_EQ(code, 0) << test::ReadFile(m_dir / "out.txt");
    auto clipped = LoadPng(m_dir / "clipped.png");
    auto unclipped = LoadPng(m_dir / "unclipped.png");
    ASSERT_TRUE(clipped && unclipped);
    // Screen pixels are the quads' units moved by half the window.
    const auto same = [&](int x0, int y0, int x1, int y1) {
        int differ = 0;
        for (int y = y0 + 360; y < y1 + 360; ++y) {
            for (int x = x0 + 640; x < x1 + 640; ++x) {
                differ += clipped->At(x, y) != unclipped->At(x, y) ? 1 : 0;
            }
        }
        return differ;
    };
    const glm::ivec3 grey = unclipped->At(20, 20);
    EXPECT_EQ(same(-300, -200, -100, 0), 0) << "the quad well inside";
    EXPECT_EQ(same(300, -100, 360, 100), 0) << "the part across the edge before the soft edge";
    EXPECT_GT(same(-395, 100, -380, 200), 1000) << "the quad inside the soft edge is drawn faded";
    for (const glm::ivec2 at : {glm::ivec2(420, 0), glm::ivec2(490, 90), glm::ivec2(520, 260), glm::ivec2(590, 320)}) {
        EXPECT_EQ(clipped->At(at.x + 640, at.y + 360), grey) << at.x << ", " << at.y;
        EXPECT_NE(unclipped->At(at.x + 640, at.y + 360), grey) << at.x << ", " << at.y;
    }
}

// Large quads over texels of one colour give, drawn in that colour without sampling, the very pixels the texture
// gives: opaque and translucent, under white and tinted vertices, with and without a texture.
TEST_F(ScreenshotTest, QuadsOverOneColourDrawTheTexturesOwnPixels) {
    const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, "--one-colour", m_dir.Str()}, m_dir / "out.txt");
    ASSERT_EQ(code, 0) << test::ReadFile(m_dir / "out.txt");
    auto runs = LoadPng(m_dir / "runs.png");
    auto sampled = LoadPng(m_dir / "sampled.png");
    ASSERT_TRUE(runs && sampled);
    EXPECT_TRUE(runs->data.pixels == sampled->data.pixels);
    EXPECT_EQ(runs->At(640 - 475, 360), glm::ivec3(200, 120, 40)) << "the opaque colour";
    EXPECT_NE(runs->At(640 - 205, 360), runs->At(640 + 65, 360)) << "the tinted white and the translucent blue";
    // Those of one colour are drawn apart from the quad across two.
    std::istringstream draws(test::ReadFile(m_dir / "draws.txt"));
    int withRuns = 0;
    int without = 0;
    draws >> withRuns >> without;
    EXPECT_GT(withRuns, without);
    // Over a gradient of rows the bands of one colour are drawn flat, the rest sampled: the same pixels again.
    auto bands = LoadPng(m_dir / "bands.png");
    auto bandsSampled = LoadPng(m_dir / "bands_sampled.png");
    ASSERT_TRUE(bands && bandsSampled);
    EXPECT_TRUE(bands->data.pixels == bandsSampled->data.pixels);
    EXPECT_NE(bands->At(640 - 400, 360 - 300), bands->At(640 - 400, 360 + 300)) << "the gradient shows";
    int withBands = 0;
    int sampledOnly = 0;
    draws >> withBands >> sampledOnly;
    EXPECT_GT(withBands, sampledOnly);
}

// A new cover over a gradient of rows, and the quads on it over the gradient, painted into the cover's picture row
// by row in the colours read back from it give the very pixels sampling gives: tinted, upside down, with sides
// between pixels, beside a quad too small for it and a translucent one, and drawn ahead of that small quad only
// where they share no pixel with it.
TEST_F(ScreenshotTest, QuadsOverAGradientOfRowsInACoversPictureDrawTheTexturesOwnPixels) {
    const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, "--gradient-cover", m_dir.Str()}, m_dir / "out.txt");
    ASSERT_EQ(code, 0) << test::ReadFile(m_dir / "out.txt");
    auto rows = LoadPng(m_dir / "rows.png");
    auto sampled = LoadPng(m_dir / "rows_sampled.png");
    ASSERT_TRUE(rows && sampled);
    EXPECT_TRUE(rows->data.pixels == sampled->data.pixels);
    EXPECT_NE(rows->At(640 - 500, 360 - 250), rows->At(640 - 500, 360 + 250)) << "the gradient shows";
    EXPECT_NE(rows->At(640 - 250, 360), rows->At(640 - 500, 360)) << "the tinted quad shows";
    // With the texture's runs known, a column of each quad over the gradient is drawn to be read back first.
    std::istringstream draws(test::ReadFile(m_dir / "draws.txt"));
    int withRows = 0;
    int without = 0;
    draws >> withRows >> without;
    EXPECT_GT(withRows, without);
}

// Under an opaque cover drawn the same as before, its kept picture comes back with what follows it: the same pixels
// as drawn straight, and a square moved across the cover's edge shows where it moved, inside the cover and out. The
// cover shows all round a large opaque square drawn over it.
TEST_F(ScreenshotTest, ThePictureUnderACoverComesBackWhileItIsDrawnTheSame) {
    const int code = RunUnderXvfb({FEN_SCREENSHOT_SCENE, "--cover", m_dir.Str()}, m_dir / "out.txt");
    ASSERT_EQ(code, 0) << test::ReadFile(m_dir / "out.txt");
    auto first = LoadPng(m_dir / "first.png");
    auto again = LoadPng(m_dir / "again.png");
    auto moved = LoadPng(m_dir / "moved.png");
    auto kept = LoadPng(m_dir / "kept.png");
    auto back = LoadPng(m_dir / "back.png");
    ASSERT_TRUE(first && again && moved && kept && back);
    EXPECT_TRUE(again->data.pixels == first->data.pixels);
    EXPECT_TRUE(kept->data.pixels == moved->data.pixels);
    EXPECT_TRUE(back->data.pixels == first->data.pixels);
    EXPECT_FALSE(moved->data.pixels == first->data.pixels);
    // The white cover, the checker square on it, the moved square inside the cover and past it.
    const glm::ivec3 white(255, 255, 255);
    EXPECT_EQ(first->At(640 + 450, 360 - 200), white);
    EXPECT_NE(first->At(640 - 200, 360), white);
    EXPECT_NE(first->At(640 + 410, 360 + 100), white);
    EXPECT_EQ(moved->At(640 + 410, 360 + 100), white);
    EXPECT_NE(moved->At(640 + 610, 360 + 100), first->At(640 + 610, 360 + 100));
    // The cover is drawn all round the opaque square that hides part of it.
    EXPECT_EQ(first->At(640 - 350, 360 + 150), glm::ivec3(255, 0, 0));
    for (const glm::ivec2 at :
         {glm::ivec2(-350, 45), glm::ivec2(-350, 245), glm::ivec2(-455, 150), glm::ivec2(-245, 150)}) {
        EXPECT_EQ(first->At(640 + at.x, 360 + at.y), white) << at.x << ", " << at.y;
        EXPECT_EQ(kept->At(640 + at.x, 360 + at.y), white) << at.x << ", " << at.y;
    }
    // Framed as a panel, the square hides the cover with its opaque side piece, not with its translucent one.
    auto framed = LoadPng(m_dir / "framed.png");
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->At(640 - 240, 360 + 150), glm::ivec3(0, 0, 255));
    const glm::ivec3 overWhite = framed->At(640 - 460, 360 + 150);
    EXPECT_EQ(overWhite.y, 255);
    EXPECT_NEAR(overWhite.x, 128, 2) << "green over the white cover";
    EXPECT_EQ(framed->At(640 - 350, 360 + 150), glm::ivec3(255, 0, 0));
}

// Round a cover, the first runs of a layer kept from frames without it come back in the strips it leaves, with the
// changing sheet drawn over them there: the same pixels as the covered frame drawn straight, and the uncovered frame
// after it as the one drawn straight. The covered frame drawn straight, each strip with the sheet's triangles that
// reach it, shows the uncovered frame's pixels all round the cover.
TEST_F(ScreenshotTest, AroundACoverTheKeptRunsComeBackInTheStrips) {
    const auto kept = KeptAsDrawn("--covered");
    ASSERT_TRUE(kept);
    const auto plain = LoadPng(m_dir / "plain.png");
    const auto back = LoadPng(m_dir / "back.png");
    ASSERT_TRUE(plain && back);
    EXPECT_TRUE(back->data.pixels == plain->data.pixels);
    const auto drawn = LoadPng(m_dir / "drawn.png");
    ASSERT_TRUE(drawn);
    int differing = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const bool underCover = x >= 80 && x < 1200 && y >= 60 && y < 660;
            differing += !underCover && drawn->At(x, y) != plain->At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels round the cover unlike the uncovered frame's";
    // The cover, the square in the corner strips, the ground above it and the sheet through it on the right.
    EXPECT_EQ(kept->At(640, 360), glm::ivec3(255, 255, 255));
    const glm::ivec3 square = kept->At(40, 30);
    const glm::ivec3 ground = kept->At(40, 400);
    EXPECT_GT(square.r, square.g) << Describe(square);
    EXPECT_GT(ground.g, ground.r) << Describe(ground);
    const glm::ivec3 sea = kept->At(1240, 100);
    EXPECT_GT(sea.b, sea.g) << Describe(sea);
    EXPECT_EQ(plain->At(40, 30), square);
    EXPECT_NE(plain->At(640, 360), kept->At(640, 360));
}

// A projector's disc that changes only past the corners of its footprint changes no pixel; one that comes back
// within them redraws them: the same pixels as the frame drawn straight.
TEST_F(ScreenshotTest, AProjectorsDiscRedrawsWhereItsPixelsChange) {
    const auto kept = KeptAsDrawn("--discs");
    ASSERT_TRUE(kept);
    // The ground tinted inside the disc, bare in the footprint's corner past it and outside the footprint.
    const glm::ivec3 ground = kept->At(100, 100);
    EXPECT_NE(kept->At(390, 210), ground);
    EXPECT_EQ(kept->At(350, 165), ground);
}

// 2D quads over the scene drawn with it offscreen are drawn again only where the scene under them or they changed
// (a quad moved, a texture's pixels changed and back), and not where an opaque panel hides a changing mesh, nor
// in the clear corners of one opaque only inside them: the same pixels as the frame drawn straight. The renderer
// keeps none of the textures' pixels once the frames are gone (the scene exits with 3 otherwise).
TEST_F(ScreenshotTest, QuadsOverTheSceneRedrawWhereTheyOrTheSceneChange) {
    const auto kept = KeptAsDrawn("--overlays");
    ASSERT_TRUE(kept);
    // The moving quad over the ground, the textured one at the top left, each blended over what lies under it.
    const glm::ivec3 ground = kept->At(100, 100);
    const glm::ivec3 pink = kept->At(600, 340);
    EXPECT_GT(pink.r, ground.r) << Describe(pink);
    const glm::ivec3 texel = kept->At(90, 650);
    EXPECT_GT(texel.b, texel.r) << Describe(texel);
    EXPECT_NE(texel, kept->At(90, 500));
    // The panel, and the half-transparent mark blended on it.
    EXPECT_EQ(kept->At(640 + 320, 360 + 30), glm::ivec3(204, 204, 204));
    const glm::ivec3 mark = kept->At(640 + 400, 360);
    EXPECT_GT(mark.b, mark.r) << Describe(mark);
    EXPECT_GT(mark.r, 64) << Describe(mark);
    // The panel with clear corners, over the square that was elsewhere the frame before: its opaque inside with the
    // quad on it, and the square in its corners.
    EXPECT_EQ(kept->At(640 + 120, 360 - 70), glm::ivec3(200, 120, 40));
    const glm::ivec3 onPanel = kept->At(640 + 40, 360 - 70);
    EXPECT_GT(onPanel.g, onPanel.b) << Describe(onPanel);
    EXPECT_EQ(kept->At(640 - 50, 360 - 95), kept->At(640 - 57, 360 - 60));
}

}  // namespace
}  // namespace fen
