// Labels with the real font: measure, wrapping, tags, Korean, the same headless and through the recorded packet at any
// window size; dirty tracking; the typewriter; a missing font.

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <array>
#include <optional>
#include <utility>

#include "WidgetTestSupport.h"
#include "platform/core/Log.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Typewriter.h"

namespace fen::test {
namespace {

struct Measure {
    glm::vec2 printed;
    int lines;
};

Measure MeasureIn(Engine& engine, const std::string& text, int width, int size = 24) {
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& panel = MakePanel(engine, camera.GetTransform(), "Panel", 0);
    Label& label = MakeWidget<Label>(engine, panel.GetTransform(), "Label", width, 400);
    label.SetFontSize(size);
    label.SetText(text);
    return {label.PrintedSize(), label.LineCount()};
}

TEST(LabelTest, TheRealFontMeasuresWrapsBreaksAndKorean) {
    ASSERT_FALSE(FindDefaultFontFile().empty()) << "the game's font is not installed";
    WidgetHarness h;
    Engine& engine = h.StartWidgets(false);
    const GlyphMetrics& metrics = h.Widgets().GetFont().Metrics(24);
    const float line = metrics.LineHeight();
    ASSERT_GT(line, 20.0f);
    const float hello = MeasureIn(engine, "Hello", 0).printed.x;
    ASSERT_GT(hello, 0.0f);

    struct Case {
        std::string text;
        int width;
        int lines;
    };
    const Case cases[] = {
        {"Hello", 0, 1},
        {"Hello\nHello", 0, 2},
        {"Hello Hello", static_cast<int>(hello) + 5, 2},
        {"Hello Hello Hello", static_cast<int>(hello * 2 + metrics.Advance(' ')) + 1, 2},
        {"HelloHelloHello", static_cast<int>(hello) + 1, 3},
        {"[FF0000]Hello[-]\n[00FF00]Hello[-]", 0, 2},
        {"안녕하세요 여러분", 0, 1},
        {"안녕하세요\n여러분", 0, 2},
        {"안녕하세요 여러분", static_cast<int>(MeasureIn(engine, "안녕하세요", 0).printed.x) + 5, 2},
    };
    for (const Case& c : cases) {
        const Measure m = MeasureIn(engine, c.text, c.width);
        EXPECT_EQ(m.lines, c.lines) << c.text;
        EXPECT_EQ(m.printed.y, line * static_cast<float>(c.lines)) << c.text;
        if (c.width > 0) {
            EXPECT_LE(m.printed.x, static_cast<float>(c.width)) << c.text;
        }
    }
    // Tags take no room; each Hangul syllable is a glyph of the font.
    EXPECT_EQ(MeasureIn(engine, "[FF0000]Hello[-]", 0).printed, MeasureIn(engine, "Hello", 0).printed);
    EXPECT_EQ(metrics.Resolve(U'안'), U'안');
    EXPECT_GT(metrics.Advance(U'안'), metrics.Advance(U'i'));
    // Invalid UTF-8 and a glyph the font lacks both show the font's replacement, which has a width.
    const char32_t replacement = metrics.Resolve(U'\U0001F600');
    EXPECT_NE(replacement, U'\U0001F600');
    EXPECT_EQ(MeasureIn(engine, "\xFF", 0).printed.x, metrics.Advance(replacement));
    EXPECT_GT(metrics.Advance(replacement), 0.0f);
}

// A line measures as SDL2_ttf measures it at that size (kerning included), so drawn text matches its own rendering.
TEST(LabelTest, OneLineMeasuresAsSdlTtfDoes) {
    const std::filesystem::path file = FindDefaultFontFile();
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), 24);
    ASSERT_NE(font, nullptr);
    WidgetHarness h;
    Engine& engine = h.StartWidgets(false);
    for (const char* text : {"Touch to start", "AVAWAY To", "화면을 터치하세요", "Quit Game", "게임 시작"}) {
        int width = 0;
        int height = 0;
        ASSERT_EQ(TTF_SizeUTF8(font, text, &width, &height), 0);
        const Measure m = MeasureIn(engine, text, 0, 24);
        EXPECT_NEAR(m.printed.x, static_cast<float>(width), 1.0f) << text;
        EXPECT_EQ(m.printed.y, static_cast<float>(TTF_FontLineSkip(font))) << text;
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

// Printed sizes and the glyph quads, headless without a packet, and recorded at 1280 x 720 and 1920 x 1080.
TEST(LabelTest, PrintedSizeIsTheSameHeadlessAndInTheRecordedPacketAtAnyWindowSize) {
    const std::string text = "[FFCC00]게임[-] 시작 Start\nTouch to start";
    struct Run {
        bool recording;
        int width;
        int height;
    };
    std::vector<glm::vec2> printed;
    for (const Run& run : {Run{false, 1280, 720}, Run{true, 1280, 720}, Run{true, 1920, 1080}}) {
        WidgetHarness h;
        Engine& engine = h.StartWidgets(run.recording);
        engine.GetApp().SetResolution(run.width, run.height, false);
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& panel = MakePanel(engine, camera.GetTransform(), "Panel", 0);
        Label& label = MakeWidget<Label>(engine, panel.GetTransform(), "Label", 300, 200);
        label.SetPivot(Widget::PivotPoint::TopLeft);
        label.SetText(text);
        h.Step();
        printed.push_back(label.PrintedSize());
        if (!run.recording) {
            continue;
        }
        const CameraPass& pass = h.LastFrame().cameras.at(0);
        ASSERT_EQ(pass.batches2D.size(), 1u);
        const Batch2D& batch = pass.batches2D[0];
        EXPECT_NE(batch.texture, 0u);
        ASSERT_FALSE(batch.vertices.empty());
        // Every glyph lies within the printed box (a unit of slack for the rasterised edge).
        for (const Vertex2D& v : batch.vertices) {
            EXPECT_GE(v.position.x, -1.0f);
            EXPECT_LE(v.position.x, label.PrintedSize().x + 1.0f);
            EXPECT_LE(v.position.y, 1.0f);
            EXPECT_GE(v.position.y, -label.PrintedSize().y - 1.0f);
        }
        // The tag's span is coloured, the rest white.
        EXPECT_EQ(batch.vertices.front().color, glm::vec4(1.0f, 204 / 255.0f, 0.0f, 1.0f));
        EXPECT_EQ(batch.vertices.back().color, glm::vec4(1.0f));
    }
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_EQ(printed[0], printed[2]);
}

TEST(LabelTest, ColourMultipliesSpansAndOverflowResizesOrCuts) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets();
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& panel = MakePanel(engine, camera.GetTransform(), "Panel", 0);
    Label& label = MakeWidget<Label>(engine, panel.GetTransform(), "Label", 401, 10);
    label.GetTransform().SetLocalPosition({0.3f, 0.4f, 0.0f});
    label.SetText("[FF0000]A[-]B");
    label.SetColor({0.5f, 1.0f, 1.0f, 0.5f});
    label.SetOverflow(Label::Overflow::ResizeHeight);
    h.Step();
    const float line = h.Widgets().GetFont().Metrics(Label::kDefaultFontSize).LineHeight();
    EXPECT_EQ(label.Height(), static_cast<int>(std::ceil(line)));
    const std::vector<Vertex2D>& v = h.LastFrame().cameras.at(0).batches2D.at(0).vertices;
    ASSERT_EQ(v.size(), 8u);
    // Text lands on whole pixels wherever the label stands.
    EXPECT_EQ(v[0].position, glm::round(v[0].position));
    EXPECT_EQ(v[0].color, glm::vec4(0.5f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(v[4].color, glm::vec4(0.5f, 1.0f, 1.0f, 0.5f));

    // Fixed: a line that does not fit whole is cut.
    label.SetOverflow(Label::Overflow::Fixed);
    label.SetHeight(static_cast<int>(line * 1.5f));
    label.SetText("A\nB");
    EXPECT_EQ(label.LineCount(), 1);
    label.SetHeight(static_cast<int>(line * 2.0f) + 1);
    EXPECT_EQ(label.LineCount(), 2);
}

// Headless without a packet too: changed widgets are built after the frame's animation either way.
void CheckDirtyTracking(bool recording) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets(recording);
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& panel = MakePanel(engine, camera.GetTransform(), "Panel", 0);
    std::vector<Label*> labels;
    for (int i = 0; i < 4; ++i) {
        labels.push_back(&MakeWidget<Label>(engine, panel.GetTransform(), "L" + std::to_string(i), 200, 40));
        labels.back()->SetText("Text " + std::to_string(i));
    }
    h.Step();
    struct Step {
        const char* what;
        std::function<void()> change;
        std::uint64_t builds;
    };
    const Step steps[] = {
        {"nothing", [] {}, 0},
        {"the same texts",
         [&] {
             for (int i = 0; i < 4; ++i)
                 labels[static_cast<std::size_t>(i)]->SetText("Text " + std::to_string(i));
         },
         0},
        {"a move",
         [&] {
             labels[0]->GetTransform().SetLocalPosition({5, 5, 0});
         },
         0},
        {"one new text", [&] { labels[1]->SetText("Other"); }, 1},
        {"a colour",
         [&] {
             labels[2]->SetColor({1, 0, 0, 1});
         },
         1},
        {"an invalidation", [&] { labels[3]->MarkAsChanged(); }, 1},
        {"the panel's alpha", [&] { panel.SetAlpha(0.5f); }, 0},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = h.Widgets().GeometryBuilds();
        step.change();
        h.Step();
        EXPECT_EQ(h.Widgets().GeometryBuilds() - before, step.builds) << step.what << (recording ? "" : " headless");
    }
    if (!recording) {
        return;
    }
    // The moved label's quads moved with it; the panel's alpha reached them.
    const std::vector<Vertex2D>& v = h.LastFrame().cameras.at(0).batches2D.at(0).vertices;
    EXPECT_EQ(v.front().color.a, 0.5f);
}

TEST(LabelTest, OnlyChangedWidgetsAreBuiltAgainAndTheSameTextCostsNothing) {
    CheckDirtyTracking(true);
    CheckDirtyTracking(false);
}

TEST(LabelTest, TypewriterTypesShownCharactersNotTagsAndFinishes) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets();
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& panel = MakePanel(engine, camera.GetTransform(), "Panel", 0);
    Label& label = MakeWidget<Label>(engine, panel.GetTransform(), "Comment", 600, 200);
    label.SetText("[FF0000]ab[-] cd");
    Typewriter& typewriter = label.GetGameObject().AddComponent<Typewriter>();
    typewriter.SetCharsPerSecond(30);  // one a frame
    auto quads = [&] {
        return h.LastFrame().cameras.at(0).batches2D.empty()
                   ? 0u
                   : h.LastFrame().cameras.at(0).batches2D[0].vertices.size() / 4;
    };
    struct Frame {
        int visible;
        std::size_t quads;
        bool typing;
    };
    // "ab cd": five typed characters, four glyphs.
    const Frame frames[] = {{1, 1, true}, {2, 2, true}, {3, 2, true}, {4, 3, true}, {-1, 4, false}};
    for (const Frame& f : frames) {
        h.Step();
        EXPECT_EQ(label.VisibleCharacters(), f.visible);
        EXPECT_EQ(quads(), f.quads);
        EXPECT_EQ(typewriter.IsTyping(), f.typing);
    }
    typewriter.Restart();
    EXPECT_TRUE(typewriter.IsTyping());
    EXPECT_EQ(label.VisibleCharacters(), 0);
    typewriter.Finish();
    EXPECT_FALSE(typewriter.IsTyping());
    h.Step();
    EXPECT_EQ(quads(), 4u);
}

// The atlas makes its pixels at the first glyph or texture asked for; either way the texture is white ink whose
// alpha holds only the glyphs, bottom row first, and starting again clears the old glyphs.
TEST(LabelTest, GlyphAtlasTextureIsWhiteInkWithTheGlyphsInItsAlpha) {
    const auto texel = [](const TextureData& data, int x, int yFromTop) {
        const std::size_t at = (static_cast<std::size_t>(GlyphAtlas::kSize - 1 - yFromTop) * GlyphAtlas::kSize +
                                static_cast<std::size_t>(x)) *
                               4;
        return std::array<int, 4>{data.pixels[at], data.pixels[at + 1], data.pixels[at + 2], data.pixels[at + 3]};
    };
    {
        GlyphAtlas atlas;
        const TextureData& empty = *atlas.GetTexture()->Data();
        ASSERT_EQ(empty.pixels.size(), static_cast<std::size_t>(GlyphAtlas::kSize) * GlyphAtlas::kSize * 4);
        EXPECT_EQ(texel(empty, 0, 0), (std::array<int, 4>{255, 255, 255, 0}));
        EXPECT_EQ(texel(empty, GlyphAtlas::kSize - 1, GlyphAtlas::kSize - 1), (std::array<int, 4>{255, 255, 255, 0}));
    }
    GlyphAtlas atlas;
    const std::uint8_t ink[4] = {10, 20, 30, 40};  // 2 x 2, top row first
    ASSERT_TRUE(atlas.Add(2, 2, ink, 2, 1.0f, {0.0f, 0.0f}));
    std::shared_ptr<Texture> texture = atlas.GetTexture();
    const TextureData& data = *texture->Data();
    EXPECT_EQ(texel(data, 1, 1), (std::array<int, 4>{255, 255, 255, 10}));  // one empty texel around each glyph
    EXPECT_EQ(texel(data, 2, 2), (std::array<int, 4>{255, 255, 255, 40}));
    EXPECT_EQ(texel(data, 0, 0), (std::array<int, 4>{255, 255, 255, 0}));
    EXPECT_EQ(atlas.GetTexture(), texture);  // nothing added: the same texture
    // A drawn frame still holding the pixels: asking for the texture again copies nothing.
    const std::shared_ptr<const TextureData> held = texture->Data();
    EXPECT_EQ(atlas.GetTexture()->Data(), held);

    // A glyph added changes its rows alone, in place: the same texture a revision on, those rows its change.
    const std::uint64_t revision = texture->Revision();
    const std::uint8_t dot[1] = {99};
    ASSERT_TRUE(atlas.Add(1, 1, dot, 1, 1.0f, {0.0f, 0.0f}));
    EXPECT_EQ(atlas.GetTexture(), texture);
    EXPECT_EQ(texture->Revision(), revision + 1);
    EXPECT_EQ(texture->ChangedRowsSince(revision), (std::optional<std::pair<int, int>>{{GlyphAtlas::kSize - 2, 1}}));
    EXPECT_EQ(texel(*texture->Data(), 4, 1), (std::array<int, 4>{255, 255, 255, 99}));
    EXPECT_EQ(texel(*held, 4, 1), (std::array<int, 4>{255, 255, 255, 0}));  // the held frame's pixels left alone

    // A wide glyph takes the next row; a tall one no longer fits below it, so the atlas starts again with it alone.
    std::vector<std::uint8_t> wide(static_cast<std::size_t>(GlyphAtlas::kSize - 4), 5);
    ASSERT_TRUE(atlas.Add(GlyphAtlas::kSize - 4, 1, wide.data(), GlyphAtlas::kSize - 4, 1.0f, {0.0f, 0.0f}));
    const std::uint64_t generation = atlas.Generation();
    std::vector<std::uint8_t> tall(static_cast<std::size_t>(GlyphAtlas::kSize - 4), 7);
    ASSERT_TRUE(atlas.Add(1, GlyphAtlas::kSize - 4, tall.data(), 1, 1.0f, {0.0f, 0.0f}));
    EXPECT_NE(atlas.Generation(), generation);
    const std::uint64_t beforeClear = texture->Revision();
    const TextureData& again = *atlas.GetTexture()->Data();
    EXPECT_EQ(texture->ChangedRowsSince(beforeClear), (std::optional<std::pair<int, int>>{{0, GlyphAtlas::kSize}}));
    EXPECT_EQ(texel(again, 1, 1), (std::array<int, 4>{255, 255, 255, 7}));
    EXPECT_EQ(texel(again, 2, 2), (std::array<int, 4>{255, 255, 255, 0}));
}

TEST(LabelTest, AMissingFontIsOneErrorAndLabelsMeasureWithTheFallback) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets();
    h.Widgets().SetFontFile(h.AssetsDir() / "NoSuchFont.ttf");
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    const Measure one = MeasureIn(engine, "abcd\nef", 0, 20);
    const Measure two = MeasureIn(engine, "abc", 0, 20);
    h.Step(2);
    Log::RemoveSink(sink);
    EXPECT_EQ(one.printed,
              glm::vec2(4 * 20 * FontSettings::kFallbackAdvance, 2 * 20 * FontSettings::kFallbackLineHeight));
    EXPECT_EQ(two.lines, 1);
    EXPECT_EQ(sink->Count("NoSuchFont.ttf could not be opened"), 1u);
    EXPECT_EQ(sink->Records().size(), 1u);
    EXPECT_TRUE(h.LastFrame().cameras.at(0).batches2D.empty());
}

}  // namespace
}  // namespace fen::test
