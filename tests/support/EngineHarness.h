#pragma once
// A headless engine for tests: its own assets and data folders in a TempDir, 1/30 s frames, a wall clock that stands
// still at 2024-01-01 12:00 until moved, resources installed. Write assets first, then Start(). Header-only: a test
// binary that includes it links fen_platform_resources.
//
//   fen::test::EngineHarness h;
//   h.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Main"]})");
//   fen::Engine& engine = h.Start();
//   h.TapKey(fen::KeyCode::Escape);
//   h.Step(3);

#include <cassert>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "support/TempDir.h"

namespace fen::test {

class EngineHarness {
  public:
    EngineHarness() {
        std::filesystem::create_directories(AssetsDir());
        std::filesystem::create_directories(DataDir());
    }

    std::filesystem::path AssetsDir() const { return m_dir.Path() / "assets"; }
    std::filesystem::path DataDir() const { return m_dir.Path() / "data"; }

    // Writes a file under the assets folder (before Start: the index is built once).
    void WriteAsset(const std::string& relativePath, const std::string& content) {
        WriteFile(AssetsDir() / relativePath, content);
    }

    // Makes the engine. Options given (clock, wall clock, back ends, platform) are kept; the folders are the
    // harness's own.
    Engine& Start(EngineOptions options = {}) {
        options.headless = true;
        options.assetsRoot = AssetsDir();
        options.dataDir = DataDir();
        if (!options.wallClock) {
            auto wall = std::make_unique<ManualWallClock>();
            wall->SetLocal({2024, 1, 1, 12, 0, 0, 0});
            m_wall = wall.get();
            options.wallClock = std::move(wall);
        }
        m_engine = std::make_unique<Engine>(std::move(options));
        Resources::Install(*m_engine);
        return *m_engine;
    }

    Engine& GetEngine() {
        assert(m_engine && "EngineHarness::Start() first");
        return *m_engine;
    }
    // The harness's wall clock; null when the test passed its own.
    ManualWallClock* Wall() { return m_wall; }

    void Step(int frames = 1) { GetEngine().RunFrames(frames); }
    // Down in the next frame, up in the one after.
    void TapKey(KeyCode key) { GetEngine().GetInput().TapKey(key); }

  private:
    TempDir m_dir;
    ManualWallClock* m_wall = nullptr;
    std::unique_ptr<Engine> m_engine;  // last: it goes first, while the folders still exist
};

}  // namespace fen::test
