// Headless cost of a static UI screen of 500 widgets (labels and sprites in ten panels) against a frame in which every
// widget's quads are built again, all in one engine with the frame kinds interleaved so machine noise hits each
// alike. Counters (goals in brackets, for the headless case):
//   static_over_rebuild     static frame / rebuild-everything frame   (at most 0.05)
//   one_label_over_rebuild  one label's text changed / rebuild frame  (at most 0.10)
//   same_text_over_static   100 labels set to the text they show / static frame (at most 1.1)
// The second case also builds the frame packet every frame (what a drawing back end adds on the scene side: every
// quad copied into the packet), for comparison.
// The window case draws the same static screen in a real window against an empty window frame (the UI camera alone),
// frames interleaved: "ratio" = screen frame / empty frame (at most 3), "draw_calls" of the screen frame and
// "panels_textures", panels x textures the screen uses (draw calls at most that). Needs a display with OpenGL 3.3:
// run it under xvfb-run; without one it is skipped.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/WidgetSystem.h"
#include "support/BenchGoals.h"
#include "support/BenchSupport.h"

namespace {

constexpr int kPanels = 10;
constexpr int kPerPanel = 50;  // half labels, half sprites
constexpr int kTextures = 2;   // the glyph atlas for the labels, the bench atlas for the sprites

// Asks for a packet every frame and draws nothing: the scene side's whole cost, no copy kept.
class DiscardBackend : public fen::RenderBackend {
  public:
    void Render(const fen::RenderFrame* frame) override { benchmark::DoNotOptimize(frame); }
};

struct Screen {
    fen::bench::BenchFolder folder;
    std::unique_ptr<fen::Engine> engine;
    std::vector<fen::Widget*> widgets;
    std::vector<fen::Label*> labels;

