// The application's identity and settings.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace fen {
namespace {

// Writes each requested size into the test's own variable, which stays readable after the engine
// has taken ownership of the back end. It keeps only a reference, so that variable must outlive
// it.
class SizeRecorder : public RenderBackend {
  public:
    explicit SizeRecorder(Resolution& seen) : m_seen(seen) {}
    void Render(const RenderFrame*) override {}
    void SetResolution(int width, int height, bool) override { m_seen = {width, height}; }

  private:
    Resolution& m_seen;
};

TEST(AppTest, DefaultsAndOptions) {
    // Declared before the engine, so it is destroyed after the back end that refers to it.
    Resolution seen;
    EngineOptions options;
    options.dataDir = "/tmp/fen-data";
    options.render = std::make_unique<SizeRecorder>(seen);
    Engine engine(std::move(options));
    App& app = App::Get();
    EXPECT_EQ(&app, &engine.GetApp());
    EXPECT_EQ(app.GetPlatform(), Platform::Android);
    EXPECT_EQ(app.TargetFrameRate(), -1);
    EXPECT_EQ(app.DataPath(), "/tmp/fen-data");
    EXPECT_FALSE(app.QuitRequested());
    app.SetResolution(1280, 720, false);
    // The size has reached the back end within the call, with no frame run in between.
    EXPECT_EQ(seen, (Resolution{1280, 720}));
    EXPECT_EQ(app.ScreenWidth(), 1280);
    EXPECT_FALSE(app.FullScreen());
    app.SetPlatform(Platform::Desktop);
    EXPECT_EQ(app.GetPlatform(), Platform::Desktop);
    app.SetSleepTimeout(App::kNeverSleep);
    EXPECT_EQ(app.SleepTimeout(), -1);
}

TEST(AppTest, PlatformComesFromTheOptions) {
    EngineOptions options;
    // Differs from the Android default checked above, so the value can only have come from the
    // options.
    options.platform = Platform::WindowsEditor;
    Engine engine(std::move(options));
    EXPECT_EQ(App::Get().GetPlatform(), Platform::WindowsEditor);
}

}  // namespace
}  // namespace fen