    // Without a back end the frame stays headless; without widgets only the UI camera is left.
    explicit Screen(std::unique_ptr<fen::RenderBackend> backend, bool withWidgets = true) {
        const auto assets = folder.Path() / "assets";
        std::filesystem::create_directories(assets / "UI");
        fen::TextureData data;
        data.width = 16;
        data.height = 16;
        data.pixels.assign(16 * 16 * 4, 255);
        fen::Texture::WritePng(assets / "UI/BenchAtlas.png", data);
        std::ofstream(assets / "UI/BenchAtlas.atlas")
            << R"({"texture": "UI/BenchAtlas", "sprites": [{"name": "Box", "rect": [0, 0, 8, 8],
                 "border": [2, 2, 2, 2]}]})";
        fen::EngineOptions options;
        options.assetsRoot = assets;
        options.dataDir = folder.Path() / "data";
        options.render = std::move(backend);
        engine = std::make_unique<fen::Engine>(std::move(options));
        fen::Resources::Install(*engine);
        fen::WidgetSystem::Install(*engine);
        auto atlas = fen::Resources::Load<fen::SpriteAtlas>("UI/BenchAtlas");

        fen::GameObject& root = engine->CreateObject("UI Root");
        root.AddComponent<fen::UICamera>().SetMain(true);
        for (int p = 0; p < (withWidgets ? kPanels : 0); ++p) {
            fen::GameObject& panelObject = engine->CreateObject("Panel" + std::to_string(p));
            panelObject.GetTransform().SetParent(&root.GetTransform(), false);
            panelObject.AddComponent<fen::Panel>().SetDepth(p);
            for (int i = 0; i < kPerPanel; ++i) {
                fen::GameObject& object = engine->CreateObject("W" + std::to_string(i));
                object.GetTransform().SetParent(&panelObject.GetTransform(), false);
                object.GetTransform().SetLocalPosition(
                    {static_cast<float>(-600 + (i % 10) * 120), static_cast<float>(300 - (i / 10) * 60), 0.0f});
                if (i % 2 == 0) {
                    fen::Label& label = object.AddComponent<fen::Label>();
                    label.SetDimensions(110, 50);
                    label.SetText("Row " + std::to_string(p * kPerPanel + i) + " 보상 [FFCC00]x10[-]");
                    labels.push_back(&label);
                    widgets.push_back(&label);
                } else {
                    fen::Sprite& sprite = object.AddComponent<fen::Sprite>();
                    sprite.SetDimensions(110, 50);
                    sprite.SetAtlas(atlas);
                    sprite.SetSpriteName("Box");
                    sprite.SetType(fen::Sprite::Type::Sliced);
                    widgets.push_back(&sprite);
                }
            }
        }
        engine->Frame();  // every glyph rasterised, every Start run, outside the measured frames
        engine->Frame();
    }

    double Time() {
        const auto start = std::chrono::steady_clock::now();
        engine->Frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void RunScreen(benchmark::State& state, bool packet) {
    Screen screen(packet ? std::make_unique<DiscardBackend>() : nullptr);
    double rebuild = 0.0;
    double still = 0.0;
    double oneLabel = 0.0;
    double sameText = 0.0;
    int flip = 0;
    for (auto _ : state) {
        for (fen::Widget* widget : screen.widgets) {
            widget->MarkAsChanged();
        }
        rebuild += screen.Time();

        const double stillTime = screen.Time();
        still += stillTime;
        state.SetIterationTime(stillTime);

        screen.labels[7]->SetText((flip++ % 2) == 0 ? "Changed 보상" : "Row 14 보상 [FFCC00]x10[-]");
        oneLabel += screen.Time();

        for (std::size_t i = 0; i < 100; ++i) {
            fen::Label& label = *screen.labels[i];
            label.SetText(std::string(label.Text()));
        }
        sameText += screen.Time();
    }
    state.counters["static_over_rebuild"] = rebuild > 0.0 ? still / rebuild : 0.0;
    state.counters["one_label_over_rebuild"] = rebuild > 0.0 ? oneLabel / rebuild : 0.0;
    state.counters["same_text_over_static"] = still > 0.0 ? sameText / still : 0.0;
    state.counters["rebuild_us"] = 1e6 * rebuild / static_cast<double>(state.iterations());
}
void BM_HeadlessStaticScreenAgainstRebuildingEveryWidget(benchmark::State& state) {
    RunScreen(state, false);
}
// The manual time is the static frame alone, some hundred times shorter than the iteration's other three frames,
// so a time-driven run would take many minutes to gather its half second: the iterations are fixed instead.
BENCHMARK(BM_HeadlessStaticScreenAgainstRebuildingEveryWidget)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(4000);
FEN_BENCH_GOALS(BM_HeadlessStaticScreenAgainstRebuildingEveryWidget,
                "static_over_rebuild at most 0.05; one_label_over_rebuild at most 0.10; "
                "same_text_over_static at most 1.1");

void BM_PacketOfStaticScreenAgainstRebuildingEveryWidget(benchmark::State& state) {
    RunScreen(state, true);
}
BENCHMARK(BM_PacketOfStaticScreenAgainstRebuildingEveryWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WindowStaticScreenAgainstEmptyFrame(benchmark::State& state) {
    auto window = fen::SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        state.SkipWithError("no display with OpenGL 3.3: run this benchmark under xvfb-run");
        return;
    }
    Screen empty(window->MakeRenderBackend(), false);
    Screen screen(window->MakeRenderBackend());
    double emptyTotal = 0.0;
    double screenTotal = 0.0;
    int drawCalls = 0;
    for (auto _ : state) {
        emptyTotal += empty.Time();
        const double screenTime = screen.Time();
        drawCalls = window->DrawCalls();
        screenTotal += screenTime;
        state.SetIterationTime(screenTime);
    }
    state.counters["ratio"] = emptyTotal > 0.0 ? screenTotal / emptyTotal : 0.0;
    state.counters["baseline_us"] = 1e6 * emptyTotal / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = drawCalls;
    state.counters["panels_textures"] = kPanels * kTextures;
}
BENCHMARK(BM_WindowStaticScreenAgainstEmptyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
FEN_BENCH_GOALS(BM_WindowStaticScreenAgainstEmptyFrame, "ratio at most 3; draw_calls at most panels_textures");

}  // namespace
